#include "audio/capture/AacChunkWriter.h"
#include "audio/capture/CaptureSession.h"
#include "audio/pulse/PulseSources.h"
#include "system/LogindSignals.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "support/audio/CaptureLog.h"
#include "support/audio/PulseTestEnv.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cmath>
#include <vector>

using namespace PulseTestEnv;
using Source = AudioMixer::Source;

namespace {

constexpr int rate = 16000;
constexpr int windowSamples = rate / 4; // 250 ms: a whole number of cycles of every probe tone
constexpr double systemHz = 440;        // played into "spk": computer audio
constexpr double micHz = 1000;          // played into "micsink": the microphone
constexpr double controlHz = 700;       // played by nobody: the noise floor of the path
constexpr double amplitude = 0.3;       // of each tone; two together stay clear of clipping
constexpr double present = 0.2;         // a tone's amplitude that counts as heard
constexpr double absent = 0.003;        // -40 dB below a tone: counts as not there

// The amplitude of an `hz` sine in windows of `windowSamples` (one DFT bin).
class Probe
{
public:
    explicit Probe(double hz)
    {
        for (int i = 0; i < windowSamples; ++i) {
            m_cos[size_t(i)] = std::cos(2 * M_PI * hz * i / rate);
            m_sin[size_t(i)] = std::sin(2 * M_PI * hz * i / rate);
        }
    }

    double amplitude(const float *x) const
    {
        double re = 0, im = 0;
        for (size_t i = 0; i < m_cos.size(); ++i) {
            re += x[i] * m_cos[i];
            im += x[i] * m_sin[i];
        }
        return 2 * std::hypot(re, im) / windowSamples;
    }

private:
    std::vector<double> m_cos = std::vector<double>(windowSamples);
    std::vector<double> m_sin = std::vector<double>(windowSamples);
};

struct Window
{
    double system = 0;
    double mic = 0;
    double control = 0;
};

std::vector<Window> windows(const std::vector<float> &samples)
{
    const Probe system(systemHz), mic(micHz), control(controlHz);
    std::vector<Window> out;
    for (size_t at = 0; at + windowSamples <= samples.size(); at += windowSamples) {
        const float *x = samples.data() + at;
        out.push_back({system.amplitude(x), mic.amplitude(x), control.amplitude(x)});
    }
    return out;
}

// The longest run of windows in which every expected tone is heard: [begin, end).
std::pair<size_t, size_t> longestRun(const std::vector<Window> &ws, bool wantSystem, bool wantMic)
{
    std::pair<size_t, size_t> best{0, 0};
    size_t begin = 0;
    for (size_t i = 0; i <= ws.size(); ++i) {
        const bool heard =
            i < ws.size() && (!wantSystem || ws[i].system > present) && (!wantMic || ws[i].mic > present);
        if (heard)
            continue;
        if (i - begin > best.second - best.first)
            best = {begin, i};
        begin = i + 1;
    }
    return best;
}

std::vector<float> fromPcm16(const QByteArray &pcm)
{
    std::vector<float> out(size_t(pcm.size() / 2));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = float(qFromLittleEndian<qint16>(pcm.constData() + 2 * i)) / 32768.0f;
    return out;
}

// The chunks joined byte for byte (ADTS frames concatenate), decoded as one
// stream: how the whole recording is heard.
AudioFiles::Decoded decodeJoined(const QString &dir, const QStringList &names, const QString &joinedPath)
{
    AudioFiles::Decoded failed;
    QByteArray joined;
    for (const QString &name : names) {
        QFile chunk(QDir(dir).filePath(name));
        if (!chunk.open(QIODevice::ReadOnly)) {
            failed.error = u"cannot read "_qs + name;
            return failed;
        }
        joined += chunk.readAll();
    }
    QFile out(joinedPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(joined) != joined.size()) {
        failed.error = u"cannot write "_qs + joinedPath;
        return failed;
    }
    out.close();
    return AudioFiles::decode(joinedPath);
}

// Signal to error in dB of `got` against `want`, over the length of `want`.
double snrDb(const std::vector<float> &got, const std::vector<float> &want)
{
    if (got.size() < want.size())
        return 0;
    double signal = 0, error = 0;
    for (size_t i = 0; i < want.size(); ++i) {
        signal += double(want[i]) * want[i];
        error += (double(got[i]) - want[i]) * (double(got[i]) - want[i]);
    }
    return 10 * std::log10(signal / std::max(error, 1e-12));
}

QString describe(const Window &w)
{
    return u"440 Hz %1, 1000 Hz %2, 700 Hz %3"_qs.arg(w.system).arg(w.mic).arg(w.control);
}

} // namespace

