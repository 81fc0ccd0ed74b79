#include "model/topics/NoteTopics.h"

#include "live/TopicsCache.h"
#include "server/NotesAPI.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

namespace {

// One transcript line per block: long enough (and ending a sentence) for a block
// of its own. Block i's text starts with "B<i> ".
QList<Segment> segmentsOf(int blocks, qsizetype chars = 500)
{
    QList<Segment> segments;
    for (int i = 0; i < blocks; ++i) {
        Segment s;
        s.idx = i;
        s.startMs = qint64(i) * 150'000;
        s.endMs = s.startMs + 130'000;
        s.text = u"B%1 "_qs.arg(i) + QString(chars, u'x') + u'.';
        segments.append(s);
    }
    return segments;
}

Reply failed()
{
    return Reply::error(500, u"internal"_qs, u"요약 실패"_qs);
}

QStringList ids(const std::optional<TopicSummary> &summary)
{
    QStringList out;
    if (summary)
        for (const Topic &t : summary->topics)
            out.append(t.id);
    return out;
}

} // namespace

// Topic summaries of a saved note against the fake server: the blocks summarised
// at most three at a time, failed blocks, the cache, edits, and a run that
// finishes after another note was opened.
class NoteTopicsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeServer> m_http;
    std::unique_ptr<FakeNoteTools> m_tools;
    std::optional<QString> m_selection;
    QStringList m_notices;
    std::unique_ptr<NoteTopics> m_topics;

    // Fails the summary of the blocks whose text starts with one of these.
    void failBlocks(const QList<int> &blocks)
    {
        m_tools->setFault([blocks](const Request &r) -> std::optional<Reply> {
            const QString text = r.json().value(u"text"_qs).toString();
            for (int b : blocks)
                if (text.startsWith(u"B%1 "_qs.arg(b)))
                    return failed();
            return std::nullopt;
        });
    }

    void runFor(const QString &id, int blocks, const QString &kind = u"meeting"_qs)
    {
        QCoro::Task<> run = m_topics->makeTask(id, segmentsOf(blocks), kind);
        QTRY_VERIFY_WITH_TIMEOUT(!m_topics->working(), 15000);
    }

    std::optional<TopicSummary> cached(const QString &id) const { return TopicsCache::load(m_dir->path(), id); }

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_http = std::make_unique<FakeServer>();
        m_tools = std::make_unique<FakeNoteTools>(*m_http);
        m_selection = u"r1"_qs;
        m_notices.clear();
        const QString base = m_http->baseURL();
        auto api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        m_topics = std::make_unique<NoteTopics>(
            api, m_dir->path(),
            NoteTopics::Hooks{[this] { return m_selection; }, [this](const QString &t) { m_notices.append(t); }});
    }

    void cleanup()
    {
        m_topics.reset();
        m_tools.reset();
        m_http.reset();
    }

    // Failed blocks leave no topic and say so; the kept ones keep their block's
    // number and time. All failed: nothing is saved.
    void blocksAndFailures_data()
    {
        QTest::addColumn<int>("blocks");
        QTest::addColumn<QList<int>>("failing");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("notice");
        QTest::newRow("all made") << 2 << QList<int>{} << QStringList{u"t0"_qs, u"t1"_qs} << QString();
        QTest::newRow("third of five fails")
            << 5 << QList<int>{2} << QStringList{u"t0"_qs, u"t1"_qs, u"t3"_qs, u"t4"_qs}
            << u"Made only 4 of 5 summaries. Click again to start over."_qs;
        QTest::newRow("all fail") << 3 << QList<int>{0, 1, 2} << QStringList{}
                                  << u"Made only 0 of 3 summaries. Click again to start over."_qs;
    }

    void blocksAndFailures()
    {
        QFETCH(int, blocks);
        QFETCH(QList<int>, failing);
        QFETCH(QStringList, ids);
        QFETCH(QString, notice);
        failBlocks(failing);
        runFor(u"r1"_qs, blocks);
        QCOMPARE(::ids(m_topics->summary()), ids);
        QCOMPARE(::ids(cached(u"r1"_qs)), ids);
        QCOMPARE(m_topics->count(), int(ids.size()));
        QCOMPARE(m_notices, notice.isEmpty() ? QStringList() : QStringList{notice});
        if (ids.isEmpty())
            return;
        const Topic last = m_topics->summary()->topics.last();
        QCOMPARE(m_topics->summary()->source, u"transcript"_qs);
        QCOMPARE(last.startMs, qint64(blocks - 1) * 150'000);
        QVERIFY(last.title.startsWith(u"B%1 "_qs.arg(blocks - 1)));
    }

    // A run that made only some blocks never leaves the note with less than it had:
    // the earlier topic of a failed block stays, and a summary that would still be
    // shorter than the one held is not replaced.
    void partialRunKeepsMore_data()
    {
        QTest::addColumn<QString>("before"); // "complete", "live 6", "live 2"
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("source");
        QTest::newRow("complete run before")
            << u"complete"_qs << QStringList{u"t0"_qs, u"t1"_qs, u"t2"_qs, u"t3"_qs, u"t4"_qs} << u"transcript"_qs;
        QTest::newRow("longer live summary") << u"live 6"_qs
                                             << QStringList{u"l0"_qs, u"l1"_qs, u"l2"_qs, u"l3"_qs, u"l4"_qs, u"l5"_qs}
                                             << u"live"_qs;
        QTest::newRow("shorter live summary")
            << u"live 2"_qs << QStringList{u"t0"_qs, u"t1"_qs, u"t3"_qs, u"t4"_qs} << u"transcript"_qs;
    }

    void partialRunKeepsMore()
    {
        QFETCH(QString, before);
        QFETCH(QStringList, ids);
        QFETCH(QString, source);
        if (before == u"complete"_qs) {
            runFor(u"r1"_qs, 5);
            QCOMPARE(m_topics->count(), 5);
        } else {
            QList<Topic> live;
            for (int i = 0; i < before.section(u' ', 1).toInt(); ++i)
                live.append(Topic(u"l%1"_qs.arg(i), i * 1000, i * 1000 + 900, u"live"_qs, {}));
            m_topics->show(TopicSummary(u"live"_qs, live));
        }
        const std::optional<TopicSummary> held = m_topics->summary();
        failBlocks({2});
        runFor(u"r1"_qs, 5);
        QCOMPARE(::ids(m_topics->summary()), ids);
        QCOMPARE(m_topics->source(), source);
        if (before == u"complete"_qs)
            QCOMPARE(m_topics->summary()->topics[2], held->topics[2]);
        QCOMPARE(m_notices.last(), u"Made only 4 of 5 summaries. Click again to start over."_qs);
    }

    // Never more than three summaries out, each at most 8000 characters, with the
    // note's kind ("lecture" when none is known).
    void requestsAreCapped()
    {
        QSemaphore gate;
        m_tools->setGate([&gate](const Request &) { gate.acquire(); });
        QCoro::Task<> run = m_topics->makeTask(u"r1"_qs, segmentsOf(5, 10'000), QString());
        QTRY_COMPARE(m_tools->summariesInFlight(), 3);
        gate.release(5);
        QTRY_VERIFY_WITH_TIMEOUT(!m_topics->working(), 15000);
        QCOMPARE(m_tools->mostSummariesInFlight(), 3);
        const QList<Request> sent = m_http->requests("POST", u"/v1/live/paragraphs/summary"_qs);
        QCOMPARE(sent.size(), 5);
        for (const Request &r : sent) {
            QCOMPARE(r.json().value(u"text"_qs).toString().size(), 8000);
            QCOMPARE(r.json().value(u"kind"_qs).toString(), u"lecture"_qs);
        }
    }

    // A run that ends after another note was opened is cached for its own note and
    // touches nothing of the note now open; the new note can start its own at once.
    void otherNoteOpenedMeanwhile()
    {
        // The first note's requests (kind "meeting") and the second's ("lecture") wait apart.
        QSemaphore meeting;
        QSemaphore lecture;
        m_tools->setGate([&](const Request &r) {
            (r.json().value(u"kind"_qs).toString() == u"meeting"_qs ? meeting : lecture).acquire();
        });
        failBlocks({1});
        QCoro::Task<> first = m_topics->makeTask(u"r1"_qs, segmentsOf(2), u"meeting"_qs);
        QTRY_COMPARE(m_tools->summariesInFlight(), 2);
        m_selection = u"r2"_qs;
        m_topics->clearForSelection();
        QVERIFY(!m_topics->working());
        QCoro::Task<> second = m_topics->makeTask(u"r2"_qs, segmentsOf(1), u"lecture"_qs);
        QVERIFY(m_topics->working());
        meeting.release(2);
        QTRY_COMPARE(::ids(cached(u"r1"_qs)), QStringList{u"t0"_qs});
        QVERIFY(m_topics->working()); // still r2's run
        QVERIFY(!m_topics->summary());
        lecture.release(1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_topics->working(), 15000);
        QCOMPARE(::ids(m_topics->summary()), QStringList{u"t0"_qs});
        QVERIFY(m_topics->summary()->topics[0].title.startsWith(u"B0 "_qs));
        QCOMPARE(m_notices, QStringList()); // r1's partial run says nothing on r2
    }

    void edits_data()
    {
        QTest::addColumn<int>("position"); // -1: the title
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("bullets");
        QTest::addColumn<bool>("saved");
        const QStringList two{u"a"_qs, u"b"_qs};
        QTest::newRow("title, trimmed") << -1 << u"  New  "_qs << u"New"_qs << two << true;
        QTest::newRow("bullet") << 1 << u"c"_qs << u"T"_qs << QStringList{u"a"_qs, u"c"_qs} << true;
        QTest::newRow("empty bullet removes it") << 0 << u" "_qs << u"T"_qs << QStringList{u"b"_qs} << true;
        QTest::newRow("bullet beyond the list") << 2 << u"c"_qs << u"T"_qs << two << false;
        QTest::newRow("same after trimming") << 0 << u" a "_qs << u"T"_qs << two << false;
    }

    void edits()
    {
        QFETCH(int, position);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QStringList, bullets);
        QFETCH(bool, saved);
        m_topics->show(TopicSummary(u"transcript"_qs, {Topic(u"t0"_qs, 0, 1000, u"T"_qs, {u"a"_qs, u"b"_qs})}));
        m_topics->editTopic(u"r1"_qs, u"t0"_qs, position, text);
        QCOMPARE(m_topics->summary()->topics[0].title, title);
        QCOMPARE(m_topics->summary()->topics[0].bullets, bullets);
        QCOMPARE(m_topics->data(m_topics->index(0), NoteTopics::TitleRole).toString(), title);
        QCOMPARE(cached(u"r1"_qs).has_value(), saved);
        if (saved)
            QCOMPARE(*cached(u"r1"_qs), *m_topics->summary());
    }
};

OSTREL_TEST(NoteTopicsTest)
#include "NoteTopicsTest.moc"
