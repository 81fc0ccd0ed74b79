/*
 * Drives a PulseAudio daemon for tests and measures what comes out of it. Tones are written as WAV
 * files, played by a paplay child process and caught by SampleCollector, which the delivery thread
 * fills and the test reads under a mutex. Changes to the daemon's setup go through the pactl tool,
 * and restoreLayout() puts the defaults back.
 */
#include "support/audio/PulseTestEnv.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <pulse/pulseaudio.h>

#include <cmath>

namespace PulseTestEnv {

bool reachable()
{
    // Only a daemon named explicitly: the tests change defaults and play tones.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        return false;
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "ostrel-test");
    bool ready = false;
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        // Each pass blocks until something happens on the loop, so 2000 limits the passes, not the
        // time.
        for (int i = 0; i < 2000; ++i) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (state == PA_CONTEXT_READY)
                ready = true;
            // A failed or terminated context never becomes ready, so the wait ends early.
            if (ready || !PA_CONTEXT_IS_GOOD(state))
                break;
            pa_mainloop_iterate(loop, 1, nullptr);
        }
        pa_context_disconnect(context);
    }
    pa_context_unref(context);
    pa_mainloop_free(loop);
    return ready;
}

bool required()
{
    return qgetenv("OSTREL_TEST_PULSE") == "1";
}

QByteArray pactl(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    if (!p.waitForFinished(10'000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QByteArray out = p.readAllStandardOutput();
    // Success without output must differ from failure, which is a null array, so an empty but
    // non-null one is returned.
    if (out.isNull())
        out = QByteArray("");
    return out;
}

QString writeTone(const QString &dir, const QString &name, int rate, double seconds, double left, double right,
                  double hz)
{
    const quint32 frames = quint32(rate * seconds);
    QByteArray data;
    data.reserve(int(frames * 4));
    for (quint32 i = 0; i < frames; ++i) {
        const double s = std::sin(2 * M_PI * hz * i / rate);
        // Left then right for each frame, 4 bytes together. Amplitudes above 1 would not fit 16
        // bits.
        for (double amp : {left, right}) {
            const qint16 v = qToLittleEndian(qint16(std::lround(s * amp * 32767)));
            data.append(reinterpret_cast<const char *>(&v), 2);
        }
    }
    QByteArray wav;
    const auto u32 = [&](quint32 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 4); };
    const auto u16 = [&](quint16 v) { v = qToLittleEndian(v); wav.append(reinterpret_cast<const char *>(&v), 2); };
    wav.append("RIFF");
    u32(36 + quint32(data.size()));
    wav.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(quint32(rate));
    u32(quint32(rate) * 4);
    u16(4);
    u16(16);
    wav.append("data");
    u32(quint32(data.size()));
    wav.append(data);

    const QString path = QDir(dir).filePath(name);
    QFile file(path);
    // A short write also counts as failure and gives a null path.
    if (!file.open(QIODevice::WriteOnly) || file.write(wav) != wav.size())
        return {};
    return path;
}

// Returns once the process has started, which may be before any sound arrives; soundRms() skips
// the silence in front.
Player::Player(const QString &file, const QString &sink)
{
    m_process.start(QStringLiteral("paplay"), {QStringLiteral("-d"), sink, file});
    m_process.waitForStarted();
}

Player::~Player()
{
    stop();
}

// A second call returns at once, so the destructor can follow an explicit stop.
void Player::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
}

void restoreLayout()
{
    // The short list separates its columns with tabs, so this matches the whole name and not
    // micsink.monitor. The source is loaded only when absent, and before it is made the default.
    if (!pactl({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sources")})
             .contains("\tmic\t"))
        pactl({QStringLiteral("load-module"), QStringLiteral("module-remap-source"),
               QStringLiteral("source_name=mic"), QStringLiteral("master=micsink.monitor")});
    pactl({QStringLiteral("set-default-sink"), QStringLiteral("spk")});
    pactl({QStringLiteral("set-default-source"), QStringLiteral("mic")});
}

} // namespace PulseTestEnv

void SampleCollector::add(const float *mono, qsizetype frames, int rate)
{
    QMutexLocker lock(&m_mutex);
    m_samples.insert(m_samples.end(), mono, mono + frames);
    m_rate = rate;
    ++m_blocks;
}

// The rate stays as it was; soundRms() still gives -1, as there are no samples.
void SampleCollector::clear()
{
    QMutexLocker lock(&m_mutex);
    m_samples.clear();
    m_blocks = 0;
}

std::vector<float> SampleCollector::samples() const
{
    QMutexLocker lock(&m_mutex);
    return m_samples;
}

int SampleCollector::rate() const
{
    QMutexLocker lock(&m_mutex);
    return m_rate;
}

qsizetype SampleCollector::blocks() const
{
    QMutexLocker lock(&m_mutex);
    return m_blocks;
}

// At 48000 Hz with ms 200 and skipMs 100, sound starting at sample 1000 is measured from 5800 over
// 9600 samples, so 15400 must be there. A steady sine of amplitude 0.5 gives about 0.354. ms must
// be positive, as the sum is divided by the count.
double SampleCollector::soundRms(int ms, int skipMs) const
{
    QMutexLocker lock(&m_mutex);
    if (m_rate <= 0)
        return -1;
    size_t first = 0;
    while (first < m_samples.size() && std::fabs(m_samples[first]) <= 0.001f)
        ++first;
    const size_t begin = first + size_t(qint64(m_rate) * skipMs / 1000);
    const size_t count = size_t(qint64(m_rate) * ms / 1000);
    if (first == m_samples.size() || begin + count > m_samples.size())
        return -1;
    double sum = 0;
    for (size_t i = begin; i < begin + count; ++i)
        sum += double(m_samples[i]) * m_samples[i];
    return std::sqrt(sum / double(count));
}
