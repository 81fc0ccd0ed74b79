/*
 * Turns incoming float audio into a run of numbered AAC files. append brings a block to mono at
 * the target rate, hands it to onPcm as 16-bit PCM, queues it and encodes whole frames.
 * drainPackets passes the packets to writeFrame, which adds an ADTS header and moves to a new file
 * once the current one is long enough. finish empties the converter and encoder and closes the
 * last file. A failed frame doesn't stop the rest: append and finish carry on and return the first
 * failure.
 */
#include "audio/capture/AacChunkWriter.h"

#include "audio/capture/CodecModule.h"
#include "audio/dsp/Samples.h"
#include "text/Lang.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int adtsHeaderSize = 7;
constexpr int maxFrameLength = 8191; // 13-bit frame_length field

WriterError formatFailed()
{
    return {T(QStringLiteral("소리 형식을 바꾸지 못했습니다"), QStringLiteral("Couldn't convert the audio format"))};
}

// One text per kind of failure, so that a repeated failure reads the same.
WriterError writeFailed(int error)
{
    if (error == ENOSPC || error == EDQUOT)
        return {T(QStringLiteral("디스크 공간이 부족해 녹음 파일에 쓰지 못했습니다."),
                  QStringLiteral("The disk is full, so the recording file couldn't be written."))};
    return {T(QStringLiteral("녹음 파일에 쓰지 못했습니다"), QStringLiteral("Couldn't write the recording file"))
            + QStringLiteral(" (") + qt_error_string(error) + QStringLiteral(")")};
}

WriterError syncFailed(int error)
{
    return {T(QStringLiteral("녹음 파일을 디스크에 저장하지 못했습니다"), QStringLiteral("Couldn't save the recording file to disk"))
            + QStringLiteral(" (") + qt_error_string(error) + QStringLiteral(")")};
}

// Keeps the earliest failure. The work that produces next sits in the argument and so runs even
// when first is already set; callers rely on that to carry on.
void keepFirst(std::optional<WriterError> &first, std::optional<WriterError> next)
{
    if (!first && next)
        first = std::move(next);
}

} // namespace

// code must be one the codec library knows, which is why callers swap Codec::again for -EAGAIN
// first.
WriterError AacChunkWriter::encoderFailed(int code) const
{
    char text[64] = {};
    m_codec->errorText(code, text, sizeof text);
    return {T(QStringLiteral("소리를 AAC로 바꾸지 못했습니다"), QStringLiteral("Couldn't encode the audio as AAC"))
            + QStringLiteral(" (") + QString::fromUtf8(text) + QStringLiteral(")")};
}

std::array<unsigned char, 7> AacChunkWriter::adtsHeader(int frameLength)
{
    return ChunkFiles::adtsHeader(frameLength);
}

QString AacChunkWriter::chunkFileName(int seq)
{
    return ChunkFiles::fileName(seq);
}

AacChunkWriter::AacChunkWriter(const QString &dir, qint64 chunkMillis, ChunkClosed onChunkClosed)
    : m_dir(dir)
    , m_chunkMillis(chunkMillis)
    , m_onChunkClosed(std::move(onChunkClosed))
{
    m_sinceSync.start();
    m_frameBuffer.resize(maxFrameLength);
}

// Each step runs only if the ones before succeeded, so a missing encoder creates no folder or
// file. On failure the result is null and error, if given, says why.
std::unique_ptr<AacChunkWriter> AacChunkWriter::create(const QString &dir, qint64 chunkMillis,
                                                       ChunkClosed onChunkClosed, WriterError *error)
{
    std::unique_ptr<AacChunkWriter> writer(new AacChunkWriter(dir, chunkMillis, std::move(onChunkClosed)));
    std::optional<WriterError> failure = writer->openEncoder();
    if (!failure && !QDir().mkpath(dir))
        failure = WriterError{T(QStringLiteral("녹음 폴더를 만들지 못했습니다"), QStringLiteral("Couldn't create the recording folder"))};
    if (!failure)
        failure = writer->openChunk();
    if (failure) {
        if (error)
            *error = *failure;
        return nullptr;
    }
    return writer;
}

AacChunkWriter::~AacChunkWriter()
{
    // An unfinished writer (its owner went away) leaves the open chunk as it is:
    // whole frames only, which the recovery at the next start lists.
    if (m_fd >= 0)
        ::close(m_fd);
}

std::optional<WriterError> AacChunkWriter::openEncoder()
{
    const WriterError failed{T(QStringLiteral("AAC 인코더를 만들지 못했습니다"), QStringLiteral("Couldn't create the AAC encoder"))};
    QString loadError;
    m_codec = CodecModule::load(&loadError);
    if (!m_codec)
        return WriterError{loadError};
    m_encoder.reset(m_codec->makeAacEncoder(sampleRate, bitRate, frameSamples));
    if (!m_encoder)
        return failed;
    return std::nullopt;
}

qint64 AacChunkWriter::encoderBitRate() const
{
    return m_encoder ? qint64(m_encoder->bitRate()) : 0;
}

