/*
 * Tests how damaged or unfinished recordings are put right, from single audio frames up to a whole
 * store. The first tests cover the scan that counts whole ADTS frames in a buffer and the repair
 * that reduces a chunk file to its audio. The later ones write chunk files and a meta.json, open a
 * LocalStore on them, call recoverInterrupted() and compare the record and the files with what is
 * expected. A frame counts as 64 ms, so expected lengths and end times follow from the number of
 * frames.
 */
#include "store/Adts.h"
#include "store/ChunkFiles.h"
#include "store/LocalStore.h"
#include "support/TestRegistry.h"
#include "support/store/AdtsFixture.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace AdtsFixture;

namespace {

const QString idA = u"0b6f2a4e-54f1-4c47-9d0c-3c1f4a9e2b7d"_qs;
const QString idB = u"7d3c2b1a-0000-4fff-8aaa-123456789abc"_qs;

LocalRecording open(const QString &id, const QString &startedAt = u"2024-03-05T07:08:09.123Z"_qs)
{
    return LocalRecording(id, u"meeting"_qs, std::nullopt, u"both"_qs, startedAt);
}

// Replaces the 13-bit frame length of an ADTS header, which is spread over three bytes: 2 bits in
// byte 3, 8 in byte 4 and 3 in byte 5. For 6 these parts are 0, 0 and 6, which makes byte 5 0xDF.
// The header is passed by value, so the caller's frame keeps its length.
QByteArray withLength(QByteArray header, int length)
{
    // The upper six bits belong to other header fields and are kept. A length above 8191 would
    // spill into them.
    header[3] = char((header[3] & 0xFC) | (length >> 11));
    header[4] = char((length >> 3) & 0xFF);
    header[5] = char(((length & 7) << 5) | 0x1F);
    return header;
}

} // namespace

class RecoveryTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    QString m_root;

    // A store holding `record`, with the given chunk files written first.
    std::unique_ptr<LocalStore> storeWith(const LocalRecording &record, const QList<QByteArray> &files)
    {
        const QString folder = m_root + u'/' + record.clientId;
        QDir().mkpath(folder);
        for (int seq = 0; seq < files.size(); ++seq) {
            // A null QByteArray means that the number has no file, while QByteArray("") writes an
            // empty one. Tests rely on this difference.
            if (!files.at(seq).isNull())
                write(folder + u'/' + ChunkFiles::fileName(seq), files.at(seq));
        }
        // Has to be on disk before the next line, because the constructor reads the folders.
        write(folder + u"/meta.json"_qs, *record.encode());
        return std::make_unique<LocalStore>(m_root);
    }

