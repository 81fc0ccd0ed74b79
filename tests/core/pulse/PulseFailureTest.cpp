#include "audio/pulse/MicCapture.h"
#include "audio/pulse/SystemAudioCapture.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

// Sound servers that are not there or never answer. No daemon needed: each case
// points PULSE_SERVER somewhere else for its duration.
class PulseFailureTest : public QObject
{
    Q_OBJECT

    QByteArray m_server;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        Lang::setCurrent(UILang::en);
        m_server = qgetenv("PULSE_SERVER");
    }

    void cleanup()
    {
        if (m_server.isNull())
            qunsetenv("PULSE_SERVER");
        else
            qputenv("PULSE_SERVER", m_server);
        Lang::setCurrent(UILang::ko);
    }

    void noServerIsAStartError()
    {
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath(u"nobody"_qs).toUtf8());
        SystemAudioCapture system;
        int calls = 0;
        std::optional<CaptureError> error = system.start([&](const float *, qsizetype, int) { ++calls; });
        QVERIFY(error);
        QVERIFY2(error->message().startsWith(u"Couldn't prepare to capture computer audio (error "_qs), qPrintable(error->message()));
        QVERIFY(error->message().endsWith(u"). Check that the sound server (PulseAudio or PipeWire) is running."_qs));

        MicCapture mic;
        Lang::setCurrent(UILang::ko);
        error = mic.start([&](const float *, qsizetype, int) { ++calls; });
        QVERIFY(error);
        QVERIFY2(error->message().startsWith(u"마이크를 켜지 못했습니다(오류 "_qs), qPrintable(error->message()));
        mic.kick(); // the handler stays set after a failed start: a kick tries again
        QCOMPARE(mic.restartAttempts(), 1);
        mic.stop();
        QCOMPARE(calls, 0);
    }

    // A failed start leaves no series behind; a kick starts one that does not
    // end with the series' attempts but goes on until the recorder is stopped.
    // The kicked microphone's own attempts are the clock: meanwhile the
    // computer audio, which nobody kicked, tries nothing.
    void noServerCountsEachAttemptOnce()
    {
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath(u"nobody"_qs).toUtf8());
        int calls = 0;
        const auto count = [&](const float *, qsizetype, int) { ++calls; };
        SystemAudioCapture system(20);
        MicCapture mic(20);
        QVERIFY(system.start(count));
        QVERIFY(mic.start(count));
        QCOMPARE(mic.restartAttempts(), 0);
        QVERIFY(!mic.isRestarting());

        mic.kick();
        QTRY_VERIFY_WITH_TIMEOUT(mic.restartAttempts() > PulseRecorder::maxAttempts + 10, 10'000);
        QVERIFY(mic.isRestarting());
        QCOMPARE(system.restartAttempts(), 0);
        QVERIFY(!system.isRestarting());
        mic.stop();
        QVERIFY(!mic.isRestarting());
        QCOMPARE(calls, 0);
    }

    // A server that takes the connection and then says nothing must not hold
    // start() (the capture thread) for ever.
    void silentServerTimesOut()
    {
        QLocalServer silent;
        const QString path = m_dir.filePath(u"silent"_qs);
        QVERIFY(silent.listen(path));
        QList<QLocalSocket *> held;
        connect(&silent, &QLocalServer::newConnection, this, [&] { held.append(silent.nextPendingConnection()); });
        qputenv("PULSE_SERVER", "unix:" + path.toUtf8());

        MicCapture mic;
        std::optional<CaptureError> error;
        QElapsedTimer timer;
        timer.start();
        // start() blocks this thread, so the local server cannot accept meanwhile;
        // the connection still waits in its backlog, unanswered.
        error = mic.start([](const float *, qsizetype, int) {});
        QVERIFY(error);
        QVERIFY(timer.elapsed() < 20'000);
        QVERIFY2(error->message().startsWith(u"Couldn't start the mic (error "_qs), qPrintable(error->message()));
    }
};

OSTREL_TEST(PulseFailureTest)
#include "PulseFailureTest.moc"