// Opens the file for the current m_seq, emptying an existing one, and resets the counters. After a
// failure m_needsOpen makes the next writeFrame try this number again.
std::optional<WriterError> AacChunkWriter::openChunk()
{
    const QByteArray path = QFile::encodeName(QDir(m_dir).filePath(chunkFileName(m_seq)));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_needsOpen = true;
        return WriterError{T(QStringLiteral("녹음 파일을 열지 못했습니다"), QStringLiteral("Couldn't open the recording file"))};
    }
    m_fd = fd;
    m_needsOpen = false;
    m_chunkFrames = 0;
    m_chunkBytes = 0;
    return std::nullopt;
}

// Shared by all writers and replaceable; closeChunk and syncIfDue go through it, the destructor
// does not.
AacChunkWriter::FileCalls AacChunkWriter::fileCalls{&::fdatasync, &::close};

// The chunk is reported closed even when the disk refused the last sync: its
// frames were written, and the recording goes on in the next chunk.
std::optional<WriterError> AacChunkWriter::closeChunk()
{
    if (m_fd < 0)
        return std::nullopt;
    std::optional<WriterError> failed;
    if (fileCalls.sync(m_fd) != 0)
        failed = syncFailed(errno);
    // On Linux the descriptor is gone even when close fails, so m_fd is cleared either way and
    // close is never retried.
    if (fileCalls.close(m_fd) != 0 && !failed)
        failed = syncFailed(errno);
    m_fd = -1;
    // The duration follows from the frame count, multiplying before dividing: at 1024 samples a
    // frame and 16000 Hz, 100 frames would be 6400 ms.
    if (m_onChunkClosed)
        m_onChunkClosed(m_seq, m_chunkBytes, m_chunkFrames * frameSamples * 1000 / sampleRate);
    return failed;
}

std::optional<WriterError> AacChunkWriter::append(const float *interleaved, qint64 frames, int channels, int rate)
{
    if (frames <= 0 || m_finished)
        return std::nullopt;
    if (!interleaved || channels <= 0 || rate <= 0)
        return formatFailed();
    if (std::optional<WriterError> failed = convertInput(interleaved, frames, channels, rate))
        return failed;

    std::optional<WriterError> first;
    if (!m_converted.empty()) {
        // Before encoding, so the listener gets the audio even if the encoder or the disk then
        // fails.
        if (onPcm)
            onPcm(pcm16Bytes(m_converted));
        m_pending.insert(m_pending.end(), m_converted.begin(), m_converted.end());
        keepFirst(first, encodePending(false));
    }
    keepFirst(first, syncIfDue());
    return first;
}

std::optional<WriterError> AacChunkWriter::convertInput(const float *interleaved, qint64 frames, int channels, int rate)
{
    if (channels == 1 && rate == sampleRate) {
        m_converted.assign(interleaved, interleaved + frames);
        scrubNonFinite(m_converted);
        return std::nullopt;
    }

    // The resampler is kept between calls because its filter spans block borders; only a new rate
    // or channel count replaces it.
    if (!m_resampler || m_resamplerRate != rate || m_resamplerChannels != channels) {
        m_resampler.reset(m_codec->makeMonoConverter(channels, rate, sampleRate));
        if (!m_resampler)
            return formatFailed();
        m_resamplerRate = rate;
        m_resamplerChannels = channels;
    }

    // A private copy, so that non-finite samples never reach the filter.
    std::vector<float> input(interleaved, interleaved + frames * channels);
    scrubNonFinite(input);
    const int capacity = m_resampler->capacity(int(frames)) + 64;
    m_converted.resize(size_t(std::max(capacity, 0)));
    const int produced = m_resampler->convert(input.data(), int(frames), m_converted.data(), capacity);
    if (produced < 0) {
        m_converted.clear();
        return formatFailed();
    }
    m_converted.resize(size_t(produced));
    return std::nullopt;
}

// Sends queued samples a frame at a time and keeps the remainder for the next call. With frames of
// 1024 and 2500 queued, two go out and 452 stay; with flush those go as a short last frame.
std::optional<WriterError> AacChunkWriter::encodePending(bool flush)
{
    std::optional<WriterError> first;
    size_t offset = 0;
    while (m_pending.size() - offset >= size_t(frameSamples) || (flush && offset < m_pending.size())) {
        const int n = int(std::min(m_pending.size() - offset, size_t(frameSamples)));
        const float *samples = m_pending.data() + offset;
        int sent = m_encoder->send(samples, n);
        // The encoder's output is full: emptying it makes room, so the same frame gets one more
        // try.
        if (sent == Codec::again) {
            keepFirst(first, drainPackets());
            sent = m_encoder->send(samples, n);
        }
        // Counted before the result is checked, so a refused frame is dropped and the loop moves
        // on instead of spinning on it.
        offset += size_t(n);
        if (sent != 0) {
            keepFirst(first, encoderFailed(sent == Codec::again ? -EAGAIN : sent));
            continue;
        }
        keepFirst(first, drainPackets());
    }
    m_pending.erase(m_pending.begin(), m_pending.begin() + qsizetype(offset));

    if (flush) {
        const int sent = m_encoder->send(nullptr, 0);
        if (sent != 0 && sent != Codec::ended)
            keepFirst(first, encoderFailed(sent == Codec::again ? -EAGAIN : sent));
        keepFirst(first, drainPackets());
    }
    return first;
}

