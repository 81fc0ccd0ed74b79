/*
 * Tests edits to a topic summary and the JSON form it is cached in. Each edit starts from a new
 * fixture() and the whole result, flattened to one line by describe(), is compared, so a change to
 * the wrong topic is noticed as well as a missing one. setTitle() and setBullet() also report
 * whether anything changed, and that answer is checked beside the content. The cache tests write
 * with toJson(), parse the bytes again and read them with fromJson().
 */
#include "live/TopicRecords.h"
#include "support/TestRegistry.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Two topics share the id "t1": only the first may ever change.
TopicSummary fixture()
{
    return TopicSummary(u"transcript"_s,
                        {Topic(u"t1"_s, 0, 120'000, u"Summary"_s, {u"a"_s, u"b"_s, u"c"_s}),
                         Topic(u"t2"_s, 120'000, 240'000, u"Plan"_s, {u"x"_s}),
                         Topic(u"t1"_s, 240'000, 300'000, u"Twin"_s, {u"y"_s})});
}

// Title and bullets go into one arg() call, so a % sequence in the title is not replaced by the
// bullets. An emptied title leaves two spaces before the bracket, and a topic without bullets ends
// in [].
QString describe(const TopicSummary &summary)
{
    QStringList parts{summary.source};
    for (const Topic &t : summary.topics)
        parts << u"%1 %2-%3 %4 [%5]"_s.arg(t.id).arg(t.startMs).arg(t.endMs).arg(t.title, t.bullets.join(u'|'));
    return parts.join(u" / "_s);
}

} // namespace

class TopicEditTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edits_data()
    {
        // One table serves both methods. Title rows carry index 0 only to fill the column.
        QTest::addColumn<bool>("bullet"); // false: setTitle
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("expected"); // describe() of the result

        const QString unchanged = describe(fixture());
        // The two topics that must stay as they are, appended to the expected text of rows that
        // edit the first t1.
        const QString twin = u" / t2 120000-240000 Plan [x] / t1 240000-300000 Twin [y]"_s;
        QTest::newRow("title set trimmed") << false << u"t1"_s << qint64(0) << u"\tNew \n"_s << true
                                           << u"transcript / t1 0-120000 New [a|b|c]"_s + twin;
        // A blank title is stored as empty and the topic stays, while a blank bullet is taken out
        // of the list: a|b|c becomes b|c.
        QTest::newRow("title blank empties") << false << u"t1"_s << qint64(0) << u"  "_s << true
                                             << u"transcript / t1 0-120000  [a|b|c]"_s + twin;
        // The comparison comes after trimming: " Summary " becomes Summary, equals the stored
        // title and counts as no change.
        QTest::newRow("title same after trim") << false << u"t1"_s << qint64(0) << u" Summary "_s << false << unchanged;
        QTest::newRow("title unknown id") << false << u"t9"_s << qint64(0) << u"New"_s << false << unchanged;
        QTest::newRow("title id match is exact") << false << u"T1"_s << qint64(0) << u"New"_s << false << unchanged;
        // Trimming covers Unicode separators too: U+2028 after the B is removed.
        QTest::newRow("bullet replaced trimmed") << true << u"t1"_s << qint64(1) << u" B\u2028"_s << true
                                                 << u"transcript / t1 0-120000 Summary [a|B|c]"_s + twin;
        QTest::newRow("bullet blank removes") << true << u"t1"_s << qint64(0) << u"\n"_s << true
                                              << u"transcript / t1 0-120000 Summary [b|c]"_s + twin;
        QTest::newRow("bullet last index") << true << u"t1"_s << qint64(2) << u"C"_s << true
                                           << u"transcript / t1 0-120000 Summary [a|b|C]"_s + twin;
        // Three bullets allow indexes 0 to 2. Index 3 does not append; it is refused without a
        // change, as are negative ones.
        QTest::newRow("bullet index = count") << true << u"t1"_s << qint64(3) << u"d"_s << false << unchanged;
        QTest::newRow("bullet negative index") << true << u"t1"_s << qint64(-1) << u"d"_s << false << unchanged;
        // Cut down to 32 bits this index would be -1, so the range check has to work on the full
        // 64-bit value.
        QTest::newRow("bullet huge index") << true << u"t1"_s << std::numeric_limits<qint64>::max() << u"d"_s << false
                                           << unchanged;
        QTest::newRow("bullet same after trim") << true << u"t1"_s << qint64(0) << u" a"_s << false << unchanged;
        QTest::newRow("bullet unknown id") << true << u"t9"_s << qint64(0) << u"d"_s << false << unchanged;
        // The topic's only bullet goes, and the topic itself remains with an empty list.
        QTest::newRow("bullet on second topic") << true << u"t2"_s << qint64(0) << u""_s << true
                                                << u"transcript / t1 0-120000 Summary [a|b|c] / t2 120000-240000 Plan [] / t1 240000-300000 Twin [y]"_s;
    }

    void edits()
    {
        QFETCH(bool, bullet);
        QFETCH(QString, id);
        QFETCH(qint64, index);
        QFETCH(QString, text);
        QFETCH(bool, changed);
        QFETCH(QString, expected);
        TopicSummary summary = fixture();
        QCOMPARE(bullet ? summary.setBullet(text, index, id) : summary.setTitle(text, id), changed);
        QCOMPARE(describe(summary), expected);
    }

    // The first call empties the title and reports a change; the second finds it already empty
    // after trimming and reports none.
    void blankTitleTwice()
    {
        TopicSummary summary = fixture();
        QVERIFY(summary.setTitle(u" "_s, u"t1"_s));
        QVERIFY(!summary.setTitle(u" "_s, u"t1"_s));
        QCOMPARE(summary.topics.first().title, QString());
    }

    void cacheFormRoundTrip()
    {
        TopicSummary summary = fixture();
        summary.topics[1].startMs = 9007199254740993; // beyond double precision
        // Going through bytes makes the written digits part of the test; handing the object
        // straight to fromJson() would not show a loss in writing.
        const QByteArray bytes = QJsonDocument(summary.toJson()).toJson(QJsonDocument::Compact);
        const Decoded<TopicSummary> back = TopicSummary::fromJson(Json::parse(bytes).value());
        QVERIFY(back);
        QCOMPARE(*back, summary);
        // Relies on the compact form, which puts no space after the colon. It also rules out an
        // exponent or a rounded ...992 in the cache.
        QVERIFY(bytes.contains("\"startMs\":9007199254740993"));
    }

    void cacheFormReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("ok");
        // The braces are left out so that a row can add keys inside the topic.
        const QByteArray topic = R"("id":"a","startMs":0,"endMs":5,"title":"T","bullets":["b"])";
        // Unknown keys are ignored at both levels, v in the summary and x in the topic.
        QTest::newRow("valid with extra keys") << "{\"source\":\"live\",\"v\":2,\"topics\":[{" + topic + ",\"x\":1}]}" << true;
        QTest::newRow("no topics") << R"({"source":"live"})"_ba << false;
        QTest::newRow("topics null") << R"({"source":"live","topics":null})"_ba << false;
        QTest::newRow("empty topics") << R"({"source":"live","topics":[]})"_ba << true;
        // Unlike the default reading of server records, the cache form takes exact field names
        // only, so start_ms does not fill startMs.
        QTest::newRow("snake keys") << R"({"source":"live","topics":[{"id":"a","start_ms":0,"end_ms":5,"title":"T","bullets":[]}]})"_ba << false;
        QTest::newRow("startMs text") << R"({"source":"live","topics":[{"id":"a","startMs":"0","endMs":5,"title":"T","bullets":[]}]})"_ba << false;
        QTest::newRow("endMs fraction") << R"({"source":"live","topics":[{"id":"a","startMs":0,"endMs":5.5,"title":"T","bullets":[]}]})"_ba << false;
        QTest::newRow("bullet number") << R"({"source":"live","topics":[{"id":"a","startMs":0,"endMs":5,"title":"T","bullets":[1]}]})"_ba << false;
        QTest::newRow("no title") << R"({"source":"live","topics":[{"id":"a","startMs":0,"endMs":5,"bullets":[]}]})"_ba << false;
    }

    void cacheFormReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, ok);
        // Each row is well-formed JSON, so a failure here comes from fromJson() and not from the
        // parse before it.
        QCOMPARE(TopicSummary::fromJson(Json::parse(json).value()).ok(), ok);
    }
};

OSTREL_TEST(TopicEditTest)
#include "TopicEditTest.moc"
