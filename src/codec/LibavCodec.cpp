// The codec module: the FFmpeg side of Codec.h. Plain C++ and FFmpeg only, so
// that loading it brings in nothing the program has not loaded already.
#include "audio/capture/Codec.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
}

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

// The deleters below end each FFmpeg object with FFmpeg's own call. Those calls null the pointer
// they are given, here only the by-value parameter.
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

// Turns FFmpeg's EAGAIN and end-of-file codes into Codec's own values; 0 and other codes pass
// through.
int status(int code)
{
    if (code == AVERROR(EAGAIN))
        return Codec::again;
    if (code == AVERROR_EOF)
        return Codec::ended;
    return code;
}

// Mono AAC-LC through FFmpeg's send/receive pair: one send may yield no packet or several, so the
// caller repeats receive until it gets again or ended.
class LibavAacEncoder final : public Codec::AacEncoder
{
public:
    bool open(int sampleRate, int bitRate, int frameSamples)
    {
        // By name, so FFmpeg's built-in encoder is taken even where the library offers another AAC
        // encoder, whose sample format or frame size could differ.
        const AVCodec *codec = avcodec_find_encoder_by_name("aac");
        if (!codec)
            return false;
        m_encoder.reset(avcodec_alloc_context3(codec));
        m_frame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (!m_encoder || !m_frame || !m_packet)
            return false;
        // Planar float is what this encoder takes; with one channel the single plane is laid out
        // like plain mono samples, so send can copy straight into it.
        m_encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_encoder->sample_rate = sampleRate;
        const AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
        if (av_channel_layout_copy(&m_encoder->ch_layout, &mono) < 0)
            return false;
        m_encoder->bit_rate = bitRate;
        m_encoder->profile = FF_PROFILE_AAC_LOW;
        m_encoder->time_base = AVRational{1, sampleRate};
        // The encoder sets frame_size while opening. It must equal the caller's block length,
        // since the frame buffer and the caller's slicing both rest on that number.
        if (avcodec_open2(m_encoder.get(), codec, nullptr) < 0 || m_encoder->frame_size != frameSamples)
            return false;

        m_frame->format = AV_SAMPLE_FMT_FLTP;
        m_frame->sample_rate = sampleRate;
        m_frame->nb_samples = frameSamples;
        return av_channel_layout_copy(&m_frame->ch_layout, &mono) >= 0 && av_frame_get_buffer(m_frame.get(), 0) >= 0;
    }

    // Null or empty input starts the flush, after which the encoder takes no more samples.
    // Otherwise samples must not exceed the frameSamples given to open, the size of the buffer,
    // and only the last block may be shorter.
    int send(const float *mono, int samples) override
    {
        if (!mono || samples <= 0)
            return status(avcodec_send_frame(m_encoder.get(), nullptr));
        // The encoder may still hold a reference to the buffer of the previous send; this gives
        // the frame a buffer of its own before it is overwritten.
        if (av_frame_make_writable(m_frame.get()) < 0)
            return AVERROR(ENOMEM);
        m_frame->nb_samples = samples;
        std::memcpy(m_frame->data[0], mono, size_t(samples) * sizeof(float));
        m_frame->pts = m_pts;
        const int sent = status(avcodec_send_frame(m_encoder.get(), m_frame.get()));
        // Timestamps count samples (time_base is 1/sampleRate): blocks of 1024 get 0, 1024, 2048.
        // A refused block leaves m_pts alone, so sending it again carries the same time.
        if (sent == 0)
            m_pts += samples;
        return sent;
    }

    // The bytes belong to m_packet and stay valid only until the next receive, whose first step
    // releases them.
    int receive(const unsigned char **data, int *size) override
    {
        av_packet_unref(m_packet.get());
        const int got = avcodec_receive_packet(m_encoder.get(), m_packet.get());
        if (got < 0)
            return status(got);
        *data = m_packet->data;
        *size = m_packet->size;
        return 0;
    }

    std::int64_t bitRate() const override { return m_encoder->bit_rate; }

private:
    std::unique_ptr<AVCodecContext, CodecFreer> m_encoder;
    std::unique_ptr<AVFrame, FrameFreer> m_frame;
    std::unique_ptr<AVPacket, PacketFreer> m_packet;
    std::int64_t m_pts = 0;
};