private Q_SLOTS:
    void init()
    {
        m_root = m_tmp.path() + u"/root"_qs;
        QDir(m_root).removeRecursively();
    }

    // The scan starts at the first byte and stops at the first thing that is not a whole frame.
    // Both results cover only what came before that point.
    void scan_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<qint64>("bytes");
        QTest::newRow("empty") << QByteArray() << 0ll << 0ll;
        QTest::newRow("six bytes of a header") << frame(100).left(6) << 0ll << 0ll;
        QTest::newRow("one bare header") << frame(7) << 1ll << 7ll;
        QTest::newRow("three frames then no sync word")
            << frames({100, 120, 110}) + QByteArray(50, 'x') << 3ll << 330ll;
        // 150 bytes hold the first frame of 100 and only 50 of the next one's 120, so the count
        // stops at 100.
        QTest::newRow("last frame cut off") << frames({100, 120}).left(150) << 1ll << 100ll;
        // A length under 7 cannot even cover the header. The good frame behind it is not counted,
        // because the scan does not search for a new start.
        QTest::newRow("length field below 7 ends the scan")
            << frames({100}) + withLength(frame(100), 6) + frames({100}) << 1ll << 100ll;
        // Taken at its word, a length of 0 would keep the scan at the same byte for ever.
        QTest::newRow("length field 0 ends the scan") << withLength(frame(7), 0) << 0ll << 0ll;
        QByteArray mpeg2 = frame(50);
        // 0xF9 still has its upper four bits set, which complete the sync bits begun by the byte
        // before. The total is 50 + 60 = 110 bytes.
        mpeg2[1] = char(0xF9); // only the 12 sync bits are tested
        QTest::newRow("any header after the sync bits") << mpeg2 + frame(60) << 2ll << 110ll;
        QByteArray noSync = frame(50);
        noSync[1] = char(0xEF);
        QTest::newRow("second byte below 0xF0") << noSync << 0ll << 0ll;
        QTest::newRow("largest frame length") << frame(8191) << 1ll << 8191ll;
    }

    void scan()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, frames);
        QFETCH(qint64, bytes);
        QCOMPARE(adtsScan(data), (AdtsScan{frames, bytes}));
        QCOMPARE(adtsFrameCount(data), frames);
        QCOMPARE(adtsWholeBytes(data), bytes);
    }

    // Unlike the scan, the repair goes on after damage: it joins the runs of frames it finds and
    // drops what lies between them. A file in which it finds none keeps its bytes and is reported
    // as noFrames.
    void repair_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("after"); // the file afterwards, and what is listed
        QTest::addColumn<qint64>("frames");
        const QByteArray audio = run(20, 1);
        const QByteArray more = run(15, 2);
        const int repaired = int(ChunkRepair::Outcome::repaired);
        const int noFrames = int(ChunkRepair::Outcome::noFrames);
        QTest::newRow("clean") << audio << repaired << audio << 20ll;
        QTest::newRow("cut mid-frame") << audio + frame(300).left(150) << repaired << audio << 20ll;
        QTest::newRow("cut mid-header") << audio + frame(300).left(4) << repaired << audio << 20ll;
        QTest::newRow("garbage appended") << audio + garbage(1000) << repaired << audio << 20ll;
        QTest::newRow("unwritten page at the end") << audio + QByteArray(4096, 0) << repaired << audio << 20ll;
        QTest::newRow("three frames then 50 bytes")
            << frames({100, 120, 110}) + QByteArray(50, 'x') << repaired << frames({100, 120, 110}) << 3ll;
        // The frame of 60 bytes has a proper header, but zeros follow it instead of another frame,
        // so it is dropped. Counted, it would make 21 frames.
        QTest::newRow("stray frame header in the damage is not audio")
            << audio + QByteArray(64, 0) + frame(60) + QByteArray(300, 0) << repaired << audio << 20ll;
        // Truncating at the damage would throw away the audio after it.
        QTest::newRow("unwritten page in the middle")
            << audio + QByteArray(4096, 0) + more << repaired << audio + more << 35ll;
        QTest::newRow("garbage at the start") << garbage(500) + more << repaired << more << 15ll;
        QTest::newRow("zero-length") << QByteArray("") << noFrames << QByteArray("") << 0ll;
        QTest::newRow("only garbage") << garbage(5000, 3) << noFrames << garbage(5000, 3) << 0ll;
        QTest::newRow("less than one frame") << frame(300).left(200) << noFrames << frame(300).left(200) << 0ll;
    }

    void repair()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, outcome);
        QFETCH(QByteArray, after);
        QFETCH(qint64, frames);
        const QString path = m_tmp.path() + u"/00000.aac"_qs;
        QVERIFY(write(path, content));
        const ChunkRepair result = repairChunkFile(path);
        QCOMPARE(int(result.outcome), outcome);
        QCOMPARE(result.frames, frames);
        QCOMPARE(read(path), after);
        if (result.outcome == ChunkRepair::Outcome::repaired)
            QCOMPARE(result.bytes, qint64(after.size()));
        // Also shows that the repair leaves no second file behind, such as a temporary copy.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::Files), QStringList{u"00000.aac"_qs});
    }

    // Far larger than any chunk: mapped rather than read (a sparse file, so cheap to make).
    void repairOfAHugeFile()
    {
        const QString path = m_tmp.path() + u"/00000.aac"_qs;
        const QByteArray audio = run(50, 8);
        QVERIFY(write(path, audio));
        QVERIFY(QFile(path).resize(80 * 1024 * 1024));
        const ChunkRepair result = repairChunkFile(path);
        QCOMPARE(int(result.outcome), int(ChunkRepair::Outcome::repaired));
        QCOMPARE(result.frames, 50);
        QCOMPARE(read(path), audio);
    }

    void repairOfAMissingFile()
    {
        QCOMPARE(int(repairChunkFile(m_tmp.path() + u"/none.aac"_qs).outcome),
                 int(ChunkRepair::Outcome::unreadable));
    }

    void recoversAnInterruptedRecording()
    {
        const QByteArray first = run(9375, 4);    // a full 10-minute chunk
        const QByteArray second = run(100, 5);
        auto store = storeWith(open(idA), {first, second + frame(300).left(123)});
        store->recoverInterrupted();

        const LocalRecording r = *store->get(idA);
        const QList<LocalChunk> expected{{0, first.size(), 600'000, false},
                                         {1, second.size(), 6'400, false}};
        QCOMPARE(r.chunks, expected);
        // The lengths are 9375 × 64 = 600 000 ms and 100 × 64 = 6 400 ms. Together they put the
        // end 10 min 6.4 s after 07:08:09.123.
        QCOMPARE(*r.endedAt, u"2024-03-05T07:18:15.523Z"_qs);
        QCOMPARE(read(store->chunkFile(idA, 1)), second);
        QVERIFY(*LocalStore(m_root).get(idA) == r); // written through
    }

    // Damaged, empty and missing files before audio keep their numbers, listed as
    // chunks without audio; after the last audio they are not listed.
    void numbersWithoutAudioAreListedEmpty()
    {
        const QByteArray a = run(10, 1), c = run(12, 3), d = run(5, 4);
        // By number: 0 audio, 1 garbage, 2 empty, 3 missing, 4 audio, 5 audio with a damaged end,
        // 6 less than one frame, 7 missing, 8 garbage. The last audio is in 5, so the list ends
        // there.
        auto store = storeWith(open(idA), {a, garbage(40000, 9), QByteArray(""), QByteArray(), c, d + garbage(77),
                                           frame(200).left(50), QByteArray(), garbage(10)});
        store->recoverInterrupted();
        const LocalRecording after = *store->get(idA);
        const QList<LocalChunk> expected{{0, a.size(), 640, false}, {1, 0, 0, false}, {2, 0, 0, false},
                                         {3, 0, 0, false},          {4, c.size(), 768, false},
                                         {5, d.size(), 320, false}};
        QCOMPARE(after.chunks, expected);
        QCOMPARE(read(store->chunkFile(idA, 1)), garbage(40000, 9)); // no audio: left as it is
        QCOMPARE(read(store->chunkFile(idA, 5)), d);
        QCOMPARE(read(store->chunkFile(idA, 6)), frame(200).left(50));
        // 10 + 12 + 5 frames at 64 ms make 1 728 ms, and 9.123 + 1.728 = 10.851 s.
        QCOMPARE(*after.endedAt, u"2024-03-05T07:08:10.851Z"_qs); // 27 frames
    }

    // A gap in the listed numbers is filled the same way.
    void gapsInTheListAreFilled()
    {
        LocalRecording r = open(idA);
        r.endedAt = u"2024-03-05T08:00:00.000Z"_qs;
        r.chunks = {{1, 500, 640, true}};
        const QByteArray damaged = garbage(300);
        auto store = storeWith(r, {damaged, run(10, 2)});
        store->recoverInterrupted();
        const LocalRecording after = *store->get(idA);
        QCOMPARE(after.chunks, (QList<LocalChunk>{{0, 0, 0, false}, {1, 500, 640, true}}));
        QCOMPARE(after.endedAt, r.endedAt);
        QCOMPARE(read(store->chunkFile(idA, 0)), damaged);
    }

    // A file named beyond any real recording is not looked at.
    void strayNumbersAreIgnored()
    {
        auto store = storeWith(open(idA), {run(3, 1)});
        write(store->dir(idA) + u"/100000.aac"_qs, run(3, 2));
        write(store->dir(idA) + u"/000001.aac"_qs, run(3, 2)); // not a name the writer makes
        store->recoverInterrupted();
        QCOMPARE(store->get(idA)->chunks.size(), 1);
    }

    // An ended record whose last chunks were never listed (the process ended between
    // closing a chunk and listing it) gets them listed; its end time stays.
    void endedRecordGetsItsUnlistedChunks()
    {
        LocalRecording r = open(idA);
        r.endedAt = u"2024-03-05T08:00:00.000Z"_qs;
        const QByteArray cut = run(4, 1) + frame(100).left(9);
        auto store = storeWith(r, {cut});
        store->recoverInterrupted();
        // The 9 bytes of the cut frame are not part of the size, and four frames last 4 × 64 = 256
        // ms.
        QCOMPARE(store->get(idA)->chunks, (QList<LocalChunk>{{0, cut.size() - 9, 256, false}}));
        QCOMPARE(store->get(idA)->endedAt, r.endedAt);
        QCOMPARE(read(store->chunkFile(idA, 0)), cut.left(cut.size() - 9));
        QVERIFY(*LocalStore(m_root).get(idA) == *store->get(idA));
    }

    void listedChunksAreLeftAsTheyAre()
    {
        LocalRecording r = open(idA);
        // The size and length do not match the file written for number 1, so measuring it again
        // would be noticed. Number 0 has a file but no entry and is the one to be added.
        r.chunks = {{1, 999, 12'345, true}};
        const QByteArray changed = run(3, 1) + garbage(10); // differs from its entry
        auto store = storeWith(r, {run(2, 2), changed});
        store->recoverInterrupted();
        const LocalRecording after = *store->get(idA);
        QCOMPARE(after.chunks.size(), 2);
        QCOMPARE(after.chunks.at(0).seq, 0); // sorted by seq
        QCOMPARE(after.chunks.at(1), (LocalChunk{1, 999, 12'345, true}));
        QCOMPARE(read(store->chunkFile(idA, 1)), changed);
        // The listed length is used as it stands, so the end lies 12 473 ms after the start: 9.123
        // + 12.473 = 21.596 s.
        QCOMPARE(*after.endedAt, u"2024-03-05T07:08:21.596Z"_qs); // 12 345 + 2 × 64 ms
    }

    void recordsLeftAlone_data()
    {
        QTest::addColumn<QString>("why");
        QTest::newRow("ended, nothing unlisted") << u"ended"_qs;
        QTest::newRow("uploaded") << u"uploaded"_qs;
        QTest::newRow("skipped") << u"skipped"_qs;
    }

    void recordsLeftAlone()
    {
        QFETCH(QString, why);
        LocalRecording r = open(idA);
        // Cut inside a frame. In the uploaded and skipped rows it is also unlisted and the record
        // is open, so recovery would have work to do if the flag or the skipped id did not hold it
        // back.
        const QByteArray cut = run(4, 1) + frame(100).left(9);
        if (why == u"ended") {
            r.endedAt = u"2024-03-05T08:00:00.000Z"_qs;
            r.chunks = {{0, 5, 64, false}}; // listed, though the file differs
        }
        if (why == u"uploaded")
            r.uploaded = true;
        auto store = storeWith(r, {cut});
        const QByteArray meta = read(store->dir(idA) + u"/meta.json"_qs);
        store->recoverInterrupted(why == u"skipped" ? std::optional(idA) : std::nullopt);
        QVERIFY(*store->get(idA) == r);
        QCOMPARE(read(store->dir(idA) + u"/meta.json"_qs), meta);
        QCOMPARE(read(store->chunkFile(idA, 0)), cut);
    }

    void endTimes_data()
    {
        QTest::addColumn<QString>("startedAt");
        QTest::addColumn<QString>("endedAt");
        // Whatever form the start has, the end is written in UTC with three decimals: 16:08:09.5
        // at +09:00 becomes 07:08:09.500Z.
        QTest::newRow("no fractional seconds") << u"2024-03-05T07:08:09Z"_qs << u"2024-03-05T07:08:09.000Z"_qs;
        QTest::newRow("offset becomes UTC") << u"2024-03-05T16:08:09.5+09:00"_qs << u"2024-03-05T07:08:09.500Z"_qs;
    }

    // An open record without chunk files ends where it started.
    void endTimes()
    {
        QFETCH(QString, startedAt);
        QFETCH(QString, endedAt);
        auto store = storeWith(open(idA, startedAt), {});
        store->recoverInterrupted();
        QCOMPARE(*store->get(idA)->endedAt, endedAt);
        QVERIFY(store->get(idA)->chunks.isEmpty());
    }

    void unreadableStartUsesTheClock()
    {
        // This start is not a date, so no end can be worked out from it. The end becomes the
        // current time plus 2 × 64 = 128 ms of audio, and the clock read before and after the call
        // gives the limits to check against.
        auto store = storeWith(open(idA, u"yesterday"_qs), {run(2, 1)});
        const QDateTime before = QDateTime::currentDateTimeUtc();
        store->recoverInterrupted();
        const QDateTime end = QDateTime::fromString(*store->get(idA)->endedAt, Qt::ISODateWithMs);
        QVERIFY(end >= before.addMSecs(128 - 1)); // written with whole milliseconds
        QVERIFY(end <= QDateTime::currentDateTimeUtc().addMSecs(128));
    }

    void secondRunChangesNothing()
    {
        auto store = storeWith(open(idA), {run(3, 1) + garbage(20)});
        store->recoverInterrupted();
        const LocalRecording once = *store->get(idA);
        const QByteArray meta = read(store->dir(idA) + u"/meta.json"_qs);
        // A new store makes the second run start from what the first one wrote. The record now has
        // an end time and its chunk is listed, which leaves nothing to do.
        LocalStore again(m_root);
        again.recoverInterrupted();
        QVERIFY(*again.get(idA) == once);
        QCOMPARE(read(store->dir(idA) + u"/meta.json"_qs), meta); // not even rewritten
    }

    void everyOpenRecordIsRepaired()
    {
        {
            const QString folder = m_root + u'/' + idB;
            QDir().mkpath(folder);
            write(folder + u"/meta.json"_qs, *open(idB, u"2024-01-01T00:00:00.000Z"_qs).encode());
            write(folder + u"/00000.aac"_qs, run(1, 1));
        }
        auto store = storeWith(open(idA), {run(2, 1)});
        store->recoverInterrupted();
        // Two frames add 128 ms to .123 and give .251; idB's single frame adds 64 ms.
        QCOMPARE(*store->get(idA)->endedAt, u"2024-03-05T07:08:09.251Z"_qs);
        QCOMPARE(*store->get(idB)->endedAt, u"2024-01-01T00:00:00.064Z"_qs);
    }
};

OSTREL_TEST(RecoveryTest)
#include "RecoveryTest.moc"
