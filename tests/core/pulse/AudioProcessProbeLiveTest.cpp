#include "audio/AudioProcessProbe.h"
#include "support/TestRegistry.h"
#include "support/audio/PulseTestEnv.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using AudioProcessProbe::Proc;
using AudioProcessProbe::State;

namespace {

// A recording client (parec) on `device`, optionally with an application id.
std::unique_ptr<QProcess> record(const QString &device, const QString &appId = {})
{
    auto p = std::make_unique<QProcess>();
    p->setStandardOutputFile(QProcess::nullDevice());
    QStringList args{u"--raw"_qs, u"-d"_qs, device};
    if (!appId.isEmpty())
        args.prepend(u"--property=application.id="_qs + appId);
    p->start(u"parec"_qs, args);
    p->waitForStarted();
    return p;
}

std::optional<Proc> find(const QList<Proc> &procs, qint64 pid)
{
    for (const Proc &p : procs) {
        if (p.pid == pid)
            return p;
    }
    return std::nullopt;
}

void end(QProcess &p)
{
    p.kill();
    p.waitForFinished();
}

} // namespace

class AudioProcessProbeLiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { OSTREL_REQUIRE_PULSE(); }

    void listsRecordingClients()
    {
        const auto recorder = record(u"mic"_qs, u"io.test.Recorder"_qs);
        const auto monitorOnly = record(u"spk.monitor"_qs, u"io.test.Monitor"_qs);
        const auto unnamed = record(u"mic"_qs);
        const QString exe = QFileInfo(QStandardPaths::findExecutable(u"parec"_qs)).canonicalFilePath();
        QVERIFY(!exe.isEmpty());

        QList<Proc> procs;
        QTRY_VERIFY_WITH_TIMEOUT((procs = AudioProcessProbe::processes(), find(procs, recorder->processId())
                                  && find(procs, monitorOnly->processId()) && find(procs, unnamed->processId())),
                                 10'000);

        QCOMPARE(*find(procs, recorder->processId()), (Proc{u"io.test.Recorder"_qs, exe, recorder->processId(), true}));
        QCOMPARE(*find(procs, monitorOnly->processId()),
                 (Proc{u"io.test.Monitor"_qs, exe, monitorOnly->processId(), false}));
        // Without an application id the binary name stands in.
        QCOMPARE(find(procs, unnamed->processId())->bundle, QFileInfo(exe).fileName());
        // The remap source's own stream carries no application: never listed.
        for (const Proc &p : std::as_const(procs))
            QVERIFY(!p.bundle.isEmpty() || !p.path.isEmpty());

        const QSet<QString> capturing = AudioProcessProbe::capturingBundles();
        QVERIFY(capturing.contains(u"io.test.Recorder"_qs));
        QVERIFY(!capturing.contains(u"io.test.Monitor"_qs));
        QCOMPARE(AudioProcessProbe::state(u"io.test.Mon"_qs, std::nullopt), State::idle);
        QCOMPARE(AudioProcessProbe::state(u"io.test.Rec"_qs, std::nullopt), State::capturing);

        end(*recorder);
        end(*unnamed);
        QTRY_COMPARE_WITH_TIMEOUT(AudioProcessProbe::state(u"io.test.Rec"_qs, std::nullopt), State::notRunning, 5000);
        end(*monitorOnly);
    }
};

OSTREL_TEST(AudioProcessProbeLiveTest)
#include "AudioProcessProbeLiveTest.moc"
