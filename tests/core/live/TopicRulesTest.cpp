/*
 * Checks how a transcript is cut into topic blocks and script paragraphs, how finished live
 * sections become topics, and how topic summaries are kept on disk. The cutting rules are table
 * driven: a data function builds segment lists with exact times and lengths on either side of a
 * threshold, and the test of the same name compares the result. The cache tests each work in their
 * own temporary folder and go through save, load and move, looking at the files directly where the
 * name or the format matters.
 */
#include "live/TopicRules.h"
#include "live/TopicsCache.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

// A test data column needs a meta type, and the segment lists are passed through such columns.
Q_DECLARE_METATYPE(QList<Segment>)

namespace {

// Segments given as (start, end, text); idx counts from 0, one speaker.
struct SegmentsBuilder
{
    QList<Segment> list;
    std::optional<QString> speaker = u"A"_qs;

    SegmentsBuilder &add(qint64 start, qint64 end, const QString &text)
    {
        // The list size before the append is the index, so segments are numbered 0, 1, 2 in the
        // order they are added.
        list.append(Segment(list.size(), speaker, start, end, text));
        return *this;
    }
    // Applies to the segments added after it and stays until changed; nullopt stands for a segment
    // without a speaker.
    SegmentsBuilder &by(std::optional<QString> s)
    {
        speaker = std::move(s);
        return *this;
    }
};

// Filler of exactly n characters with no sentence end in it, so a row decides alone where a
// sentence closes.
QString ko(int n) { return QString(n, u'가'); }

// Reduces each block to its times and text length, which keeps the expected rows short; blockText
// checks the wording itself.
QStringList describe(const QList<TopicRules::Block> &blocks)
{
    QStringList out;
    for (const TopicRules::Block &b : blocks)
        out.append(u"%1-%2 %3"_qs.arg(b.startMs).arg(b.endMs).arg(b.text.size()));
    return out;
}

// The times are fixed at 10 and 20, so expected topics can repeat them.
LiveSection section(const QString &id, SummaryState state, const QString &title, const QStringList &bullets)
{
    LiveSection s;
    s.id = id;
    s.startMs = 10;
    s.endMs = 20;
    s.summaryState = state;
    s.title = title;
    s.bullets = bullets;
    return s;
}

} // namespace

class TopicRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Blocks described as "start-end length-of-text".
    void blockCuts_data()
    {
        QTest::addColumn<QList<Segment>>("segments");
        QTest::addColumn<QStringList>("blocks");

        QTest::newRow("none") << QList<Segment>{} << QStringList{};
        // Two texts of 1000 characters plus the joining space give 2001. Length alone closes
        // nothing: the span is 1 ms short of 120000, so even more than 1600 characters stay
        // together.
        QTest::newRow("119999 ms with 2000 chars stays one block")
            << SegmentsBuilder().add(0, 60'000, ko(998) + u"다."_qs).add(60'000, 119'999, ko(998) + u"다."_qs).list
            << QStringList{u"0-119999 2001"_qs};
        // At 120000 ms the text has no sentence end, so the block takes the next segment: 400 + 1
        // + 3 = 404. The rest, 300 + 1 + 300 = 601, is long enough to stand alone.
        QTest::newRow("reached without a sentence end waits for one")
            << SegmentsBuilder()
                   .add(0, 120'000, ko(400))
                   .add(120'000, 121'000, u"했다."_qs)
                   .add(121'000, 122'000, ko(300))
                   .add(122'000, 123'000, ko(300))
                   .list
            << QStringList{u"0-121000 404"_qs, u"121000-123000 601"_qs};
        // 1000 + 1 + 598 = 1599 is one short of the limit, so the block stays open. The next
        // segment makes it 1599 + 1 + 1 = 1601 and closes it without a sentence end.
        QTest::newRow("1600 chars close without a sentence end")
            << SegmentsBuilder()
                   .add(0, 120'000, ko(1000))
                   .add(120'000, 121'000, ko(598))
                   .add(121'000, 122'000, u"x"_qs)
                   .add(122'000, 123'000, ko(300))
                   .list
            << QStringList{u"0-122000 1601"_qs, u"122000-123000 300"_qs};
        // The first block closes at 400 characters, but a last block under 200 is joined to the
        // one before: 400 + 1 + 199 = 600, with the end moved to 126000.
        QTest::newRow("tail of 199 chars merges")
            << SegmentsBuilder().add(0, 120'000, ko(398) + u"다."_qs).add(125'000, 126'000, ko(199)).list
            << QStringList{u"0-126000 600"_qs};
        QTest::newRow("tail of 200 chars stands")
            << SegmentsBuilder().add(0, 120'000, ko(398) + u"다."_qs).add(125'000, 126'000, ko(200)).list
            << QStringList{u"0-120000 400"_qs, u"125000-126000 200"_qs};
        // Two characters are far below the 200 a tail needs, but there is no earlier block to
        // merge into.
        QTest::newRow("short transcript is one block")
            << SegmentsBuilder().add(5, 10, u"hi"_qs).list << QStringList{u"5-10 2"_qs};
        // The length 3 is "a", one space and "b". The end stays at 30, although blank segments
        // reach to 900 and 99000.
        QTest::newRow("blank segments neither add a space nor move the end")
            << SegmentsBuilder().add(5, 10, u"a"_qs).add(10, 900, u" \n"_qs).add(20, 30, u"b"_qs).add(40, 99'000, u""_qs).list
            << QStringList{u"5-30 3"_qs};
    }

    void blockCuts()
    {
        QFETCH(QList<Segment>, segments);
        QFETCH(QStringList, blocks);
        QCOMPARE(describe(TopicRules::blocks(segments)), blocks);
    }

    void blockText()
    {
        // Each segment is trimmed before joining, so the outer spaces vanish and a single space
        // separates the two.
        const auto blocks = TopicRules::blocks(SegmentsBuilder().add(0, 1, u" 안녕 "_qs).add(1, 2, u"하세요."_qs).list);
        QCOMPARE(blocks, (QList<TopicRules::Block>{{0, 2, u"안녕 하세요."_qs}}));
    }

    void topicsFromLive()
    {
        LiveUi ui;
        QVERIFY(!TopicRules::fromLive(ui));
        // None of these may yield a topic: three are not done, and the fourth is done but has
        // neither title nor bullets. With nothing left the result is no summary at all, not an
        // empty one.
        ui.sections = {section(u"s-1"_qs, SummaryState::generating, u"t"_qs, {}),
                       section(u"s-2"_qs, SummaryState::failed, u"t"_qs, {}),
                       section(u"s-3"_qs, SummaryState::none, u"t"_qs, {}),
                       section(u"s-4"_qs, SummaryState::done, QString(), {})};
        QVERIFY(!TopicRules::fromLive(ui));
        // Either a title or a bullet is enough for a done section, and the unusable ones before
        // them leave no gaps.
        ui.sections.append(section(u"s-5"_qs, SummaryState::done, QString(), {u"b"_qs}));
        ui.sections.append(section(u"s-6"_qs, SummaryState::done, u"T"_qs, {}));
        const auto summary = TopicRules::fromLive(ui);
        QVERIFY(summary);
        QCOMPARE(summary->source, u"live"_qs);
        QCOMPARE(summary->topics,
                 (QList<Topic>{Topic(u"s-5"_qs, 10, 20, QString(), {u"b"_qs}), Topic(u"s-6"_qs, 10, 20, u"T"_qs, {})}));
    }

    void scriptParagraphs_data()
    {
        QTest::addColumn<QList<Segment>>("segments");
        QTest::addColumn<QList<qint64>>("starts");
        QTest::newRow("none") << QList<Segment>{} << QList<qint64>{};
        QTest::newRow("single") << SegmentsBuilder().add(0, 1, u"a"_qs).list << QList<qint64>{0};
        // Going from B to no speaker starts a paragraph, while two segments in a row without a
        // speaker stay together, so index 3 is missing.
        QTest::newRow("speaker change without a pause")
            << SegmentsBuilder().add(0, 1000, u"a"_qs).by(u"B"_qs).add(1000, 2000, u"b"_qs).by(std::nullopt).add(2000, 3000, u"c"_qs).add(3000, 4000, u"d"_qs).list
            << QList<qint64>{0, 1, 2};
        // The pause runs from the previous end to the next start: 3999 - 1000 = 2999 keeps the
        // paragraph, 8000 - 5000 = 3000 begins a new one.
        QTest::newRow("pause 2999 no, 3000 yes")
            << SegmentsBuilder().add(0, 1000, u"a"_qs).add(3999, 5000, u"b"_qs).add(8000, 9000, u"c"_qs).list
            << QList<qint64>{0, 2};
        // Subtracting the previous end of 1000 from the smallest 64-bit value would overflow,
        // which is undefined for signed integers; the row expects this start to count as no pause.
        QTest::newRow("a start at the 64-bit limit is no pause")
            << SegmentsBuilder().add(0, 1000, u"a"_qs).add(std::numeric_limits<qint64>::min(), 2000, u"b"_qs).list
            << QList<qint64>{0};
        // Index 1 follows a sentence end but starts at 10 s. Index 2 starts at 30 s, yet the text
        // before it is unfinished. Index 3 meets both conditions and opens the paragraph.
        QTest::newRow("after 30 s the first segment after a sentence end")
            << SegmentsBuilder()
                   .add(0, 10'000, u"시작했다."_qs)
                   .add(10'000, 30'000, u"계속"_qs)
                   .add(30'000, 31'000, u"끝났다."_qs)
                   .add(31'000, 32'000, u"새 문단"_qs)
                   .add(32'000, 33'000, u"이어서"_qs)
                   .list
            << QList<qint64>{0, 3};
    }

    void scriptParagraphs()
    {
        QFETCH(QList<Segment>, segments);
        QFETCH(QList<qint64>, starts);
        // The results are segment indexes, not times, and are compared as a set, so their order in
        // a row is irrelevant.
        QCOMPARE(ScriptRules::paragraphStarts(segments), QSet<qint64>(starts.cbegin(), starts.cend()));
    }

    void cacheRoundTrip()
    {
        QTemporaryDir root;
        const TopicSummary summary(u"live"_qs, {Topic(u"s-1"_qs, 0, 120'000, u"제목"_qs, {u"점"_qs})});
        TopicsCache::save(root.path(), summary, u"srv/1"_qs);
        // The slash in the id becomes an underscore; left as it is, it would name a subfolder.
        QVERIFY(QFile::exists(root.filePath(u"topics/srv_1.json"_qs)));
        QCOMPARE(TopicsCache::load(root.path(), u"srv/1"_qs), std::optional(summary));
        QFile file(root.filePath(u"topics/srv_1.json"_qs));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains('\n')); // compact
        QVERIFY(!TopicsCache::load(root.path(), u"other"_qs));
    }

    void cacheRejectsBrokenFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Each row breaks one thing, and a load must then give no value instead of a partly filled
        // summary.
        QTest::newRow("no topics key") << QByteArray(R"({"source":"live"})");
        QTest::newRow("topic without bullets")
            << QByteArray(R"({"source":"live","topics":[{"id":"a","startMs":0,"endMs":1,"title":"t"}]})");
        QTest::newRow("wrong type") << QByteArray(R"({"source":1,"topics":[]})");
        QTest::newRow("not json") << QByteArray("{");
    }

    void cacheRejectsBrokenFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir root;
        // Opening a file for writing does not create its folder.
        QVERIFY(QDir(root.path()).mkpath(u"topics"_qs));
        QFile file(root.filePath(u"topics/x.json"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes, so the load sees the full content.
        file.close();
        QVERIFY(!TopicsCache::load(root.path(), u"x"_qs));
    }

    void cacheMove()
    {
        QTemporaryDir root;
        const TopicSummary a(u"live"_qs, {Topic(u"a"_qs, 0, 1, u"A"_qs, {})});
        const TopicSummary b(u"transcript"_qs, {Topic(u"b"_qs, 0, 1, u"B"_qs, {})});
        // Moving an id that has no file must leave nothing under the new id.
        TopicsCache::move(root.path(), u"missing"_qs, u"new"_qs);
        QVERIFY(!TopicsCache::load(root.path(), u"new"_qs));

        TopicsCache::save(root.path(), a, u"client"_qs);
        TopicsCache::move(root.path(), u"client"_qs, u"server"_qs);
        QCOMPARE(TopicsCache::load(root.path(), u"server"_qs), std::optional(a));
        QVERIFY(!QFile::exists(TopicsCache::filePath(root.path(), u"client"_qs)));

        // Now both ids have a file with different content, so the load below shows which one won;
        // the client file goes either way.
        TopicsCache::save(root.path(), b, u"client"_qs);
        TopicsCache::move(root.path(), u"client"_qs, u"server"_qs);
        QCOMPARE(TopicsCache::load(root.path(), u"server"_qs), std::optional(a)); // the existing one stays
        QVERIFY(!QFile::exists(TopicsCache::filePath(root.path(), u"client"_qs)));
    }

    void cacheMoveKeepsOldWhenWriteFails()
    {
        QTemporaryDir root;
        const TopicSummary a(u"live"_qs, {Topic(u"a"_qs, 0, 1, u"A"_qs, {})});
        TopicsCache::save(root.path(), a, u"client"_qs);
        // A folder where the new file should go makes the write fail.
        QVERIFY(QDir(root.path()).mkpath(u"topics/server.json"_qs));
        TopicsCache::move(root.path(), u"client"_qs, u"server"_qs);
        // The old copy may go only when the new id has a usable file. A folder of that name is not
        // one, so the client summary must still load.
        QCOMPARE(TopicsCache::load(root.path(), u"client"_qs), std::optional(a));
    }
};

OSTREL_TEST(TopicRulesTest)
#include "TopicRulesTest.moc"
