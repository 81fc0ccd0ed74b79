/*
 * Makes test audio and turns recorded files back into numbers a test can compare. decode runs a
 * file through the demuxer and decoder and keeps the first channel, adtsFrames walks frame headers
 * without a decoder, and wavBytes and sine build input from plain float samples. The functions
 * work on their own arguments; the one lasting effect is the process-wide libav log level that
 * decode sets.
 */
#include "support/audio/AudioFiles.h"

#include <QtEndian>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <cmath>
#include <memory>
#include <numbers>

namespace AudioFiles {

// A failure before decoding returns at once without samples. An error met while decoding is only
// recorded and the loop goes on, so samples can come together with an error.
Decoded decode(const QString &path)
{
    av_log_set_level(AV_LOG_FATAL); // probing complaints would fill the test output
    Decoded out;
    AVFormatContext *format = nullptr;
    const QByteArray name = path.toLocal8Bit();
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        out.error = QStringLiteral("cannot open");
        return out;
    }
    // The guard holds the address of the local pointer because the close function takes a pointer
    // to it. It comes after the open check, since a failed open frees the context itself.
    std::unique_ptr<AVFormatContext *, void (*)(AVFormatContext **)> closeFormat(&format, avformat_close_input);
    if (avformat_find_stream_info(format, nullptr) < 0) {
        out.error = QStringLiteral("no stream info");
        return out;
    }
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream < 0 || !codec) {
        out.error = QStringLiteral("no audio stream");
        return out;
    }
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    std::unique_ptr<AVCodecContext *, void (*)(AVCodecContext **)> freeCtx(&ctx, avcodec_free_context);
    avcodec_parameters_to_context(ctx, format->streams[stream]->codecpar);
    // Only a request: a decoder may ignore it, hence the four formats in takeFrames.
    ctx->request_sample_fmt = AV_SAMPLE_FMT_FLTP;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        out.error = QStringLiteral("cannot open decoder");
        return out;
    }
    AVPacket *packet = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    auto takeFrames = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            out.sampleRate = frame->sample_rate;
            out.channels = frame->ch_layout.nb_channels;
            // Planar formats keep the first channel alone in data[0]; packed ones interleave, so
            // stereo sample 3 sits at index 6.
            for (int i = 0; i < frame->nb_samples; ++i) {
                float x = 0;
                switch (frame->format) {
                case AV_SAMPLE_FMT_FLTP: x = reinterpret_cast<const float *>(frame->data[0])[i]; break;
                case AV_SAMPLE_FMT_FLT: x = reinterpret_cast<const float *>(frame->data[0])[i * out.channels]; break;
                case AV_SAMPLE_FMT_S16: x = reinterpret_cast<const int16_t *>(frame->data[0])[i * out.channels] / 32768.0f; break;
                case AV_SAMPLE_FMT_S16P: x = reinterpret_cast<const int16_t *>(frame->data[0])[i] / 32768.0f; break;
                default: out.error = QStringLiteral("unexpected sample format"); break;
                }
                out.samples.push_back(x);
            }
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            ++out.packets;
            if (avcodec_send_packet(ctx, packet) < 0)
                out.error = QStringLiteral("decode error");
            // Emptying the decoder after each packet lets it accept the next one.
            takeFrames();
        }
        av_packet_unref(packet);
    }
    // A null packet makes the decoder give out the frames it still holds.
    avcodec_send_packet(ctx, nullptr);
    takeFrames();
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (out.sampleRate == 0 && out.error.isEmpty()) {
        out.sampleRate = ctx->sample_rate;
        out.channels = ctx->ch_layout.nb_channels;
    }
    return out;
}

qint64 adtsFrames(const QByteArray &data)
{
    const auto *b = reinterpret_cast<const uchar *>(data.constData());
    qint64 offset = 0;
    qint64 frames = 0;
    while (offset + 7 <= data.size() && b[offset] == 0xFF && b[offset + 1] >= 0xF0) {
        // The length's 13 bits lie across three bytes: 0x80, 0x2E, 0x7F give 0, 46 * 8 = 368 and
        // 3, so 371.
        const qint64 length = (qint64(b[offset + 3] & 3) << 11) | (qint64(b[offset + 4]) << 3) | (b[offset + 5] >> 5);
        // The length includes the 7-byte header. A smaller one is invalid, and zero would loop
        // forever; a frame cut off at the end is not counted.
        if (length < 7 || offset + length > data.size())
            break;
        offset += length;
        ++frames;
    }
    return frames;
}

QByteArray wavBytes(const std::vector<float> &interleaved, int channels, int sampleRate)
{
    const quint32 dataBytes = quint32(interleaved.size() * 2);
    QByteArray wav;
    auto u32 = [&](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    auto u16 = [&](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    wav.append("RIFF");
    // Bytes after this field: 4 for WAVE, 24 for the format chunk, 8 for the data header, then the
    // samples.
    u32(36 + dataBytes);
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(sampleRate));
    u32(quint32(sampleRate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    wav.append("data");
    u32(dataBytes);
    // Clamping comes first, as a value beyond 16 bits would wrap: 2.0 becomes 32767, not -2.
    for (float x : interleaved)
        u16(quint16(qint16(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f))));
    return wav;
}

std::vector<float> sine(double seconds, int sampleRate, double hz, float amp)
{
    std::vector<float> out(size_t(seconds * sampleRate));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = amp * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / sampleRate));
    return out;
}

} // namespace AudioFiles
