#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

// Reading back the ADTS framing of chunk files: a bare sequence of frames, each
// a 7-byte header (sync word 0xFFF, 13-bit frame length counting the header)
// followed by its payload. Only headers are read; nothing is decoded.

struct AdtsScan
{
    qint64 frames = 0; // whole frames from the start of the data
    qint64 bytes = 0;  // offset just past the last of them (= their total length)
    bool operator==(const AdtsScan &) const = default;
};

// Whole frames from offset 0 until the first position that is not a frame
// start (short of 7 bytes, no sync word, length below 7) or whose frame is cut
// off. Frames after a damaged stretch are not counted. Pure.
AdtsScan adtsScan(QByteArrayView data);
qint64 adtsFrameCount(QByteArrayView data);
qint64 adtsWholeBytes(QByteArrayView data);

// One unbroken sequence of whole frames inside the data.
struct AdtsRun
{
    qint64 offset = 0;
    qint64 frames = 0;
    qint64 bytes = 0;
    bool operator==(const AdtsRun &) const = default;
};

// Every run of whole frames in the data, in order: the run at offset 0 as
// adtsScan finds it, then, past each damaged stretch, the next confirmed frame
// start and the run that follows it. A frame start after damage is confirmed
// only when its fixed header (bytes 1 and 2 and the upper half of byte 3) matches
// the file's first frame (or, with none yet, its own successor's) and its frame
// is followed by another such header or ends exactly at the end of the data, so
// that a stray 0xFFF in damaged bytes is not taken for audio. Pure.
QList<AdtsRun> adtsRuns(QByteArrayView data);

// Whether the file holds at least one whole frame anywhere (as adtsRuns finds
// them): what recovery would list. Reads the file; changes nothing.
bool holdsAudio(const QString &path);

// What the repair of one unlisted chunk file did.
struct ChunkRepair
{
    enum class Outcome {
        unreadable, // missing or cannot be opened: the walk over chunk files ends here
        noFrames,   // readable but without one whole frame: left as it is, not listed
        repaired,   // now holds exactly `frames` whole frames in `bytes` bytes
    };
    Outcome outcome = Outcome::unreadable;
    qint64 frames = 0;
    qint64 bytes = 0;
};

// Cuts a chunk file back to its whole frames. A file whose only damage is at its
// end (a frame cut off by the crash, trailing garbage) is truncated in place. A
// file with whole frames after a damaged stretch (or after garbage at its start)
// is rewritten atomically with its whole frames only, since truncating it would
// throw recorded audio away. The file is only ever shortened. When the file
// cannot be changed, the result still describes the frames before the first
// damage (`bytes` then is less than the file's length).
// `scratch` holds the file's bytes during the call; passing the same buffer for
// every file saves allocating one per file.
ChunkRepair repairChunkFile(const QString &path, QByteArray &scratch);
ChunkRepair repairChunkFile(const QString &path);
