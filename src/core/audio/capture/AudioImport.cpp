/*
 * Decodes a file in a pull loop, gathers the float frames into blocks of a single format and
 * appends each block to an AacChunkWriter, which converts, encodes and splits them. Setup goes
 * codec, decoder, writer, and a failure there returns at once. Once the writer exists, every way
 * out of the loop reaches finish(), so chunks already closed are listed beside the error.
 */
#include "audio/capture/AudioImport.h"

#include "audio/capture/CodecModule.h"
#include "text/Lang.h"

#include <QFile>

#include <memory>
#include <vector>

namespace {

constexpr int readFrames = 16384; // frames handed to the writer at a time

CaptureError unreadable()
{
    return CaptureError{T(QStringLiteral("소리 파일을 읽지 못했습니다."), QStringLiteral("Couldn't read the audio file."))};
}

} // namespace

ImportResult importAudioFile(const QString &path, const QString &dir, qint64 chunkMillis,
                             const AacChunkWriter::PcmTap &onPcm)
{
    ImportResult result;
    QString loadError;
    const Codec::Api *codec = CodecModule::load(&loadError);
    if (!codec) {
        result.error = CaptureError{loadError};
        return result;
    }
    // Opened before the writer, because create() makes the folder: a file that can't be opened
    // leaves nothing on disk.
    const std::unique_ptr<Codec::FileDecoder> decoder(codec->openFile(QFile::encodeName(path).constData()));
    if (!decoder) {
        result.error = unreadable();
        return result;
    }

    WriterError writerError;
    std::unique_ptr<AacChunkWriter> writer = AacChunkWriter::create(
        dir, chunkMillis,
        [&result](int seq, qint64 bytes, qint64 durationMs) { result.chunks.append({seq, bytes, durationMs}); },
        &writerError);
    if (!writer) {
        result.error = CaptureError{writerError.message()};
        return result;
    }
    writer->onPcm = onPcm;

    // Decoded frames are gathered into blocks of about 16 384 frames of one
    // format before they go to the writer.
    std::vector<float> block;
    int blockChannels = 0;
    int blockRate = 0;
    // The empty check also keeps the division from running while blockChannels is still 0, before
    // the first decoded frames.
    auto flush = [&]() -> std::optional<CaptureError> {
        if (block.empty())
            return std::nullopt;
        const qint64 frames = qint64(block.size()) / blockChannels;
        std::optional<WriterError> failed = writer->append(block.data(), frames, blockChannels, blockRate);
        block.clear();
        if (failed)
            return CaptureError{failed->message()};
        return std::nullopt;
    };

    auto take = [&](const Codec::DecodedFrames &f) -> std::optional<CaptureError> {
        // The old block must go out before the format changes, because flush() describes it with
        // blockChannels and blockRate. The first frames differ from 0/0 and flush nothing.
        if (f.channels != blockChannels || f.rate != blockRate) {
            if (std::optional<CaptureError> e = flush())
                return e;
            blockChannels = f.channels;
            blockRate = f.rate;
        }
        block.insert(block.end(), f.interleaved, f.interleaved + qint64(f.frames) * f.channels);
        // The size counts samples, not frames: stereo flushes at 32768 floats.
        if (qint64(block.size()) >= qint64(readFrames) * f.channels)
            return flush();
        return std::nullopt;
    };

    std::optional<CaptureError> failed;
    for (;;) {
        Codec::DecodedFrames frames;
        const int got = decoder->next(&frames);
        if (got == Codec::ended)
            break;
        if (got != 0) {
            failed = unreadable();
            break;
        }
        if ((failed = take(frames)))
            break;
    }
    // Sends the tail that never filled a block; after a failure it is dropped.
    if (!failed)
        failed = flush();
    // Also on failure: the last chunk is closed whole and listed.
    if (std::optional<WriterError> closed = writer->finish(); closed && !failed)
        failed = CaptureError{closed->message()};
    result.error = failed;
    return result;
}
