#include "audio/capture/AudioImport.h"

#include "audio/capture/LibavLog.h"
#include "text/Lang.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

#include <memory>
#include <vector>

namespace {

constexpr int readFrames = 16384; // frames handed to the writer at a time

CaptureError unreadable()
{
    return CaptureError{T(QStringLiteral("소리 파일을 읽지 못했습니다."), QStringLiteral("Couldn't read the audio file."))};
}

struct FormatCloser
{
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};
struct CodecFreer
{
    void operator()(AVCodecContext *codec) const { avcodec_free_context(&codec); }
};
struct FrameFreer
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketFreer
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct SwrFreer
{
    void operator()(SwrContext *swr) const { swr_free(&swr); }
};

// Decoded frames in whatever sample format the decoder gives, turned into
// interleaved float at their own rate and channel count; the chunk writer does
// the resampling and the fold to mono.
class Decoder
{
public:
    Decoder() = default;
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;
    ~Decoder() { av_channel_layout_uninit(&m_swrLayout); }

    std::optional<CaptureError> open(const QString &path)
    {
        AVFormatContext *format = nullptr;
        if (avformat_open_input(&format, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
            return unreadable();
        m_format.reset(format);
        if (avformat_find_stream_info(format, nullptr) < 0)
            return unreadable();
        const AVCodec *codec = nullptr;
        m_stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return unreadable();
        m_codec.reset(avcodec_alloc_context3(codec));
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        if (!m_codec || !m_packet || !m_frame
            || avcodec_parameters_to_context(m_codec.get(), format->streams[m_stream]->codecpar) < 0
            || avcodec_open2(m_codec.get(), codec, nullptr) < 0)
            return unreadable();
        return std::nullopt;
    }

    // Calls `take(interleaved, frames, channels, rate)` for every decoded frame, in order.
    template<typename Take>
    std::optional<CaptureError> run(Take take)
    {
        bool ended = false;
        while (!ended) {
            const int read = av_read_frame(m_format.get(), m_packet.get());
            if (read == AVERROR_EOF) {
                ended = true;
                avcodec_send_packet(m_codec.get(), nullptr);
            } else if (read < 0) {
                return unreadable();
            } else {
                const bool ours = m_packet->stream_index == m_stream;
                // A damaged packet is skipped, as players do; the rest of the file still counts.
                const int sent = ours ? avcodec_send_packet(m_codec.get(), m_packet.get()) : 0;
                av_packet_unref(m_packet.get());
                if (sent < 0 && sent != AVERROR_INVALIDDATA)
                    return unreadable();
            }
            for (;;) {
                const int got = avcodec_receive_frame(m_codec.get(), m_frame.get());
                if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                    break;
                if (got < 0)
                    return unreadable();
                std::optional<CaptureError> failed = convert(take);
                av_frame_unref(m_frame.get());
                if (failed)
                    return failed;
            }
        }
        return std::nullopt;
    }

private:
    template<typename Take>
    std::optional<CaptureError> convert(Take &take)
    {
        const AVFrame *f = m_frame.get();
        const int channels = f->ch_layout.nb_channels;
        if (f->nb_samples <= 0 || channels <= 0 || f->sample_rate <= 0)
            return std::nullopt;
        if (f->format == AV_SAMPLE_FMT_FLT)
            return take(reinterpret_cast<const float *>(f->data[0]), f->nb_samples, channels, f->sample_rate);

        if (!m_swr || m_swrFormat != f->format || m_swrRate != f->sample_rate
            || av_channel_layout_compare(&m_swrLayout, &f->ch_layout) != 0) {
            SwrContext *swr = nullptr;
            av_channel_layout_uninit(&m_swrLayout);
            if (av_channel_layout_copy(&m_swrLayout, &f->ch_layout) < 0
                || swr_alloc_set_opts2(&swr, &m_swrLayout, AV_SAMPLE_FMT_FLT, f->sample_rate, &m_swrLayout,
                                       AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0
                || swr_init(swr) < 0) {
                swr_free(&swr);
                m_swr.reset();
                return unreadable();
            }
            m_swr.reset(swr);
            m_swrFormat = f->format;
            m_swrRate = f->sample_rate;
        }
        m_interleaved.resize(size_t(f->nb_samples) * size_t(channels));
        auto *out = reinterpret_cast<uint8_t *>(m_interleaved.data());
        const int n = swr_convert(m_swr.get(), &out, f->nb_samples, const_cast<const uint8_t **>(f->extended_data),
                                  f->nb_samples);
        if (n < 0)
            return unreadable();
        return take(m_interleaved.data(), n, channels, f->sample_rate);
    }

    std::unique_ptr<AVFormatContext, FormatCloser> m_format;
    std::unique_ptr<AVCodecContext, CodecFreer> m_codec;
    std::unique_ptr<AVPacket, PacketFreer> m_packet;
    std::unique_ptr<AVFrame, FrameFreer> m_frame;
    std::unique_ptr<SwrContext, SwrFreer> m_swr;
    AVChannelLayout m_swrLayout{};
    int m_swrFormat = -1;
    int m_swrRate = 0;
    int m_stream = -1;
    std::vector<float> m_interleaved;
};

} // namespace

ImportResult importAudioFile(const QString &path, const QString &dir, qint64 chunkMillis,
                             const AacChunkWriter::PcmTap &onPcm)
{
    quietLibav();
    ImportResult result;
    Decoder decoder;
    if (std::optional<CaptureError> failed = decoder.open(path)) {
        result.error = failed;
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

    std::optional<CaptureError> failed =
        decoder.run([&](const float *data, qint64 frames, int channels, int rate) -> std::optional<CaptureError> {
            if (channels != blockChannels || rate != blockRate) {
                if (std::optional<CaptureError> e = flush())
                    return e;
                blockChannels = channels;
                blockRate = rate;
            }
            block.insert(block.end(), data, data + frames * channels);
            if (qint64(block.size()) >= qint64(readFrames) * channels)
                return flush();
            return std::nullopt;
        });
    if (!failed)
        failed = flush();
    // Also on failure: the last chunk is closed whole and listed.
    if (std::optional<WriterError> closed = writer->finish(); closed && !failed)
        failed = CaptureError{closed->message()};
    result.error = failed;
    return result;
}
