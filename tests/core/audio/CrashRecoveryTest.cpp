#include "audio/capture/CaptureSession.h"
#include "store/LocalStore.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "support/audio/FakeAudioSource.h"
#include "text/IsoTime.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <cstdio>

namespace {

const char *const childVariable = "OSTREL_CAPTURE_CRASH_CHILD"; // the store root the child records into
constexpr qint64 killAfterMs = 7000;                             // of recorded audio

// The child: records a tone into a store as the application would (each closed
// chunk appended to meta.json) and prints how much audio went to live text,
// until it is killed. The source runs five times faster than real time.
[[noreturn]] void recordUntilKilled(const QString &root)
{
    LocalStore store(root);
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    store.create(LocalRecording(id, u"meeting"_qs, std::nullopt, u"mic"_qs, isoNow()));
    std::printf("id %s\n", qPrintable(id));
    std::fflush(stdout);

    auto control = std::make_shared<FakeAudioSource::Control>();
    control->speed = 5.0;
    CaptureSession session([control](AudioMixer::Source) { return std::make_unique<FakeAudioSource>(control); });
    std::atomic<qint64> pcmBytes{0};
    CaptureEvents events;
    events.onChunkClosed = [&store, id](int seq, qint64 bytes, qint64 durationMs) {
        store.update(id, [&](LocalRecording &r) { r.chunks.append(LocalChunk{seq, bytes, durationMs, false}); });
    };
    events.onPcm = [&pcmBytes](const QByteArray &pcm) { pcmBytes += pcm.size(); };
    session.start(store.dir(id), 2000, CaptureSource::mic, events);
    for (;;) {
        QThread::msleep(20);
        std::printf("written %lld\n", static_cast<long long>(pcmBytes.load() / 32));
        std::fflush(stdout);
    }
}

} // namespace

class CrashRecoveryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QByteArray root = qgetenv(childVariable);
        if (!root.isEmpty())
            recordUntilKilled(QString::fromLocal8Bit(root));
    }

    // A recording cut off by SIGKILL is repaired at the next start: every chunk
    // file is listed with whole frames, the end time follows from the audio,
    // and at most the last ~3 s (what was not yet forced to disk) are missing.
    void killedRecordingIsRecovered()
    {
        QTemporaryDir root;
        // The child is killed, so what it makes for itself (its private HOME)
        // goes in a folder this test removes.
        QTemporaryDir childTemp;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childVariable), root.path());
        env.insert(u"TMPDIR"_qs, childTemp.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(), {u"-class"_qs, u"CrashRecoveryTest"_qs});
        QVERIFY(child.waitForStarted());

        QString id;
        qint64 written = 0;
        QElapsedTimer waited;
        waited.start();
        while (written < killAfterMs && waited.elapsed() < 30'000) {
            if (!child.canReadLine() && !child.waitForReadyRead(1000))
                continue;
            while (child.canReadLine()) {
                const QString line = QString::fromUtf8(child.readLine()).trimmed();
                if (line.startsWith(u"id "_qs))
                    id = line.mid(3);
                else if (line.startsWith(u"written "_qs))
                    written = line.mid(8).toLongLong();
            }
        }
        child.kill();
        QVERIFY(child.waitForFinished(5000));
        QVERIFY2(written >= killAfterMs, child.readAllStandardError().constData());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        LocalStore store(root.path());
        const std::optional<LocalRecording> before = store.get(id);
        QVERIFY(before);
        QVERIFY(!before->endedAt);
        QVERIFY(QFileInfo::exists(store.chunkFile(id, before->chunks.size()))); // the open chunk, not listed

        store.recoverInterrupted();
        const LocalRecording after = *store.get(id);
        QVERIFY(after.endedAt);
        QVERIFY(after.chunks.size() > before->chunks.size());
        qint64 total = 0;
        for (int i = 0; i < after.chunks.size(); ++i) {
            const LocalChunk &c = after.chunks[i];
            QCOMPARE(c.seq, qint64(i));
            QFile file(store.chunkFile(id, c.seq));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            QCOMPARE(qint64(data.size()), c.bytes);
            QCOMPARE(AudioFiles::adtsFrames(data) * 64, c.durationMs);
            const AudioFiles::Decoded d = AudioFiles::decode(store.chunkFile(id, c.seq));
            QVERIFY(d.error.isEmpty());
            QCOMPARE(d.durationMs(), c.durationMs);
            total += c.durationMs;
        }
        QVERIFY2(total >= written - 3000, qPrintable(u"%1 ms recovered of %2"_qs.arg(total).arg(written)));
        QCOMPARE(parseISO(after.startedAt)->msecsTo(*parseISO(after.endedAt)), total);
    }
};

OSTREL_TEST(CrashRecoveryTest)
#include "CrashRecoveryTest.moc"