// Resamples and folds interleaved float to mono in one step. The filter keeps samples between
// calls, so blocks must come in order and a final null input fetches the rest.
class LibavMonoConverter final : public Codec::MonoConverter
{
public:
    bool open(int channels, int inRate, int outRate)
    {
        SwrContext *swr = nullptr;
        AVChannelLayout in{};
        av_channel_layout_default(&in, channels);
        AVChannelLayout out = AV_CHANNEL_LAYOUT_MONO;
        int ok = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_FLT, outRate, &in, AV_SAMPLE_FMT_FLT, inRate, 0, nullptr);
        m_swr.reset(swr);
        if (ok >= 0 && channels > 1) {
            // The plain average of the channels, as for live sources (the
            // default stereo downmix adds 3 dB for equal channels).
            const std::vector<double> matrix(size_t(channels), 1.0 / channels);
            // One output row of channel weights, accepted only before swr_init: stereo gets 0.5
            // and 0.5, so 0.8 and 0.4 give 0.6.
            ok = swr_set_matrix(swr, matrix.data(), channels);
        }
        av_channel_layout_uninit(&in);
        return ok >= 0 && swr_init(swr) >= 0;
    }

    // An upper bound for the next convert, counting what the filter already holds; 0 frames asks
    // about the flush alone.
    int capacity(int frames) override { return swr_get_out_samples(m_swr.get(), frames); }

    int convert(const float *interleaved, int frames, float *out, int capacity) override
    {
        const auto *in = reinterpret_cast<const uint8_t *>(interleaved);
        auto *to = reinterpret_cast<uint8_t *>(out);
        return swr_convert(m_swr.get(), &to, capacity, interleaved ? &in : nullptr, interleaved ? frames : 0);
    }

private:
    std::unique_ptr<SwrContext, SwrFreer> m_swr;
};

// Decoded frames in whatever sample format the decoder gives, turned into
// interleaved float at their own rate and channel count; the chunk writer does
// the resampling and the fold to mono.
class LibavFileDecoder final : public Codec::FileDecoder
{
public:
    // The layout is a plain struct that may own a heap-allocated channel map, which no smart
    // pointer here releases.
    ~LibavFileDecoder() override { av_channel_layout_uninit(&m_swrLayout); }

    bool open(const char *path)
    {
        AVFormatContext *format = nullptr;
        if (avformat_open_input(&format, path, nullptr, nullptr) < 0)
            return false;
        m_format.reset(format);
        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;
        const AVCodec *codec = nullptr;
        m_stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0 || !codec)
            return false;
        m_codec.reset(avcodec_alloc_context3(codec));
        m_packet.reset(av_packet_alloc());
        m_frame.reset(av_frame_alloc());
        return m_codec && m_packet && m_frame
               && avcodec_parameters_to_context(m_codec.get(), format->streams[m_stream]->codecpar) >= 0
               && avcodec_open2(m_codec.get(), codec, nullptr) >= 0;
    }

    // Pulls the next block: asks the decoder first and reads another packet only when it wants
    // input. The samples handed out stay valid until the next call.
    int next(Codec::DecodedFrames *frames) override
    {
        av_frame_unref(m_frame.get());
        for (;;) {
            const int got = avcodec_receive_frame(m_codec.get(), m_frame.get());
            if (got == 0) {
                const int converted = convert(frames);
                if (converted != Codec::again)
                    return converted;
                av_frame_unref(m_frame.get());
                continue;
            }
            // Once the file has ended, a decoder still wanting input will get none, so that also
            // counts as the end instead of looping.
            if (got == AVERROR_EOF || (got == AVERROR(EAGAIN) && m_ended))
                return Codec::ended;
            if (got != AVERROR(EAGAIN))
                return got;

            const int read = av_read_frame(m_format.get(), m_packet.get());
            if (read == AVERROR_EOF) {
                m_ended = true;
                // A null packet makes the decoder release the frames it has delayed; the loop then
                // collects them.
                avcodec_send_packet(m_codec.get(), nullptr);
            } else if (read < 0) {
                return read;
            } else {
                const bool ours = m_packet->stream_index == m_stream;
                // A damaged packet is skipped, as players do; the rest of the file still counts.
                const int sent = ours ? avcodec_send_packet(m_codec.get(), m_packet.get()) : 0;
                av_packet_unref(m_packet.get());
                if (sent < 0 && sent != AVERROR_INVALIDDATA)
                    return sent;
            }
        }
    }

