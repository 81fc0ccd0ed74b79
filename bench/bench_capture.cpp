// The steady work of a recording, without the real-time pacing: two sources
// delivering 48 kHz stereo in blocks of 4800 frames, each folded to mono,
// handed through its inbox, scrubbed, resampled to 16 kHz and metered; the
// mixer summed every 100 ms; the mix tapped as 16-bit PCM, encoded to AAC and
// written as 10-minute chunk files. The same per-tick steps as the capture
// session, run back to back.
//
//   bench_capture --seconds N --out DIR      process N seconds of audio (default 3600)
//   bench_capture --seconds N --write-mix F  write the 16 kHz mono mix as f32le to F
//                                            (what ffmpeg encodes for the comparison)
//   bench_capture --encode F --out DIR       only encode and write F (16 kHz mono f32le),
//                                            to split the time between mixing and encoding
#include "audio/capture/AacChunkWriter.h"
#include "audio/dsp/AudioMixer.h"
#include "audio/dsp/MonoResampler.h"
#include "audio/dsp/Samples.h"
#include "audio/capture/SourceInbox.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr int sourceRate = 48000;
constexpr int blockFrames = 4800; // 100 ms
constexpr int cycleBlocks = 100;  // 10 s of distinct audio, then repeated

// 10 s of 48 kHz stereo: a tone gliding over speech frequencies with a little
// noise, different on each channel, so the encoder has real work.
std::vector<float> makeSource(double baseHz, unsigned seed)
{
    std::vector<float> stereo(size_t(blockFrames) * cycleBlocks * 2);
    double phase = 0;
    unsigned state = seed;
    for (size_t i = 0; i < stereo.size() / 2; ++i) {
        const double t = double(i) / sourceRate;
        phase += 2.0 * std::numbers::pi * (baseHz + 200.0 * std::sin(0.5 * t)) / sourceRate;
        state = state * 1664525u + 1013904223u;
        const float noise = float(int(state >> 9) - (1 << 22)) / float(1 << 22) * 0.02f;
        const float tone = 0.3f * float(std::sin(phase));
        stereo[2 * i] = tone + noise;
        stereo[2 * i + 1] = 0.8f * tone - noise;
    }
    return stereo;
}

struct Source
{
    std::vector<float> stereo;
    SourceInbox inbox;
    MonoResampler resampler;
    std::vector<float> mono = std::vector<float>(blockFrames);
    std::vector<float> resampled;
};

int encodeOnly(const QString &file, const QString &out)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return 1;
    }
    QDir(out).removeRecursively();
    WriterError error;
    std::unique_ptr<AacChunkWriter> writer = AacChunkWriter::create(out, 600'000, {}, &error);
    if (!writer)
        return 1;
    std::vector<float> block(1600);
    QElapsedTimer timer;
    timer.start();
    qint64 samples = 0;
    for (;;) {
        const qint64 got = in.read(reinterpret_cast<char *>(block.data()), qint64(block.size() * sizeof(float)));
        if (got <= 0)
            break;
        writer->append(std::span(block.data(), size_t(got) / sizeof(float)));
        samples += got / qint64(sizeof(float));
    }
    writer->finish();
    std::printf("encoded %lld s in %.2f s\n", (long long)(samples / 16000), double(timer.nsecsElapsed()) / 1e9);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qint64 seconds = 3600;
    QString out;
    QString mixFile;
    QString encodeFile;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seconds"))
            seconds = std::atoll(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--out"))
            out = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--write-mix"))
            mixFile = QString::fromLocal8Bit(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--encode"))
            encodeFile = QString::fromLocal8Bit(argv[i + 1]);
    }
    if (!encodeFile.isEmpty() && !out.isEmpty())
        return encodeOnly(encodeFile, out);
    if ((out.isEmpty() == mixFile.isEmpty()) || seconds <= 0) {
        std::fprintf(stderr, "usage: bench_capture [--seconds N] (--out DIR | --write-mix FILE)\n");
        return 2;
    }

    Source sources[2];
    sources[0].stereo = makeSource(300.0, 1);
    sources[1].stereo = makeSource(700.0, 2);
    AudioMixer mixer({AudioMixer::Source::mic, AudioMixer::Source::system});

    std::unique_ptr<AacChunkWriter> writer;
    QFile mix(mixFile);
    qint64 chunks = 0, bytes = 0, tapped = 0;
    if (!out.isEmpty()) {
        QDir(out).removeRecursively();
        WriterError error;
        writer = AacChunkWriter::create(out, 600'000, [&](int, qint64 b, qint64) { ++chunks; bytes += b; }, &error);
        if (!writer) {
            std::fprintf(stderr, "%s\n", qPrintable(error.message()));
            return 1;
        }
        writer->onPcm = [&](const QByteArray &pcm) { tapped += pcm.size(); };
    } else if (!mix.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(mixFile));
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    float peak = 0;
    const qint64 ticks = seconds * 10;
    for (qint64 tick = 0; tick < ticks; ++tick) {
        for (int s = 0; s < 2; ++s) {
            Source &src = sources[s];
            // The source's thread: fold to mono, hand over.
            const float *block = src.stereo.data() + size_t(tick % cycleBlocks) * blockFrames * 2;
            monoSamples(block, blockFrames, 2, src.mono.data());
            src.inbox.push(src.mono.data(), blockFrames, sourceRate, tick * 100);
            // The capture thread: feed.
            for (const SourceInbox::Block &b : src.inbox.take()) {
                scrubNonFinite(b.samples);
                src.resampler.convert(b.samples, b.sampleRate, src.resampled);
                peak = std::max(peak, audioLevel(src.resampled));
                mixer.feed(s == 0 ? AudioMixer::Source::mic : AudioMixer::Source::system, src.resampled);
            }
        }
        const std::vector<float> m = mixer.drain();
        if (writer) {
            if (std::optional<WriterError> failed = writer->append(m)) {
                std::fprintf(stderr, "%s\n", qPrintable(failed->message()));
                return 1;
            }
        } else {
            mix.write(reinterpret_cast<const char *>(m.data()), qint64(m.size() * sizeof(float)));
        }
    }
    if (writer)
        writer->finish();
    const double wall = double(timer.nsecsElapsed()) / 1e9;

    if (writer) {
        std::printf("audio %lld s, %lld chunks, %.1f MB AAC, %.1f MB PCM tapped, peak level %.2f\n",
                    (long long)seconds, (long long)chunks, bytes / 1e6, tapped / 1e6, peak);
        std::printf("processing %.2f s: %.0fx real time, CPU share while recording %.3f %%\n", wall,
                    double(seconds) / wall, 100.0 * wall / double(seconds));
    }
    return 0;
}
