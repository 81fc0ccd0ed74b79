#pragma once

#include "audio/capture/AacChunkWriter.h"
#include "audio/capture/CaptureError.h"

#include <QList>
#include <QString>

#include <optional>

// One closed chunk file of a recording.
struct ClosedChunk
{
    int seq = 0;
    qint64 bytes = 0;
    qint64 durationMs = 0;

    bool operator==(const ClosedChunk &) const = default;
};

struct [[nodiscard]] ImportResult
{
    // Every chunk closed, in order; also on failure (its files stay in the folder).
    QList<ClosedChunk> chunks;
    std::optional<CaptureError> error;
};

// Decodes any audio or movie file that FFmpeg reads and writes it as 16 kHz
// mono AAC chunk files ("%05d.aac") into `dir`, like a recording. A file with
// no audio frames gives one empty chunk 0 (0 bytes, 0 ms). Runs wholly on the
// caller's thread (a worker: it takes about 1/150 of the audio's length) and
// shares nothing with a running capture session.
ImportResult importAudioFile(const QString &path, const QString &dir, qint64 chunkMillis,
                             const AacChunkWriter::PcmTap &onPcm = {});
