#pragma once

#include "audio/capture/Codec.h"
#include "store/ChunkFiles.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The chunk writer's error: a message ready to show, in the UI language that
// was current when it was made.
struct WriterError
{
    WriterError() = default;
    WriterError(QString message) : m_message(std::move(message)) {}

    const QString &message() const { return m_message; }
    bool operator==(const WriterError &) const = default;

private:
    QString m_message;
};

// Turns PCM blocks into numbered chunk files (00000.aac, 00001.aac, ...) of
// ADTS-framed AAC-LC, 16 kHz mono, about 64 kbit/s, each holding `chunkMillis`
// of audio (rounded up to whole 64 ms frames); the last chunk holds the rest.
// Every closed chunk is reported once through `onChunkClosed`, in order, with
// chunk numbers that never skip one.
//
// Thread rule: no lock; used by one thread at a time (the capture thread, or an
// import's worker). Both callbacks run on that thread inside append()/finish().
class AacChunkWriter
{
public:
    using ChunkClosed = std::function<void(int seq, qint64 bytes, qint64 durationMs)>;
    using PcmTap = std::function<void(const QByteArray &pcm16)>;

    static constexpr int sampleRate = ChunkFiles::sampleRate;
    static constexpr int bitRate = 64000;
    static constexpr int frameSamples = ChunkFiles::frameSamples; // samples per AAC frame: 64 ms
    static constexpr qint64 syncEveryMs = 3000; // the open chunk is forced to disk at most this often

    // Makes `dir` (with missing parents) and opens chunk 00000 empty. Null with
    // `error` set when the codec module, the encoder, the folder or the first
    // file cannot be had; the folder is made only once the encoder is open.
    static std::unique_ptr<AacChunkWriter> create(const QString &dir, qint64 chunkMillis,
                                                  ChunkClosed onChunkClosed, WriterError *error);
    ~AacChunkWriter();

    AacChunkWriter(const AacChunkWriter &) = delete;
    AacChunkWriter &operator=(const AacChunkWriter &) = delete;

    // The 16 kHz mono stream as 16-bit PCM, before it is encoded; set before the first append.
    PcmTap onPcm;

    // Appends `frames` interleaved frames of `channels` channels at `rate` Hz.
    // Non-finite samples count as silence. Everything is converted, tapped and
    // encoded even when a write fails; the first failure is returned and the
    // chunk file keeps only whole frames.
    std::optional<WriterError> append(const float *interleaved, qint64 frames, int channels, int rate);
    std::optional<WriterError> append(std::span<const float> mono16k)
    {
        return append(mono16k.data(), qint64(mono16k.size()), 1, sampleRate);
    }

    // Flushes the converter and the encoder and closes the open chunk, which is
    // reported even when it is empty; nothing may be appended afterwards. The
    // first failure on the way (a write, or forcing the chunk to disk or closing
    // it) is returned; the chunk is reported all the same.
    std::optional<WriterError> finish();

    // The calls that force a chunk to disk and close it; a test swaps them for
    // failing ones (the disk errors they stand for cannot be made on demand).
    struct FileCalls
    {
        int (*sync)(int fd);
        int (*close)(int fd);
    };
    static FileCalls fileCalls;

    qint64 encoderBitRate() const;
    int currentSeq() const { return m_seq; }

    // The 7-byte ADTS header (MPEG-4, AAC LC, 16 kHz, one channel, no CRC) for a
    // frame of `frameLength` bytes, header included (at most 8191).
    static std::array<unsigned char, 7> adtsHeader(int frameLength);

    static QString chunkFileName(int seq); // "%05d.aac"

private:
    AacChunkWriter(const QString &dir, qint64 chunkMillis, ChunkClosed onChunkClosed);

    std::optional<WriterError> openEncoder();
    std::optional<WriterError> openChunk();
    std::optional<WriterError> closeChunk();
    std::optional<WriterError> convertInput(const float *interleaved, qint64 frames, int channels, int rate);
    std::optional<WriterError> encodePending(bool flush);
    std::optional<WriterError> drainPackets();
    WriterError encoderFailed(int code) const;
    std::optional<WriterError> writeFrame(const unsigned char *payload, int size);
    std::optional<WriterError> syncIfDue();

    QString m_dir;
    qint64 m_chunkMillis;
    ChunkClosed m_onChunkClosed;

    const Codec::Api *m_codec = nullptr;
    std::unique_ptr<Codec::AacEncoder> m_encoder;
    std::unique_ptr<Codec::MonoConverter> m_resampler; // only for input other than 16 kHz mono
    int m_resamplerRate = 0;
    int m_resamplerChannels = 0;

    std::vector<float> m_converted; // this append's 16 kHz mono samples
    std::vector<float> m_pending;   // 16 kHz samples waiting for a whole encoder frame
    std::vector<unsigned char> m_frameBuffer;

    int m_seq = 0;
    int m_fd = -1;
    bool m_needsOpen = false; // a rollover could not open chunk m_seq: retry the same number
    qint64 m_chunkFrames = 0;
    qint64 m_chunkBytes = 0;
    QElapsedTimer m_sinceSync;
    bool m_finished = false;
};
