#include "UploadRig.h"

#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>
#include <QThread>

#include <random>
#include <thread>

using Step = FakeNotesServer::Step;
using Fault = FakeNotesServer::Fault;

namespace {

// Blocks the fake's handler of one step at its n-th request until opened.
struct Gate
{
    std::atomic<int> seen{0};
    std::atomic<bool> reached{false};
    std::atomic<bool> open{false};

    void arm(FakeNotesServer &server, Step gated, int nth = 1)
    {
        server.onStep([this, gated, nth](Step step) {
            if (step != gated || ++seen != nth)
                return;
            reached = true;
            while (!open)
                QThread::msleep(2);
        });
    }

    bool waitReached() const
    {
        for (int i = 0; i < 2000 && !reached; ++i)
            QThread::msleep(5);
        return reached;
    }
};

bool waitForCallers(const UploadEngine &engine, int count)
{
    for (int i = 0; i < 2000 && engine.waitingCalls() < count; ++i)
        QThread::msleep(5);
    return engine.waitingCalls() == count;
}

} // namespace

// One run at a time: calls made during a run wait and share exactly one more run.
class UploadRunsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<UploadRig> rig;

private Q_SLOTS:
    void init()
    {
        Lang::setCurrent(UILang::en);
        rig = std::make_unique<UploadRig>();
    }

    void cleanup()
    {
        rig.reset();
        Lang::setCurrent(UILang::ko);
    }

    // The chunk-closed sync is still creating the server recording when the short
    // recording stops: the stop's sync must not create it a second time.
    void stopDuringTheChunkSyncCreatesOnce()
    {
        const QString id = rig->addRecording(1, false);
        Gate gate;
        gate.arm(rig->server, Step::create);
        std::optional<SyncOutcome> chunkSync;
        std::optional<SyncOutcome> stopSync;
        std::thread closed([&] { chunkSync = rig->sync(id); });
        if (!gate.waitReached()) {
            gate.open = true;
            closed.join();
            QFAIL("the chunk sync never reached the server");
        }

        rig->end(id);
        std::thread stopped([&] { stopSync = rig->sync(std::nullopt); });
        const bool queued = waitForCallers(*rig->engine, 1);
        gate.open = true;
        closed.join();
        stopped.join();
        QVERIFY(queued);

        QCOMPARE(*chunkSync, SyncOutcome::done());
        QCOMPARE(*stopSync, SyncOutcome::done());
        QCOMPARE(rig->server.http().count("POST", u"/v1/recordings"_qs), 1);
        QCOMPARE(rig->server.requests(Step::put), 1);
        QCOMPARE(rig->server.requests(Step::complete), 1);
        QCOMPARE(rig->serverHoldsAll(id), QString());
        QVERIFY(rig->onDisk(id).uploaded);
    }

    void callsDuringARunShareOneMoreRun()
    {
        rig->server.setSafeToDelete(false); // every run sends one completion
        rig->addRecording(1);
        QCOMPARE(rig->sync(), SyncOutcome::done());
        Gate gate;
        gate.arm(rig->server, Step::complete);

        std::optional<SyncOutcome> first;
        std::thread running([&] { first = rig->sync(); });
        if (!gate.waitReached()) {
            gate.open = true;
            running.join();
            QFAIL("the first run never reached its completion");
        }
        rig->server.fail(Step::complete, Fault::serverError, 1, 1); // after the gated one: tells the next run apart
        std::vector<std::optional<SyncOutcome>> later(3);
        std::vector<std::thread> callers;
        for (auto &outcome : later)
            callers.emplace_back([&outcome, this] { outcome = rig->sync(); });
        const bool queued = waitForCallers(*rig->engine, 3);
        gate.open = true;
        running.join();
        for (std::thread &caller : callers)
            caller.join();
        QVERIFY(queued);

        QCOMPARE(*first, SyncOutcome::done());
        for (const auto &outcome : later)
            QCOMPARE(*outcome, SyncOutcome::failed(u"The fake failed on purpose."_qs));
        QCOMPARE(rig->server.requests(Step::complete), 3); // the first run, the gated one, one more
        QCOMPARE(rig->engine->waitingCalls(), 0);
        QCOMPARE(rig->sync(), SyncOutcome::done()); // later calls run as usual
    }

    // Callers on four threads sync at random moments while a recording grows chunk by
    // chunk and stops, and a second one follows. Runs never overlap, so no chunk is
    // ever sent twice and every recording is created once.
    void randomCallersNeverOverlap()
    {
        std::mt19937 seeds(20240305);
        const QString first = rig->addRecording(0, false);
        std::atomic<bool> recording{true};
        std::atomic<bool> finished{false};
        QString second;

        std::thread recorder([&, seed = seeds()] {
            std::mt19937 random(seed);
            for (int i = 0; i < 12; ++i) {
                rig->addChunk(first, 2000 + i);
                std::this_thread::sleep_for(std::chrono::milliseconds(random() % 15));
            }
            rig->end(first);
            recording = false;
            second = rig->addRecording(4);
            finished = true;
        });
        std::vector<std::thread> callers;
        for (int c = 0; c < 4; ++c) {
            callers.emplace_back([&, seed = seeds()] {
                std::mt19937 random(seed);
                while (!finished) {
                    rig->sync(recording ? std::optional(first) : std::nullopt);
                    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 10));
                }
            });
        }
        recorder.join();
        for (std::thread &caller : callers)
            caller.join();
        QCOMPARE(rig->sync(), SyncOutcome::done());

        for (const QString &id : {first, second}) {
            QCOMPARE(rig->serverHoldsAll(id), QString());
            const FakeNotesServer::Recording held = *rig->server.byClientId(id);
            for (const FakeNotesServer::Chunk &chunk : held.chunks)
                QCOMPARE(chunk.puts, 1);
            QVERIFY(rig->onDisk(id).uploaded);
        }
        QCOMPARE(rig->server.http().count("POST", u"/v1/recordings"_qs), 2);
    }
};

OSTREL_TEST(UploadRunsTest)
#include "UploadRunsTest.moc"
