/*
 * Runs an upload engine over a temporary store and a stateful fake server, and checks what a run
 * sends, what it leaves on disk and what it returns. A test adds recordings, scripts answers or
 * faults where it needs them, calls sync one or more times, then compares the outcome, the fake's
 * request counts and the record read back from disk. The counts run on from the start of a test,
 * so a figure checked after a second sync includes the first. Recordings are tried in the order
 * they were added, and several tests depend on that to know which one meets a scripted answer.
 */
#include "UploadRig.h"

#include "support/TestRegistry.h"
#include "support/store/AdtsFixture.h"
#include "text/Lang.h"

#include <QJsonArray>
#include <QTest>
#include <QThread>

#include <thread>

using Step = FakeNotesServer::Step;
using Fault = FakeNotesServer::Fault;
using Reply = FakeServer::Reply;

namespace {

// Compared word for word with both the outcome and the record's lastError, so it has to match the
// English message for a request that gets no answer.
const QString offlineText = u"Couldn't reach the server. Check the server address and your connection."_qs;

// Lets a test compare the exact set of keys whatever their order, so an unexpected key fails it as
// surely as a missing one.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

} // namespace

// Qt Test calls init and cleanup around each data row as well as each plain test, so every row
// starts with an empty store and request counts of 0.
class UploadEngineTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<UploadRig> rig;

