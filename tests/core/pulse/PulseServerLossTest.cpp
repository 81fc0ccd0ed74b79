#include "audio/SystemAudioCapture.h"
#include "support/TestRegistry.h"
#include "support/audio/PulseTestEnv.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

// The sound server itself goes away and comes back. Each case runs a daemon of
// its own (a child process it can kill), so the shared one is left alone.
class PulseServerLossTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QByteArray m_server;
    QProcess m_daemon;

    bool startDaemon()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"XDG_RUNTIME_DIR"_qs, m_dir.path());
        env.insert(u"HOME"_qs, m_dir.path());
        env.remove(u"PULSE_SERVER"_qs);
        m_daemon.setProcessEnvironment(env);
        m_daemon.setStandardOutputFile(QProcess::nullDevice());
        m_daemon.setStandardErrorFile(QProcess::nullDevice());
        m_daemon.start(u"pulseaudio"_qs, {u"-n"_qs, u"-F"_qs, m_dir.filePath(u"loss.pa"_qs), u"--daemonize=no"_qs,
                                          u"--use-pid-file=no"_qs, u"--exit-idle-time=-1"_qs, u"--disallow-exit"_qs});
        if (!m_daemon.waitForStarted())
            return false;
        for (int i = 0; i < 100 && !PulseTestEnv::reachable(); ++i)
            QTest::qWait(50);
        return PulseTestEnv::reachable();
    }

    void killDaemon()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }

private Q_SLOTS:
    void init()
    {
        OSTREL_REQUIRE_PULSE(); // CI's marker that a sound server may be started here
        if (QStandardPaths::findExecutable(u"pulseaudio"_qs).isEmpty())
            QSKIP("no pulseaudio binary");
        QVERIFY(m_dir.isValid());
        QFile script(m_dir.filePath(u"loss.pa"_qs));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("load-module module-native-protocol-unix auth-anonymous=1\n"
                     "load-module module-null-sink sink_name=spk rate=48000\n"
                     "set-default-sink spk\n");
        script.close();
        m_server = qgetenv("PULSE_SERVER");
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath(u"pulse/native"_qs).toUtf8());
        QVERIFY(startDaemon());
    }

    void cleanup()
    {
        if (m_daemon.state() != QProcess::NotRunning)
            killDaemon();
        if (m_server.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_server);
    }

    void reopensWhenTheServerComesBack()
    {
        SystemAudioCapture capture(200);
        std::atomic<int> blocks = 0;
        QVERIFY(!capture.start([&](const float *, qsizetype, int) { ++blocks; }));
        QCOMPARE(capture.deviceName(), u"spk.monitor"_qs);

        killDaemon();
        QTRY_VERIFY_WITH_TIMEOUT(capture.restartAttempts() >= 2, 5000);
        QCOMPARE(capture.deviceName(), QString());

        QVERIFY(startDaemon());
        QTRY_COMPARE_WITH_TIMEOUT(capture.deviceName(), u"spk.monitor"_qs, 10'000);
        QVERIFY(!capture.isRestarting());
        const int before = blocks;
        QTRY_VERIFY_WITH_TIMEOUT(blocks > before, 5000);
        capture.stop();
    }

    // stop() during the wait between attempts ends the series: no attempt and no
    // block after it returns.
    void stopDuringTheSeries()
    {
        SystemAudioCapture capture(50);
        std::atomic<int> blocks = 0;
        QVERIFY(!capture.start([&](const float *, qsizetype, int) { ++blocks; }));
        killDaemon();
        QTRY_VERIFY_WITH_TIMEOUT(capture.restartAttempts() >= 2, 5000);
        capture.stop();
        const int attempts = capture.restartAttempts();
        const int delivered = blocks;
        QVERIFY(startDaemon());
        QTest::qWait(300);
        QCOMPARE(capture.restartAttempts(), attempts);
        QCOMPARE(blocks.load(), delivered);
        QVERIFY(!capture.isRestarting());
    }
};

OSTREL_TEST(PulseServerLossTest)
#include "PulseServerLossTest.moc"
