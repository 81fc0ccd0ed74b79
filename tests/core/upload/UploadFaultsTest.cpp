/*
 * Breaks an upload at a chosen step, by a scripted fault or by killing the process during a PUT,
 * then runs it again over the same folder and checks that the server ends up with everything. For
 * the kill, the test starts its own executable as a child. There initTestCase finds the
 * environment variable set by the parent and turns the process into a single engine run that ends
 * before any test function is reached.
 */
#include "UploadRig.h"

#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <unistd.h>

using Step = FakeNotesServer::Step;
using Fault = FakeNotesServer::Fault;

namespace {

const QString offline = u"Couldn't reach the server. Check the server address and your connection."_qs;
// A PUT whose connection breaks gives this text, while an unanswered API request gives the one
// above. The message in a row therefore also tells which kind of request failed.
const QString lost = u"Connection lost. Uploading will resume when you're back online."_qs;
const QString serverFailed = u"The fake failed on purpose."_qs;

// The child process of the kill test: one run over the store its parent prepared,
// against its parent's fake. The parent kills it in the middle of a PUT.
const char *childStoreVariable = "OSTREL_UPLOAD_CHILD_STORE";
const char *childServerVariable = "OSTREL_UPLOAD_CHILD_SERVER";

// Puts together by hand what UploadRig would, since a rig brings its own fake and its own folder.
// The closing _exit ends the process at once, without going back to Qt Test or running static
// destructors.
void runAsChild()
{
    const QString base = qEnvironmentVariable(childServerVariable);
    auto api = std::make_shared<const NotesAPI>([base] { return base; }, std::make_shared<RenewingToken>());
    auto store = std::make_shared<LocalStore>(qEnvironmentVariable(childStoreVariable));
    UploadEngine engine(api, store, [] { return false; }, [](const QString &) { return UploadExtras{}; });
    engine.syncAll(std::nullopt);
    ::_exit(0);
}

} // namespace