private Q_SLOTS:
    void init()
    {
        // Messages are compared as English text, so the language is set before the engine can
        // build one.
        Lang::setCurrent(UILang::en);
        rig = std::make_unique<UploadRig>();
    }

    void cleanup()
    {
        rig.reset();
        Lang::setCurrent(UILang::ko);
    }

    void nothingToDo()
    {
        QCOMPARE(rig->sync(), SyncOutcome::done());
        const QString id = rig->addRecording(1);
        // Sets the flag by hand and leaves the chunk file and the unstored chunk as they are. The
        // 0 requests below therefore show that the flag alone makes a run pass over the recording.
        rig->store->update(id, [](LocalRecording &r) { r.uploaded = true; });
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->server.http().requests().size(), 0);
    }

    void recordingInProgressIsCompletedAfterStop()
    {
        const QString id = rig->addRecording(2, false);
        // Passing the id marks the recording as the active one: its closed chunks are sent and
        // confirmed, but the completion is held back and the run still counts as done.
        QCOMPARE(rig->sync(id), SyncOutcome::done());
        QCOMPARE(rig->server.requests(Step::create), 1);
        QCOMPARE(rig->server.requests(Step::done), 2);
        QCOMPARE(rig->server.requests(Step::complete), 0);
        LocalRecording meta = rig->onDisk(id);
        QCOMPARE(meta.serverId, std::optional(rig->server.byClientId(id)->id));
        QVERIFY(meta.chunks[0].stored && meta.chunks[1].stored);
        QVERIFY(!meta.uploaded);

        // Still recording: a chunk closes, then it stops.
        rig->addChunk(id);
        QCOMPARE(rig->sync(id), SyncOutcome::done());
        QCOMPARE(rig->server.requests(Step::complete), 0);
        rig->end(id);
        // The recording now has an end time and is no longer passed as active. Its third chunk
        // went up in the run before, so this run has just the completion to send.
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->server.requests(Step::create), 1);
        // Three addresses for three chunks over three runs: a chunk already confirmed is not asked
        // for again.
        QCOMPARE(rig->server.requests(Step::uploadUrl), 3);
        QCOMPARE(rig->server.requests(Step::complete), 1);
        QCOMPARE(rig->serverHoldsAll(id), QString());
        const QJsonObject completion = rig->server.byClientId(id)->completedWith;
        QCOMPARE(completion.value(u"chunk_count"_qs).toInteger(), 3);
        QCOMPARE(completion.value(u"ended_at"_qs).toString(), *rig->store->get(id)->endedAt);

        meta = rig->onDisk(id);
        QVERIFY(meta.uploaded);
        QVERIFY(!meta.lastError);
        QCOMPARE(rig->chunkFiles(id), 0);
        QCOMPARE(rig->sync(), SyncOutcome::done()); // an uploaded recording is never looked at again
        // 1 create + 3 upload addresses + 3 PUTs + 3 confirmations + 1 completion = 11, so the
        // last run sent nothing.
        QCOMPARE(rig->server.http().requests().size(), 11);
    }

    // The kept column says whether both the folder and the record survive the run. The
    // deleteStatus column is the fake's answer to the DELETE, with 0 for the rows in which no
    // request may go out at all.
    void recordingWithoutChunks_data()
    {
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QString>("serverId");
        QTest::addColumn<int>("deleteStatus");
        QTest::addColumn<bool>("kept");

        QTest::newRow("in progress") << true << false << QString() << 0 << true;
        // Being active outweighs the end time: an empty recording that is still in use keeps its
        // folder.
        QTest::newRow("active after an end time") << true << true << QString() << 0 << true;
        QTest::newRow("not ended") << false << false << QString() << 0 << true;
        QTest::newRow("ended, never on the server") << false << true << QString() << 0 << false;
        QTest::newRow("ended, on the server") << false << true << u"srv/1"_qs << 204 << false;
        // A failed DELETE neither keeps the local folder nor turns the outcome into a failure.
        QTest::newRow("ended, delete fails") << false << true << u"srv/1"_qs << 500 << false;
    }

    void recordingWithoutChunks()
    {
        QFETCH(bool, active);
        QFETCH(bool, ended);
        QFETCH(QString, serverId);
        QFETCH(int, deleteStatus);
        QFETCH(bool, kept);
        const QString id = rig->addRecording(0, ended);
        if (!serverId.isEmpty())
            rig->store->update(id, [&](LocalRecording &r) { r.serverId = serverId; });
        rig->server.http().reply("DELETE", u"/v1/recordings/{id}"_qs, Reply::error(deleteStatus, u"x"_qs));

        QCOMPARE(rig->sync(active ? std::optional(id) : std::nullopt), SyncOutcome::done());
        QCOMPARE(QDir(rig->dir.filePath(id)).exists(), kept);
        QCOMPARE(rig->store->get(id).has_value(), kept);
        const QList<FakeServer::Request> seen = rig->server.http().requests();
        QCOMPARE(seen.size(), deleteStatus ? 1 : 0);
        // The id srv/1 has to travel as a single path segment, so its slash is escaped as %2F.
        // Sent as it stands, it would split into two segments and address another path.
        if (deleteStatus)
            QCOMPARE(seen.first().path, u"/v1/recordings/srv%2F1"_qs);
    }

    // An ended recording that lists no chunks is discarded only when no chunk file in
    // its folder holds a whole frame. Audio that recovery has not listed yet (it does
    // at the next launch) keeps the folder. Garbage and part of a frame are no audio.
    void neverDiscardsUnlistedAudio_data()
    {
        QTest::addColumn<QString>("layout"); // 00000.aac, then 00001.aac when given
        QTest::addColumn<QString>("message");

        QTest::newRow("whole frames in the first") << u"audio"_qs << u"Couldn't read chunk file #1 on this computer."_qs;
        // The search for audio may not end at the first absent file: 00000.aac is missing here and
        // the frames are in 00001.aac. Messages count chunks from 1, so seq 1 is reported as #2.
        QTest::newRow("first missing, second whole") << u"missing audio"_qs
                                                     << u"Couldn't read chunk file #2 on this computer."_qs;
        QTest::newRow("only chunk has no frames") << u"garbage"_qs << QString();
        QTest::newRow("only chunk is part of a frame") << u"partial"_qs << QString();
        QTest::newRow("only chunk is empty") << u"empty"_qs << QString();
        QTest::newRow("first is a folder") << u"folder"_qs << QString();
    }

    // A row without a message expects the recording to be discarded and the run to end well. A row
    // with one expects the folder to stay and the message to come back on each run.
    void neverDiscardsUnlistedAudio()
    {
        QFETCH(QString, layout);
        QFETCH(QString, message);
        const QString id = rig->addRecording(0, true);
        // The position of a word is the seq of its chunk file: "missing audio" leaves seq 0 absent
        // and writes five frames to seq 1.
        const QStringList files = layout.split(u' ');
        for (int seq = 0; seq < files.size(); ++seq) {
            const QString path = rig->store->chunkFile(id, seq);
            const QString &kind = files.at(seq);
            if (kind == u"folder"_qs)
                QVERIFY(QDir().mkpath(path));
            else if (kind != u"missing"_qs)
                QVERIFY(AdtsFixture::write(path, kind == u"audio"_qs     ? AdtsFixture::run(5)
                                                 : kind == u"garbage"_qs ? QByteArray(900, 'g')
                                                 : kind == u"partial"_qs ? AdtsFixture::frame(300).left(100)
                                                                         : QByteArray("")));
        }
        // Added second, so it is tried after the recording under test and shows that the run goes
        // on past it.
        const QString other = rig->addRecording(1);

        const SyncOutcome outcome = rig->sync();
        QCOMPARE(rig->serverHoldsAll(other), QString()); // the others go on
        if (message.isEmpty()) {
            QCOMPARE(outcome, SyncOutcome::done());
            QVERIFY(!QDir(rig->dir.filePath(id)).exists());
            return;
        }
        QCOMPARE(outcome, SyncOutcome::failed(message));
        QCOMPARE(rig->onDisk(id).lastError, std::optional(message));
        // The failure comes before the create, so the server holds nothing for this recording.
        QCOMPARE(rig->server.byClientId(id), std::nullopt);
        QCOMPARE(rig->sync(), SyncOutcome::failed(message));
        QVERIFY(QDir(rig->dir.filePath(id)).exists());
    }

    void createCarriesTitleAndExtrasWhenNotEmpty()
    {
        const QString plain = rig->addRecording(1);
        const QString named = rig->addRecording(1);
        // An empty title counts as no title, just as the empty context in the extras below counts
        // as no context.
        rig->store->update(plain, [](LocalRecording &r) { r.title = u""_qs; });
        rig->store->update(named, [](LocalRecording &r) { r.title = u"주간 회의"_qs; });
        rig->extras.insert(plain, UploadExtras{std::nullopt, u""_qs});
        rig->extras.insert(named, UploadExtras{u"Work"_qs, u"Budget"_qs});
        QCOMPARE(rig->sync(), SyncOutcome::done());

        const QJsonObject bare = rig->server.byClientId(plain)->created;
        // These three keys are sent for every recording here. A title, folder or context sent as
        // an empty string or as null would add a key and fail the comparison.
        QCOMPARE(sortedKeys(bare), (QStringList{u"client_id"_qs, u"kind"_qs, u"started_at"_qs}));
        QCOMPARE(bare.value(u"started_at"_qs).toString(), rig->store->get(plain)->startedAt);
        const QJsonObject full = rig->server.byClientId(named)->created;
        QCOMPARE(full.value(u"title"_qs).toString(), u"주간 회의"_qs);
        QCOMPARE(full.value(u"folder"_qs).toString(), u"Work"_qs);
        QCOMPARE(full.value(u"context"_qs).toString(), u"Budget"_qs);
    }

    // The damage is done to seq 1, which the messages call #2. A file of 0 bytes is reported like
    // a missing one, while a folder under the file's name is reported as unreadable.
    void unusableChunkFileStopsOnlyItsRecording_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("korean");
        QTest::newRow("missing") << u"missing"_qs << u"Couldn't find chunk file #2 on this computer."_qs
                                 << u"이 컴퓨터에서 조각 2번 파일을 찾지 못했습니다."_qs;
        QTest::newRow("empty") << u"empty"_qs << u"Couldn't find chunk file #2 on this computer."_qs
                               << u"이 컴퓨터에서 조각 2번 파일을 찾지 못했습니다."_qs;
        QTest::newRow("unreadable") << u"folder"_qs << u"Couldn't read chunk file #2 on this computer."_qs
                                    << u"이 컴퓨터에서 조각 2번 파일을 읽지 못했습니다."_qs;
    }

    void unusableChunkFileStopsOnlyItsRecording()
    {
        QFETCH(QString, damage);
        QFETCH(QString, english);
        QFETCH(QString, korean);
        const QString id = rig->addRecording(3);
        const QString later = rig->addRecording(2);
        const QString path = rig->store->chunkFile(id, 1);
        // The good file goes first in each row. The "empty" row then creates a file of 0 bytes in
        // its place, and the "folder" row needs the name free for a directory.
        QFile::remove(path);
        if (damage == u"empty"_qs)
            QFile(path).open(QIODevice::WriteOnly);
        if (damage == u"folder"_qs)
            QDir().mkpath(path);

        QCOMPARE(rig->sync(), SyncOutcome::failed(english));
        const FakeNotesServer::Recording held = *rig->server.byClientId(id);
        QCOMPARE(held.chunks.keys(), (QList<qint64>{0, 2})); // the chunk after it still goes
        // With seq 1 still unstored the recording is not completed, even though the chunks on both
        // sides of it arrived.
        QCOMPARE(held.completions, 0);
        const LocalRecording meta = rig->onDisk(id);
        QVERIFY(meta.chunks[0].stored && !meta.chunks[1].stored && meta.chunks[2].stored);
        QCOMPARE(meta.lastError, std::optional(english));
        QCOMPARE(rig->serverHoldsAll(later), QString());

        // The message is built again at each failure in the language set at that moment, so the
        // second run reports the same fault in Korean.
        Lang::setCurrent(UILang::ko);
        QCOMPARE(rig->sync(), SyncOutcome::failed(korean));
        // Seq 0 and 2 of this recording and the two chunks of the later one make 4, all from the
        // first run. The second run skips the stored chunks and finds the bad file before it asks
        // for an address.
        QCOMPARE(rig->server.requests(Step::uploadUrl), 4); // nothing sent again for chunk 1
    }

    void alreadyCompletedCountsAsSent()
    {
        const QString id = rig->addRecording(2, false);
        // A single queued answer: the first confirmation uses it up and the second gets the fake's
        // normal reply. The recording is active and not ended, so no completion takes part.
        rig->server.http().enqueue("POST", u"/v1/recordings/{id}/chunks/{seq}/done"_qs,
                                   Reply::error(409, u"already_completed"_qs, u"Held."_qs));
        QCOMPARE(rig->sync(id), SyncOutcome::done());
        const LocalRecording meta = rig->onDisk(id);
        // A 409 with this code is taken as a confirmation. The chunk is marked stored, no error is
        // recorded, and 2 PUTs for 2 chunks show that nothing was repeated.
        QVERIFY(meta.chunks[0].stored && meta.chunks[1].stored);
        QCOMPARE(rig->server.requests(Step::put), 2);
        QVERIFY(!meta.lastError);
    }

    void missingChunksAreSentAgainOncePerPass_data()
    {
        QTest::addColumn<bool>("loseEveryTime");
        QTest::newRow("repaired") << false;
        QTest::newRow("lost again") << true;
    }

    void missingChunksAreSentAgainOncePerPass()
    {
        QFETCH(bool, loseEveryTime);
        const QString id = rig->addRecording(3);
        std::atomic<int> completions{0};
        rig->server.onStep([&](Step step) {
            // The counter moves for completions alone, because || stops at its first true operand.
            // In the "repaired" row the first completion reads 0 and loses two chunks, and the
            // second reads 1 and returns. In the other row each completion loses them.
            if (step != Step::complete || (completions++ > 0 && !loseEveryTime))
                return;
            const QString serverId = rig->server.byClientId(id)->id;
            rig->server.loseChunk(serverId, 0);
            rig->server.loseChunk(serverId, 2);
        });

        const SyncOutcome outcome = rig->sync();
        QCOMPARE(rig->server.requests(Step::complete), 2);
        // 3 first uploads plus seq 0 and 2 once more make 5. Seq 1 was not lost and keeps its
        // single PUT.
        QCOMPARE(rig->server.requests(Step::uploadUrl), 5);
        const FakeNotesServer::Recording held = *rig->server.byClientId(id);
        QCOMPARE(held.chunks.value(1).puts, 1);
        if (!loseEveryTime) {
            QCOMPARE(outcome, SyncOutcome::done());
            QCOMPARE(rig->serverHoldsAll(id), QString());
            QVERIFY(rig->onDisk(id).uploaded);
            return;
        }
        // One repair per pass is the limit: when the second completion still finds gaps, the pass
        // fails. Without a limit, a server that loses chunks each time would keep the run going
        // forever.
        QCOMPARE(outcome, SyncOutcome::failed(u"Chunks are missing."_qs));
        const LocalRecording meta = rig->onDisk(id);
        QCOMPARE(meta.lastError, std::optional(u"Chunks are missing."_qs));
        QVERIFY(!meta.uploaded);
        // The re-sent chunks were confirmed; the next pass's completion finds out again.
        QVERIFY(meta.chunks[0].stored && meta.chunks[1].stored && meta.chunks[2].stored);
        QCOMPARE(rig->sync(), SyncOutcome::failed(u"Chunks are missing."_qs));
        QCOMPARE(rig->server.requests(Step::complete), 4);
        // The next pass starts with all three chunks marked stored. Completion 3 reports the gaps,
        // two chunks go again (5 + 2 = 7), and completion 4 ends the pass.
        QCOMPARE(rig->server.requests(Step::uploadUrl), 7);
    }

    void notSafeToDeleteWaitsForTheNextRun()
    {
        rig->server.setSafeToDelete(false);
        const QString id = rig->addRecording(2);
        // A completion that does not clear the audio for deletion is no error: the run is done,
        // yet uploaded stays false and both files stay, so the next run asks again.
        QCOMPARE(rig->sync(), SyncOutcome::done());
        LocalRecording meta = rig->onDisk(id);
        QVERIFY(!meta.uploaded);
        QVERIFY(meta.chunks[0].stored && meta.chunks[1].stored);
        QCOMPARE(rig->chunkFiles(id), 2);

        rig->server.setSafeToDelete(true);
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->server.requests(Step::uploadUrl), 2); // only the completion again
        QCOMPARE(rig->server.requests(Step::complete), 2);
        QVERIFY(rig->onDisk(id).uploaded);
    }

    void keepAudioKeepsTheFiles()
    {
        rig->keepAudio = true;
        const QString id = rig->addRecording(2);
        QCOMPARE(rig->sync(), SyncOutcome::done());
        // The flag is set whether or not the files are kept, so audio left on disk does not lead
        // to a second upload.
        QVERIFY(rig->onDisk(id).uploaded);
        QCOMPARE(rig->chunkFiles(id), 2);
    }

    // A chunk file that could not be deleted after the upload is deleted by the next run.
    void owedDeletionIsFinishedByTheNextRun()
    {
        std::atomic<int> refusals{1};
        LocalStore::Options options;
        options.removeFile = [&refusals](const QString &path) {
            // fetch_sub returns the value before the subtraction. The first removal reads 1 and is
            // refused, the second reads 0 and goes through, and so do later ones. Of two files,
            // one is left.
            return refusals.fetch_sub(1) > 0 ? false : QFile::remove(path);
        };
        rig->store = std::make_shared<LocalStore>(rig->dir.path(), options);
        // The engine holds its own pointer to the store, so it is built again to work on the one
        // with the refusing removeFile.
        rig->makeEngine();
        const QString id = rig->addRecording(2);
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QVERIFY(rig->onDisk(id).uploaded);
        QCOMPARE(rig->chunkFiles(id), 1);
        // This flag carries the unfinished deletion over to the next run. The recording already
        // counts as uploaded and would otherwise be passed over, leaving the file behind.
        QVERIFY(rig->onDisk(id).audioToDelete);

        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->chunkFiles(id), 0);
        QVERIFY(!rig->onDisk(id).audioToDelete);
        QCOMPARE(rig->server.requests(Step::complete), 1); // nothing sent again
    }

    void aFailureDoesNotStopTheOthers()
    {
        const QString first = rig->addRecording(1);
        const QString second = rig->addRecording(1);
        // The first create meets the fault, which belongs to the recording added first. The run
        // goes on to the second but still returns the failure.
        rig->server.fail(Step::create, Fault::dropBefore);
        QCOMPARE(rig->sync(), SyncOutcome::failed(offlineText));
        QCOMPARE(rig->onDisk(first).lastError, std::optional(offlineText));
        QCOMPARE(rig->serverHoldsAll(second), QString());
        QVERIFY(rig->onDisk(second).uploaded);

        QCOMPARE(rig->sync(), SyncOutcome::done());
        QVERIFY(rig->onDisk(first).uploaded);
        // A later success clears the message that the failed run had left.
        QVERIFY(!rig->onDisk(first).lastError);
    }

    void consentAndSignInStopTheRun_data()
    {
        QTest::addColumn<QList<int>>("statuses"); // answers to the creates, in order
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("firstFailed");
        QTest::newRow("consent") << QList<int>{403} << u"consent_required"_qs
                                 << int(SyncOutcome::Kind::needsConsent) << false;
        // A refused token is renewed and the request tried once more, so one create can use up two
        // 401 answers. The 500 goes to the first recording and both 401s go to the second.
        QTest::newRow("server error, then signed out")
            << QList<int>{500, 401, 401} << u"unauthorized"_qs << int(SyncOutcome::Kind::needsLogin) << true;
    }

    void consentAndSignInStopTheRun()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(QString, code);
        QFETCH(int, outcome);
        QFETCH(bool, firstFailed);
        const QString first = rig->addRecording(1);
        const QString second = rig->addRecording(1);
        const QString third = rig->addRecording(1);
        for (int status : statuses)
            rig->server.http().enqueue("POST", u"/v1/recordings"_qs,
                                       Reply::error(status, status == 500 ? u"boom"_qs : code, u"No."_qs));
        QCOMPARE(int(rig->sync().kind), outcome);
        // A server error belongs to its recording and is written there. Missing consent or a lost
        // sign-in applies to all recordings, so it ends the run and leaves lastError alone.
        QCOMPARE(rig->onDisk(first).lastError.has_value(), firstFailed);
        QVERIFY(!rig->onDisk(second).lastError);
        QCOMPARE(rig->server.byClientId(third), std::nullopt); // later recordings are not tried
        // Each queued answer is used and no create follows: 1 in the consent row, and 3 in the
        // other, one for the first recording and two for the second.
        QCOMPARE(rig->server.http().count("POST", u"/v1/recordings"_qs), statuses.size());
    }

    void cancelledRunKeepsTheLastError()
    {
        const QString id = rig->addRecording(2);
        rig->store->update(id, [](LocalRecording &r) { r.lastError = u"earlier"_qs; });
        std::atomic<bool> reached{false};
        std::atomic<bool> release{false};
        // Holds the fake at the address request until release is set, so the cancel arrives while
        // the engine is waiting for an answer.
        rig->server.onStep([&](Step step) {
            if (step != Step::uploadUrl)
                return;
            reached = true;
            while (!release)
                QThread::msleep(5);
        });
        std::optional<SyncOutcome> outcome;
        std::thread caller([&] { outcome = rig->sync(); });
        while (!reached)
            QThread::msleep(5);
        rig->engine->cancel();
        // Joined before release is set: the fake is still holding its answer, so the run can end
        // only because cancel breaks off the wait. The join also makes it valid to read outcome,
        // which the other thread writes.
        caller.join();
        release = true;
        QCOMPARE(*outcome, SyncOutcome::failed(u"Stopped."_qs));
        // Being stopped is not a fault of the recording, so the earlier message is not
        // overwritten.
        QCOMPARE(rig->onDisk(id).lastError, std::optional(u"earlier"_qs));

        QCOMPARE(rig->sync(), SyncOutcome::done()); // only that run was stopped
        QVERIFY(rig->onDisk(id).uploaded);
    }

    void completionCarriesTheMarks()
    {
        const QString id = rig->addRecording(1);
        rig->store->update(id, [](LocalRecording &r) {
            // The three marks differ in their text: none, empty and filled. Without a text the key
            // is left out, but an empty text is sent as an empty string, unlike an empty title in
            // the create.
            r.marks = {LocalMark{u"bookmark"_qs, 1500, std::nullopt}, LocalMark{u"memo"_qs, 2500, u""_qs},
                       LocalMark{u"memo"_qs, 9000, u"예산 확인"_qs}};
        });
        QCOMPARE(rig->sync(), SyncOutcome::done());
        const QJsonArray expected{
            QJsonObject{{u"kind"_qs, u"bookmark"_qs}, {u"at_ms"_qs, 1500}},
            QJsonObject{{u"kind"_qs, u"memo"_qs}, {u"at_ms"_qs, 2500}, {u"text"_qs, u""_qs}},
            QJsonObject{{u"kind"_qs, u"memo"_qs}, {u"at_ms"_qs, 9000}, {u"text"_qs, u"예산 확인"_qs}}};
        // QJsonArray compares element by element, so the marks must also arrive in their stored
        // order.
        QCOMPARE(rig->server.byClientId(id)->completedWith.value(u"marks"_qs).toArray(), expected);
    }
};

OSTREL_TEST(UploadEngineTest)
#include "UploadEngineTest.moc"