// Writes out the packets the encoder has ready. A failed write doesn't stop the loop, as packets
// left behind would block later sends; an encoder error does.
std::optional<WriterError> AacChunkWriter::drainPackets()
{
    std::optional<WriterError> first;
    for (;;) {
        const unsigned char *data = nullptr;
        int size = 0;
        const int got = m_encoder->receive(&data, &size);
        if (got == Codec::again || got == Codec::ended)
            break;
        if (got < 0) {
            keepFirst(first, encoderFailed(got));
            break;
        }
        if (size > 0)
            keepFirst(first, writeFrame(data, size));
    }
    return first;
}

std::optional<WriterError> AacChunkWriter::writeFrame(const unsigned char *payload, int size)
{
    const int length = size + adtsHeaderSize;
    // The length field can't hold more, so the frame is left out and reported: the payload limit
    // is 8191 - 7 = 8184 bytes.
    if (length > maxFrameLength)
        return encoderFailed(-ERANGE);

    // A chunk closes lazily, when the first frame of the next one arrives.
    if (m_fd >= 0 && m_chunkFrames > 0 && m_chunkFrames * frameSamples * 1000 / sampleRate >= m_chunkMillis) {
        std::optional<WriterError> closed = closeChunk();
        // Raised before opening, so if that fails the retry uses the new number. The open error is
        // then returned in place of a close error.
        ++m_seq;
        if (std::optional<WriterError> failed = openChunk())
            return failed;
        // The nested call can't rotate again, since openChunk has just set m_chunkFrames to 0.
        if (closed) {
            // The new chunk is open: this frame still goes into it.
            keepFirst(closed, writeFrame(payload, size));
            return closed;
        }
    } else if (m_fd < 0 && m_needsOpen) {
        // The last try at this number failed: try the same number again, so
        // that the chunk numbers stay without holes.
        if (std::optional<WriterError> failed = openChunk())
            return failed;
    }
    if (m_fd < 0)
        return std::nullopt;

    // ADTS counts its header in the frame length: a 200-byte payload gives 207.
    const std::array<unsigned char, 7> header = adtsHeader(length);
    std::memcpy(m_frameBuffer.data(), header.data(), header.size());
    std::memcpy(m_frameBuffer.data() + adtsHeaderSize, payload, size_t(size));

    // Written at the end of the last whole frame, so a failed or short write
    // never leaves a torn frame ahead of later ones.
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = ::pwrite(m_fd, m_frameBuffer.data() + done, size_t(length - done), m_chunkBytes + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes sets no errno, so it is reported as a full disk.
            const int error = n < 0 ? errno : ENOSPC;
            if (done > 0) {
                // Best effort: the next frame overwrites a torn tail, and recovery cuts it otherwise.
                const int cut = ::ftruncate(m_fd, m_chunkBytes);
                Q_UNUSED(cut);
            }
            return writeFailed(error);
        }
        done += n;
    }
    // Only a whole frame moves the counters; m_chunkBytes is also the next write position.
    m_chunkFrames += 1;
    m_chunkBytes += length;
    return std::nullopt;
}

std::optional<WriterError> AacChunkWriter::syncIfDue()
{
    if (m_sinceSync.elapsed() <= syncEveryMs)
        return std::nullopt;
    // Restarted before the sync, so a failing disk is tried once per interval and not on every
    // append.
    m_sinceSync.restart();
    if (m_fd >= 0 && fileCalls.sync(m_fd) != 0)
        return syncFailed(errno);
    return std::nullopt;
}

std::optional<WriterError> AacChunkWriter::finish()
{
    if (m_finished)
        return std::nullopt;
    // Set first: append then ignores further audio, and a second finish returns no error and
    // reports no chunk twice.
    m_finished = true;
    if (m_resampler) {
        // What the converter's filter still holds: the last few milliseconds.
        const int capacity = m_resampler->capacity(0) + 64;
        m_converted.resize(size_t(std::max(capacity, 0)));
        // Null input asks the converter for its remainder, which must join m_pending before the
        // flush below.
        const int produced = m_resampler->convert(nullptr, 0, m_converted.data(), capacity);
        m_converted.resize(size_t(std::max(produced, 0)));
        if (!m_converted.empty()) {
            if (onPcm)
                onPcm(pcm16Bytes(m_converted));
            m_pending.insert(m_pending.end(), m_converted.begin(), m_converted.end());
        }
    }
    // A failed flush still closes and reports the chunk.
    std::optional<WriterError> first = encodePending(true);
    keepFirst(first, closeChunk());
    return first;
}