// An upload interrupted at any step resumes from meta.json alone (each row makes
// the store and the engine anew between the runs) and ends with the server
// holding every chunk once, byte for byte; what the server already had is not
// sent again.
class UploadFaultsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<UploadRig> rig;

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs initTestCase before init and the test functions, so the child makes no rig
        // and cannot start a further child.
        if (qEnvironmentVariableIsSet(childStoreVariable))
            runAsChild();
    }

    void init()
    {
        Lang::setCurrent(UILang::en);
        rig = std::make_unique<UploadRig>();
        rig->server.setStallMs(4000); // well past the rig's 1 s idle limit for a PUT
    }

    void cleanup()
    {
        rig.reset();
        Lang::setCurrent(UILang::ko);
    }

    void resumesAfterAFault_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("secondChunkPuts"); // PUTs of chunk 1 that reached storage in all

        auto row = [](const char *name, Step step, Fault fault, const QString &message, int puts) {
            QTest::newRow(name) << int(step) << int(fault) << message << puts;
        };
        // A create fault strikes before any chunk is sent, so chunk 1 goes up once, in the second
        // run.
        row("create: dropped before", Step::create, Fault::dropBefore, offline, 1);
        row("create: dropped after", Step::create, Fault::dropAfter, offline, 1);
        row("create: 500", Step::create, Fault::serverError, serverFailed, 1);
        row("upload address: dropped before", Step::uploadUrl, Fault::dropBefore, offline, 1);
        row("upload address: dropped after", Step::uploadUrl, Fault::dropAfter, offline, 1);
        row("upload address: 500", Step::uploadUrl, Fault::serverError, serverFailed, 1);
        row("put: dropped before", Step::put, Fault::dropBefore, lost, 1);
        row("put: cut off mid-body", Step::put, Fault::cutBody, lost, 1);
        // The bytes reached storage but the answer did not reach the client, so the chunk is sent
        // again: 1 + 1 = 2. Where the PUT was dropped before, cut off or refused, nothing was
        // stored the first time and the total is 1.
        row("put: dropped after", Step::put, Fault::dropAfter, lost, 2);
        row("put: past the idle limit", Step::put, Fault::stall, lost, 2);
        row("put: 500", Step::put, Fault::serverError, u"Couldn't upload a chunk to storage (500)."_qs, 1);
        row("put: 403", Step::put, Fault::forbidden, u"Couldn't upload a chunk to storage (403)."_qs, 1);
        // The server never heard the confirmation, so the chunk is PUT again and the total is 2.
        // In the next row the server had taken it in before the connection dropped, and the total
        // stays 1.
        row("done: dropped before", Step::done, Fault::dropBefore, offline, 2);
        row("done: dropped after", Step::done, Fault::dropAfter, offline, 1);
        row("done: 500", Step::done, Fault::serverError, serverFailed, 2);
        // A page in place of the server's answer does not count as a confirmation, so the chunk
        // stays unstored and is sent again.
        row("done: a captive portal's page", Step::done, Fault::portalPage, u"Couldn't read the server response."_qs, 2);
        // All chunks are stored by the time of a completion, so the second run has none to send.
        row("complete: dropped before", Step::complete, Fault::dropBefore, offline, 1);
        row("complete: dropped after", Step::complete, Fault::dropAfter, offline, 1);
        row("complete: 500", Step::complete, Fault::serverError, serverFailed, 1);
    }

    void resumesAfterAFault()
    {
        QFETCH(int, step);
        QFETCH(int, fault);
        QFETCH(QString, message);
        QFETCH(int, secondChunkPuts);
        const auto where = Step(step);
        const bool perChunk = where == Step::uploadUrl || where == Step::put || where == Step::done;
        rig->server.fail(where, Fault(fault), 1, perChunk ? 1 : 0); // at chunk 1 of 0..2
        const QString id = rig->addRecording(3, true, 40'000);

        QCOMPARE(rig->sync(), SyncOutcome::failed(message));
        LocalRecording meta = rig->onDisk(id);
        QCOMPARE(meta.lastError, std::optional(message));
        QVERIFY(!meta.uploaded);
        if (perChunk) {
            QVERIFY(meta.chunks[0].stored);
            // A failed request ends the chunks of this recording for the run: chunk 2 is not tried
            // after chunk 1, whereas a missing chunk file is stepped over.
            QVERIFY(!meta.chunks[1].stored && !meta.chunks[2].stored);
        }
        QCOMPARE(rig->chunkFiles(id), 3);
        QCOMPARE(rig->server.cutConnections(), Fault(fault) == Fault::cutBody ? 1 : 0);

        rig->reopen();
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->serverHoldsAll(id), QString());
        const FakeNotesServer::Recording held = *rig->server.byClientId(id);
        QCOMPARE(held.chunks.value(0).puts, 1);
        QCOMPARE(held.chunks.value(1).puts, secondChunkPuts);
        QCOMPARE(held.chunks.value(2).puts, 1);
        meta = rig->onDisk(id);
        QVERIFY(meta.uploaded);
        QVERIFY(!meta.lastError);
        QCOMPARE(meta.serverId, std::optional(held.id));
        QCOMPARE(rig->chunkFiles(id), 0);
    }

    void resumesAfterTheProcessWasKilled()
    {
        const QString id = rig->addRecording(3, true, 40'000);
        std::atomic<int> puts{0};
        std::atomic<bool> reached{false};
        std::atomic<bool> release{false};
        rig->server.onStep([&](Step step) {
            // The first PUT (chunk 0) passes and the second (chunk 1) is held. PUTs of the
            // parent's later run count from 3 up and pass as well.
            if (step != Step::put || ++puts != 2)
                return;
            reached = true;
            while (!release)
                QThread::msleep(5);
        });

        // The child is killed, so what it makes for itself (its private HOME)
        // goes in a folder this test removes.
        QTemporaryDir childTemp;
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(childStoreVariable), rig->dir.path());
        environment.insert(u"TMPDIR"_qs, childTemp.path());
        environment.insert(QString::fromLatin1(childServerVariable), rig->server.baseURL());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(), {u"-class"_qs, u"UploadFaultsTest"_qs});
        QVERIFY(child.waitForStarted());
        // Waits at most about 2000 × 10 ms = 20 s for the child to reach its second PUT.
        for (int i = 0; i < 2000 && !reached; ++i)
            QThread::msleep(10);
        QVERIFY(reached);
        child.kill();
        QVERIFY(child.waitForFinished());
        // CrashExit shows that the kill ended the child. Had it finished its run first, it would
        // have left through _exit(0) as a normal exit.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        release = true; // the interrupted PUT now lands in storage, unconfirmed

        // The child wrote this mark, and the parent's store does not have it in memory. It is read
        // from disk here, and the reopen below lets the parent's engine see it too.
        QVERIFY(rig->onDisk(id).chunks[0].stored);
        rig->reopen();
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->serverHoldsAll(id), QString());
        QCOMPARE(rig->server.byClientId(id)->chunks.value(0).puts, 1);
        // The count covers both processes: the parent goes on with the server recording that the
        // child created.
        QCOMPARE(rig->server.requests(Step::create), 1);
        QVERIFY(rig->onDisk(id).uploaded);
    }
};

OSTREL_TEST(UploadFaultsTest)
#include "UploadFaultsTest.moc"
