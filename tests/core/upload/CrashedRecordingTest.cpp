#include "UploadRig.h"

#include "store/Adts.h"

#include "support/TestRegistry.h"
#include "support/store/AdtsFixture.h"
#include "text/Lang.h"

#include <QTest>

using Step = FakeNotesServer::Step;

namespace {

// How a chunk file was left: "audio" (whole frames, `cut` adds a frame the crash
// cut off), "partial" (less than one frame), "garbage", "empty", "missing".
QByteArray content(const QString &kind, int index)
{
    if (kind == u"audio"_qs)
        return AdtsFixture::run(40, unsigned(index + 1));
    if (kind == u"cut"_qs)
        return AdtsFixture::run(25, unsigned(index + 1)) + AdtsFixture::frame(300).left(120);
    if (kind == u"partial"_qs)
        return AdtsFixture::frame(300).left(90);
    if (kind == u"garbage"_qs)
        return AdtsFixture::garbage(3000, unsigned(index + 1));
    return QByteArray(""); // empty
}

qint64 framesIn(const QString &kind)
{
    return kind == u"audio"_qs ? 40 : kind == u"cut"_qs ? 25 : 0;
}

} // namespace

// A recording left behind by a crash, in every state a crash or a lost file can
// leave its folder in, goes through recovery at the next launch and then through
// the upload: whatever audio it holds reaches the server and the recording
// completes; a recording without any audio is discarded. It never fails on every
// run for ever.
class CrashedRecordingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<UploadRig> rig;

    // A record as the crash left it, its chunk files written as `files` say.
    QString leave(const QStringList &files, bool ended, const QList<qint64> &listed)
    {
        const QString id = rig->addRecording(0, false);
        for (int seq = 0; seq < files.size(); ++seq) {
            const QString &kind = files.at(seq);
            if (kind == u"missing"_qs)
                continue;
            const QByteArray bytes = content(kind, seq);
            AdtsFixture::write(rig->store->chunkFile(id, seq), bytes);
            if (framesIn(kind) > 0)
                rig->written[id][seq] = kind == u"cut"_qs ? bytes.left(adtsWholeBytes(bytes)) : bytes;
        }
        rig->store->update(id, [&](LocalRecording &r) {
            for (qint64 seq : listed) {
                const QByteArray bytes = rig->written[id].value(seq);
                r.chunks.append({seq, bytes.size(), framesIn(files.at(seq)) * 64, false});
            }
            if (ended)
                r.endedAt = isoNow(parseISO(r.startedAt)->addSecs(60));
        });
        return id;
    }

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

    void recoveredThenUploaded_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QList<qint64>>("listed");    // in meta.json before the launch
        QTest::addColumn<QList<qint64>>("withAudio"); // what the server must hold with audio

        const QString audio = u"audio"_qs, cut = u"cut"_qs, partial = u"partial"_qs, garbage = u"garbage"_qs,
                      empty = u"empty"_qs, missing = u"missing"_qs;
        auto row = [](const char *name, const QStringList &files, bool ended, const QList<qint64> &listed,
                      const QList<qint64> &withAudio) {
            QTest::newRow(name) << files << ended << listed << withAudio;
        };
        // Nothing in the folder is audio: the recording is empty and goes.
        row("crash inside the first frame", {partial}, false, {}, {});
        row("ended, first file holds part of a frame", {partial}, true, {}, {});
        row("ended, first file is garbage", {garbage}, true, {}, {});
        // Audio that meta.json does not list.
        row("crash in the first chunk", {cut}, false, {}, {0});
        row("ended, no chunk listed, whole first file", {audio}, true, {}, {0});
        row("ended, last chunk not listed", {audio, audio, cut}, true, {0, 1}, {0, 1, 2});
        // Damage or a lost file before audio.
        row("damaged first file before a whole one", {garbage, audio}, false, {}, {1});
        row("first frame cut before a whole file", {partial, cut}, false, {}, {1});
        row("as an earlier launch left it: [1] listed", {garbage, audio}, true, {1}, {1});
        row("empty file between two", {audio, empty, audio}, false, {}, {0, 2});
        row("missing file between two", {audio, missing, cut}, false, {}, {0, 2});
        row("first file missing", {missing, audio}, true, {}, {1});
        row("damage after the last audio", {audio, garbage, partial}, false, {}, {0});
    }

    void recoveredThenUploaded()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, ended);
        QFETCH(QList<qint64>, listed);
        QFETCH(QList<qint64>, withAudio);
        const QString id = leave(files, ended, listed);
        const QString other = rig->addRecording(2);

        rig->reopen(); // the next launch
        rig->store->recoverInterrupted();
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->serverHoldsAll(other), QString());

        if (withAudio.isEmpty()) {
            QCOMPARE(rig->server.byClientId(id), std::nullopt);
            QVERIFY(!rig->store->get(id));
            QVERIFY(!QFileInfo::exists(rig->dir.filePath(id)));
            return;
        }
        const std::optional<FakeNotesServer::Recording> held = rig->server.byClientId(id);
        QVERIFY(held);
        QCOMPARE(held->completions, 1);
        const qint64 count = held->completedWith.value(u"chunk_count"_qs).toInteger();
        QCOMPARE(count, withAudio.last() + 1);
        // Every number up to the last with audio is confirmed once: with the audio, or
        // empty where the file held none.
        for (qint64 seq = 0; seq < count; ++seq) {
            const FakeNotesServer::Chunk chunk = held->chunks.value(seq);
            QCOMPARE(chunk.confirmations, 1);
            QCOMPARE(chunk.bytes, rig->written[id].value(seq));
            QCOMPARE(chunk.durationMs, withAudio.contains(seq) ? framesIn(files.at(seq)) * 64 : 0);
        }
        const LocalRecording meta = rig->onDisk(id);
        QVERIFY(meta.uploaded);
        QVERIFY(!meta.lastError);
        // Listed files go with the upload; files without audio after the last chunk
        // were never listed and stay.
        int unlisted = 0;
        for (int seq = int(count); seq < files.size(); ++seq)
            unlisted += files.at(seq) == u"missing"_qs ? 0 : 1;
        QCOMPARE(rig->chunkFiles(id), unlisted);
    }

    // A listed chunk whose file went missing or empty does not hold up the chunks
    // after it; the error names it, and the recording is not completed without it.
    void lostListedFileDoesNotStopTheOthers_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("english");
        QTest::newRow("missing") << u"missing"_qs << u"Couldn't find chunk file #2 on this computer."_qs;
        QTest::newRow("empty") << u"empty"_qs << u"Couldn't find chunk file #2 on this computer."_qs;
        QTest::newRow("unreadable") << u"folder"_qs << u"Couldn't read chunk file #2 on this computer."_qs;
    }

    void lostListedFileDoesNotStopTheOthers()
    {
        QFETCH(QString, damage);
        QFETCH(QString, english);
        const QString id = rig->addRecording(4);
        const QString path = rig->store->chunkFile(id, 1);
        QFile::remove(path);
        if (damage == u"empty"_qs)
            AdtsFixture::write(path, QByteArray(""));
        if (damage == u"folder"_qs)
            QDir().mkpath(path);

        QCOMPARE(rig->sync(), SyncOutcome::failed(english));
        const FakeNotesServer::Recording held = *rig->server.byClientId(id);
        QCOMPARE(held.chunks.keys(), (QList<qint64>{0, 2, 3}));
        QCOMPARE(held.completions, 0);
        const LocalRecording meta = rig->onDisk(id);
        QVERIFY(meta.chunks[0].stored && !meta.chunks[1].stored && meta.chunks[2].stored && meta.chunks[3].stored);
        QCOMPARE(meta.lastError, std::optional(english));

        // Put back, the file is sent and the recording completes.
        QDir(path).removeRecursively();
        AdtsFixture::write(path, rig->written[id].value(1));
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->serverHoldsAll(id), QString());
        QCOMPARE(rig->server.requests(Step::put), 4);
    }

    // The writer reports the chunk open at stop even when it holds nothing yet.
    void emptyLastChunkFromTheWriterCompletes()
    {
        const QString id = rig->addRecording(2, false);
        AdtsFixture::write(rig->store->chunkFile(id, 2), QByteArray(""));
        rig->store->update(id, [](LocalRecording &r) { r.chunks.append({2, 0, 0, false}); });
        rig->written[id][2] = QByteArray("");
        rig->end(id);
        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->serverHoldsAll(id), QString());
        QCOMPARE(rig->server.byClientId(id)->completedWith.value(u"chunk_count"_qs).toInteger(), 3);
        QVERIFY(rig->onDisk(id).uploaded);
    }

    // A recording whose meta.json is damaged or gone is rebuilt from its folder's
    // name and its chunk files at the next launch: listed as waiting with a word
    // on what happened, uploaded whole and once, the damaged file kept beside it.
    void damagedRecordIsRebuilt_data()
    {
        QTest::addColumn<QByteArray>("meta"); // what is left of meta.json; "-" for none
        QTest::newRow("truncated") << QByteArray("{\n    \"chunks\": [\n        {\n            \"bytes\": 30");
        QTest::newRow("garbage") << AdtsFixture::garbage(700, 5);
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("missing") << QByteArray("-");
    }

    void damagedRecordIsRebuilt()
    {
        QFETCH(QByteArray, meta);
        const QString id = leave({u"audio"_qs, u"audio"_qs, u"cut"_qs}, false, {});
        const QString metaPath = rig->store->dir(id) + u"/meta.json"_qs;
        rig->close();
        QFile::remove(metaPath);
        if (meta != "-")
            QVERIFY(AdtsFixture::write(metaPath, meta));

        rig->reopen();
        rig->store->recoverInterrupted(); // as every launch does
        const std::optional<LocalRecording> rebuilt = rig->store->get(id);
        QVERIFY(rebuilt);
        QVERIFY(!rebuilt->uploaded && rebuilt->endedAt);
        QCOMPARE(rebuilt->chunks.size(), 3);
        QVERIFY(rebuilt->lastError && rebuilt->lastError->contains(u"rebuilt from its audio files"_qs));
        if (meta != "-")
            QCOMPARE(AdtsFixture::read(metaPath + u".damaged"_qs), meta);
        else
            QVERIFY(!QFileInfo::exists(metaPath + u".damaged"_qs));

        QCOMPARE(rig->sync(), SyncOutcome::done());
        QCOMPARE(rig->serverHoldsAll(id), QString());
        QVERIFY(rig->onDisk(id).uploaded);
        if (meta != "-")
            QCOMPARE(AdtsFixture::read(metaPath + u".damaged"_qs), meta);
    }
};

OSTREL_TEST(CrashedRecordingTest)
#include "CrashedRecordingTest.moc"