// The whole capture path against the test daemon: the real PulseAudio sources
// feed the production CaptureSession, which mixes and encodes chunk files that are then
// decoded and searched for the tones played into each device.
class EndToEndRecordingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void init()
    {
        OSTREL_REQUIRE_PULSE();
        restoreLayout();
    }

    void recordsTonesIntoChunks_data()
    {
        QTest::addColumn<int>("source");
        QTest::newRow("both") << int(CaptureSource::both);
        QTest::newRow("mic only: computer audio stays out") << int(CaptureSource::mic);
        QTest::newRow("computer audio only: the mic stays out") << int(CaptureSource::system);
    }

    void recordsTonesIntoChunks()
    {
        QFETCH(int, source);
        const auto captured = CaptureSource(source);
        const bool wantMic = capturesMic(captured);
        const bool wantSystem = capturesSystem(captured);
        const QString dir = QDir(m_dir.path()).filePath(QString::fromLatin1(QTest::currentDataTag()));

        // A source left out of the recording is still listened to on its own,
        // so that its tone's absence from the files means something.
        std::unique_ptr<AudioSource> witness;
        SampleCollector witnessed;
        if (!wantMic || !wantSystem) {
            witness = makePulseSource(wantMic ? Source::system : Source::mic);
            const std::optional<CaptureError> error =
                witness->start([&](const float *mono, qsizetype n, int r) { witnessed.add(mono, n, r); });
            QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
        }

        // The production session: PulseAudio sources and the logind lid (open
        // where there is no system bus).
        CaptureLog log;
        const std::unique_ptr<LogindSignals> logind = LogindSignals::forSystemBus();
        CaptureSession session(&makePulseSource, logind.get());
        session.start(dir, 1000, captured, log.events());
        const auto systemTone =
            play(writeTone(m_dir.path(), u"system.wav"_qs, 48000, 12, amplitude, amplitude, systemHz), u"spk"_qs);
        const auto micTone =
            play(writeTone(m_dir.path(), u"mic.wav"_qs, 48000, 12, amplitude, amplitude, micHz), u"micsink"_qs);

        // Two seconds of the expected tones in the live PCM, across at least two chunks.
        QTRY_VERIFY_WITH_TIMEOUT(log.chunks().size() >= 2, 15'000);
        const auto livePcmHeard = [&] {
            const auto run = longestRun(windows(fromPcm16(log.pcm())), wantSystem, wantMic);
            return run.second - run.first >= 8;
        };
        QTRY_VERIFY_WITH_TIMEOUT(livePcmHeard(), 15'000);
        if (witness)
            QTRY_VERIFY_WITH_TIMEOUT(witnessed.soundRms(500) >= 0, 10'000);
        session.stop();
        QTRY_COMPARE_WITH_TIMEOUT(log.stopped(), 1, 5000);
        if (witness)
            witness->stop();

        QCOMPARE(log.errors(), QStringList());
        QCOMPARE(log.threads(), QStringList{u"notes.capture"_qs});

        // Chunks numbered from 0 without holes; nothing else in the folder.
        const QList<CaptureLog::Chunk> chunks = log.chunks();
        QStringList names;
        qint64 totalMs = 0;
        for (int i = 0; i < chunks.size(); ++i) {
            QCOMPARE(chunks[i].seq, i);
            const QString name = QString::asprintf("%05d.aac", i);
            names << name;
            const QString path = QDir(dir).filePath(name);
            QCOMPARE(QFileInfo(path).size(), chunks[i].bytes);
            const AudioFiles::Decoded d = AudioFiles::decode(path);
            QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
            QCOMPARE(d.sampleRate, rate);
            QCOMPARE(d.channels, 1);
            QVERIFY2(std::abs(d.durationMs() - chunks[i].durationMs) <= 64,
                     qPrintable(u"chunk %1: %2 ms decoded, %3 ms reported"_qs.arg(i).arg(d.durationMs())
                                    .arg(chunks[i].durationMs)));
            totalMs += chunks[i].durationMs;
        }
        QCOMPARE(QDir(dir).entryList(QDir::Files, QDir::Name), names);

        // Everything that went to live text is in the files (plus the encoder's priming frame).
        const qint64 pcmMs = log.pcmBytes() / 2 * 1000 / rate;
        QVERIFY2(totalMs >= pcmMs && totalMs <= pcmMs + 2 * 64, qPrintable(u"%1 vs %2"_qs.arg(totalMs).arg(pcmMs)));

        // The whole recording is exactly the live PCM, delayed by the encoder's
        // priming frame: no frame lost, doubled or reordered at a chunk change.
        const AudioFiles::Decoded joined = decodeJoined(dir, names, dir + u".aac"_qs);
        QVERIFY2(joined.error.isEmpty(), qPrintable(joined.error));
        QVERIFY(qsizetype(joined.samples.size()) >= AacChunkWriter::frameSamples);
        std::vector<float> decoded(joined.samples.begin() + AacChunkWriter::frameSamples, joined.samples.end());
        const std::vector<float> pcm = fromPcm16(log.pcm());
        QVERIFY2(decoded.size() >= pcm.size(),
                 qPrintable(u"%1 samples decoded, %2 sent live"_qs.arg(decoded.size()).arg(pcm.size())));
        const double snr = snrDb(decoded, pcm);
        QVERIFY2(snr > 20, qPrintable(u"%1 dB"_qs.arg(snr)));

        // In the files: the stretch where the expected tones played holds each
        // at its own amplitude, over a clean floor; the tone of a source left
        // out is nowhere.
        const std::vector<Window> ws = windows(decoded);
        const auto [begin, end] = longestRun(ws, wantSystem, wantMic);
        QVERIFY2(end - begin >= 8, qPrintable(u"%1 windows"_qs.arg(end - begin)));
        // The first and last window of the run may straddle a tone's edge.
        for (size_t i = begin + 1; i + 1 < end; ++i) {
            const Window &w = ws[i];
            const bool clean = (!wantSystem || std::fabs(w.system - amplitude) < 0.15 * amplitude)
                && (!wantMic || std::fabs(w.mic - amplitude) < 0.15 * amplitude) && w.control < absent;
            QVERIFY2(clean, qPrintable(u"window %1: "_qs.arg(i) + describe(w)));
        }
        for (size_t i = 0; i < ws.size(); ++i) {
            const Window &w = ws[i];
            QVERIFY2((wantSystem || w.system < absent) && (wantMic || w.mic < absent),
                     qPrintable(u"window %1: "_qs.arg(i) + describe(w)));
        }

        // Levels: a 0.3 sine sits near -13.5 dBFS, 0.775 on the meter; a block
        // of a few samples near a crest can read up to the crest, -10.5 dBFS
        // (0.826). A source left out stays at 0.
        float micPeak = 0, systemPeak = 0;
        for (const auto &[m, s] : log.levels()) {
            micPeak = std::max(micPeak, m);
            systemPeak = std::max(systemPeak, s);
        }
        const auto expectLevel = [](bool wanted, float peak) {
            return wanted ? peak > 0.74f && peak < 0.83f : peak == 0.0f;
        };
        QVERIFY2(expectLevel(wantMic, micPeak), qPrintable(u"mic %1"_qs.arg(micPeak)));
        QVERIFY2(expectLevel(wantSystem, systemPeak), qPrintable(u"system %1"_qs.arg(systemPeak)));
    }
};

OSTREL_TEST(EndToEndRecordingTest)
#include "EndToEndRecordingTest.moc"
