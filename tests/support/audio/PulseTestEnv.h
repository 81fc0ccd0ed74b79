#pragma once

#include "support/TestRegistry.h"

#include <QByteArray>
#include <QMutex>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The private PulseAudio daemon of scripts/test (null sink "spk" as default
// sink, null sink "micsink", source "mic" remapped from micsink.monitor as
// default source), reached through PULSE_SERVER.
namespace PulseTestEnv {

// Whether a daemon answers at PULSE_SERVER (unset: no); never spawns one.
bool reachable();
// CI (OSTREL_TEST_PULSE=1) requires the daemon; elsewhere its absence skips.
bool required();

// Runs pactl with an argument list; returns its standard output, or a null
// QByteArray when it fails.
QByteArray pactl(const QStringList &args);

// Writes a 16-bit stereo WAV of a sine (per-channel amplitudes 0..1) and returns its path.
QString writeTone(const QString &dir, const QString &name, int rate, double seconds, double left, double right,
                  double hz = 440);

// A file playing into a sink in the background (paplay); ended with the object.
class Player
{
public:
    Player(const QString &file, const QString &sink);
    ~Player();
    void stop();

private:
    QProcess m_process;
};

inline std::unique_ptr<Player> play(const QString &file, const QString &sink)
{
    return std::make_unique<Player>(file, sink);
}

// Makes sure the standard layout is back: default sink "spk", default source
// "mic", the remap source loaded.
void restoreLayout();

} // namespace PulseTestEnv

// Fails or skips the current test (see PulseTestEnv::required) when no daemon answers.
#define OSTREL_REQUIRE_PULSE()                                                                     \
    do {                                                                                           \
        if (!PulseTestEnv::reachable()) {                                                          \
            if (PulseTestEnv::required())                                                          \
                QFAIL("OSTREL_TEST_PULSE=1 but no PulseAudio daemon answers at PULSE_SERVER");     \
            TestRegistry::markServiceMissing();                                                    \
            QSKIP("no PulseAudio daemon (scripts/test starts one)");                               \
        }                                                                                          \
    } while (false)

// Collects what a capture source delivers, from its delivery thread.
class SampleCollector
{
public:
    void add(const float *mono, qsizetype frames, int rate);
    void clear();
    // Samples collected so far, and the rate of the last block.
    std::vector<float> samples() const;
    int rate() const;
    qsizetype blocks() const;

    // The root mean square of `ms` milliseconds of sound, taken `skipMs` after
    // the first sample louder than 0.001; -1 while that much is not there yet.
    double soundRms(int ms, int skipMs = 100) const;

private:
    mutable QMutex m_mutex;
    std::vector<float> m_samples;
    int m_rate = 0;
    qsizetype m_blocks = 0;
};