private:
    // 0 with `frames` filled, `again` for a frame without audio, or a negative code.
    int convert(Codec::DecodedFrames *frames)
    {
        const AVFrame *f = m_frame.get();
        const int channels = f->ch_layout.nb_channels;
        if (f->nb_samples <= 0 || channels <= 0 || f->sample_rate <= 0)
            return Codec::again;
        *frames = {nullptr, f->nb_samples, channels, f->sample_rate};
        if (f->format == AV_SAMPLE_FMT_FLT) {
            frames->interleaved = reinterpret_cast<const float *>(f->data[0]);
            return 0;
        }

        // The converter is kept while format, rate and layout stay the same, and rebuilt when a
        // stream changes them midway. Input and output rates are equal, so nothing is resampled
        // here.
        if (!m_swr || m_swrFormat != f->format || m_swrRate != f->sample_rate
            || av_channel_layout_compare(&m_swrLayout, &f->ch_layout) != 0) {
            SwrContext *swr = nullptr;
            av_channel_layout_uninit(&m_swrLayout);
            m_swr.reset();
            if (av_channel_layout_copy(&m_swrLayout, &f->ch_layout) < 0
                || swr_alloc_set_opts2(&swr, &m_swrLayout, AV_SAMPLE_FMT_FLT, f->sample_rate, &m_swrLayout,
                                       AVSampleFormat(f->format), f->sample_rate, 0, nullptr) < 0
                || swr_init(swr) < 0) {
                // Not yet owned by m_swr, so it is freed by hand; m_swr stays empty and the next
                // frame tries again.
                swr_free(&swr);
                return AVERROR(EINVAL);
            }
            m_swr.reset(swr);
            m_swrFormat = f->format;
            m_swrRate = f->sample_rate;
        }
        m_interleaved.resize(size_t(f->nb_samples) * size_t(channels));
        auto *out = reinterpret_cast<uint8_t *>(m_interleaved.data());
        // extended_data lists every plane, while data holds only the first eight, too few for
        // planar audio with more channels.
        const int n = swr_convert(m_swr.get(), &out, f->nb_samples, const_cast<const uint8_t **>(f->extended_data),
                                  f->nb_samples);
        if (n < 0)
            return n;
        frames->interleaved = m_interleaved.data();
        frames->frames = n;
        return 0;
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
    bool m_ended = false;
    std::vector<float> m_interleaved;
};

// Builds and opens in one go: the caller gets either a ready object that it owns, or null with the
// half-opened one already destroyed.
template<typename Made, typename... Args>
Made *opened(Args... args)
{
    auto made = std::unique_ptr<Made>(new (std::nothrow) Made);
    return made && made->open(args...) ? made.release() : nullptr;
}

Codec::AacEncoder *makeAacEncoder(int sampleRate, int bitRate, int frameSamples)
{
    return opened<LibavAacEncoder>(sampleRate, bitRate, frameSamples);
}

Codec::MonoConverter *makeMonoConverter(int channels, int inRate, int outRate)
{
    return opened<LibavMonoConverter>(channels, inRate, outRate);
}

Codec::FileDecoder *openFile(const char *path)
{
    return opened<LibavFileDecoder>(path);
}

void errorText(int code, char *text, std::size_t size)
{
    av_strerror(code, text, size);
}

} // namespace

// Exported under a plain C name so it can be looked up in the loaded module. The static is built
// once, on the first call, which also sets the log level.
extern "C" __attribute__((visibility("default"))) const Codec::Api *ostrel_codec_api()
{
    // FFmpeg prints encoder statistics and probing complaints to stderr on its
    // own. The program keeps no log and reports every failure as a value, so
    // the libraries stay quiet except for fatal errors.
    static const Codec::Api api = [] {
        av_log_set_level(AV_LOG_FATAL);
        return Codec::Api{Codec::apiVersion, &makeAacEncoder, &makeMonoConverter, &openFile, &errorText};
    }();
    return &api;
}
