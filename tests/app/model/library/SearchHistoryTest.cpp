/*
 * Checks going back and forth between notes, searching them, and jumping from a search hit to its
 * transcript line. The history, jump and filter cases run on plain values, while the search cases
 * go through LibraryRig to the fake server and then read which requests reached it. A search call
 * returns before its request is answered, so those tests start a search and let the event loop run
 * until searching() turns false. Where an answer has to come late, a gate holds the request at the
 * server until the test opens the rig's latch.
 */
#include "LibraryRig.h"

#include "model/library/NavHistory.h"
#include "model/library/NoteSearch.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>


namespace {

// Searches that reached the server, by their query, in arrival order.
QStringList queries(const FakeServer &http)
{
    // A request without q is listed as "-" and one with a folder item gets " (folder)" appended,
    // so a comparison with the bare query text also proves that no folder was sent.
    QStringList out;
    for (const FakeServer::Request &r : http.requests("GET", u"/v1/recordings"_qs))
        out.append(r.query(u"q"_qs).value_or(u"-"_qs) + (r.query(u"folder"_qs) ? u" (folder)"_qs : QString()));
    return out;
}

// Keeps the list's order, so a comparison checks the order of the hits as well as which notes were
// found.
QStringList ids(const QList<Recording> &list)
{
    QStringList out;
    for (const Recording &r : list)
        out.append(r.id);
    return out;
}

// The searchable text goes into the third segment, so the note must be made with at least three.
// That is also why a hit on it is expected at 8000 ms and not at the start. The fixed date keeps
// the notes independent of the clock.
FakeLibrary::Note noteWith(const QString &id, const QString &line, std::optional<QString> folder = {})
{
    FakeLibrary::Note n = FakeLibrary::makeNote(id, QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc()), 3);
    n.segments[2].text = line;
    n.folder = std::move(folder);
    return n;
}

} // namespace

// Each test builds its own rig or history, so no entry, request or queued reply carries over from
// one row to the next.
class SearchHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Steps: "A" opens A (as a click on the list does), "<" and ">" step back and
    // forward; after each step the selection changes as the model would, and the
    // resulting note change is noted as the model's selection handling does.
    void history_data()
    {
        // Entries are compared as one string joined by blanks, and an index of -1 stands for a
        // history without entries.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("entries");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("canBack");
        QTest::addColumn<bool>("canForward");
        QTest::newRow("empty") << QString() << QString() << -1 << QString() << false << false;
        QTest::newRow("back on empty does nothing") << u"< >"_qs << QString() << -1 << QString() << false << false;
        QTest::newRow("open three") << u"A B C"_qs << u"A B C"_qs << 2 << u"C"_qs << true << false;
        // After A B C the index is 2, and two steps back bring it to 0. Opening D there cuts B and
        // C off and appends D, which leaves "A D" with the index at 1 and nothing to go forward
        // to.
        QTest::newRow("back twice, open D drops forward") << u"A B C < < D"_qs << u"A D"_qs << 1 << u"D"_qs << true
                                                          << false;
        QTest::newRow("back keeps the entries") << u"A B <"_qs << u"A B"_qs << 0 << u"A"_qs << false << true;
        QTest::newRow("forward adds nothing") << u"A B < >"_qs << u"A B"_qs << 1 << u"B"_qs << true << false;
        // From index 1 the first "<" reaches 0 and the next two stay there; the first ">" returns
        // to 1 and the last two stay as well.
        QTest::newRow("beyond either end does nothing") << u"A B < < < > > >"_qs << u"A B"_qs << 1 << u"B"_qs
                                                        << true << false;
        // The repeated A and B never reach the history, because select() below returns early for
        // the note that is already selected.
        QTest::newRow("reopening the current adds nothing") << u"A A B B"_qs << u"A B"_qs << 1 << u"B"_qs << true
                                                            << false;
        // Only a repeat of the current note is left out. A is opened again after B, so it gets a
        // second entry and back leads to B.
        QTest::newRow("the same note twice apart") << u"A B A"_qs << u"A B A"_qs << 2 << u"A"_qs << true << false;
        // A deleted note stays: stepping onto it opens it (its load then shows the
        // server's error); a folder filter plays no part.
        QTest::newRow("deleted note stays in history") << u"A B C x:B < <"_qs << u"A B C"_qs << 0 << u"A"_qs
                                                       << false << true;
        QTest::newRow("step onto a deleted note") << u"A B C x:B <"_qs << u"A B C"_qs << 1 << u"B"_qs << true
                                                  << true;
        // Deselecting records nothing; back then reopens the current entry's note.
        QTest::newRow("back after deselecting") << u"A B 0 <"_qs << u"A B"_qs << 0 << u"A"_qs << false << true;
    }

    void history()
    {
        QFETCH(QString, steps);
        QFETCH(QString, entries);
        QFETCH(int, index);
        QFETCH(QString, selection);
        QFETCH(bool, canBack);
        QFETCH(bool, canForward);
        NavHistory nav;
        std::optional<QString> selected;
        // Stands in for the model's selection. The target of a back or forward step passes through
        // here too, so noted() is also called with the note that go() has just returned and must
        // not add it as a new entry.
        auto select = [&](const std::optional<QString> &id) {
            if (id == selected)
                return; // the same selection again changes nothing
            selected = id;
            if (id)
                nav.noted(*id);
        };
        for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
            if (step == u"<"_qs || step == u">"_qs) {
                // At either end go() returns nothing, and the selection then stays as it is.
                if (const std::optional<QString> target = nav.go(step == u"<"_qs ? -1 : 1, selected))
                    select(target);
            } else if (step == u"0"_qs) {
                // Deselecting clears the selection without calling noted(), so entries and index
                // keep their values.
                select(std::nullopt);
            } else if (!step.startsWith(u"x:"_qs)) { // deleting on the server changes nothing here
                select(step);
            }
        }
        QCOMPARE(nav.entries().join(u' '), entries);
        QCOMPARE(nav.index(), index);
        QCOMPARE(selected.value_or(QString()), selection);
        QCOMPARE(nav.canGoBack(), canBack);
        QCOMPARE(nav.canGoForward(), canForward);
    }

    // The three calls follow each other without the event loop running between them, so the first
    // two texts are replaced before they can be sent.
    void typingSendsOneRequestForTheLastText()
    {
        LibraryRig rig;
        rig.library.add(noteWith(u"A"_qs, u"예산 회의"_qs));
        rig.library.add(noteWith(u"B"_qs, u"예산 검토"_qs));
        NoteSearch search(rig.api, &rig.pool);
        // Must be connected before the first search, or the change to "on" would be missed in the
        // count below.
        QSignalSpy searching(&search, &NoteSearch::searchingChanged);

        search.search(u"예"_qs);
        search.search(u"예산"_qs);
        // The blank in front and the line break at the end must be gone from the query that the
        // server sees.
        search.search(u" 예산 회의\n"_qs);
        // The state is on as soon as search() returns, before the event loop has had a chance to
        // send anything.
        QVERIFY(search.searching());
        QTRY_VERIFY(!search.searching());

        QCOMPARE(queries(rig.http), QStringList{u"예산 회의"_qs}); // all folders: no folder item
        // Both notes contain the first word, but only A has the whole phrase. Finding B as well
        // would mean that an earlier text had been searched.
        QCOMPARE(ids(search.resultList()), QStringList{u"A"_qs});
        QCOMPARE(search.resultList().first().snippetMs, std::optional<qint64>(8000));
        QCOMPARE(searching.count(), 2); // on once, off once
    }

    void blankQueryClearsAtOnce()
    {
        LibraryRig rig;
        rig.library.add(noteWith(u"A"_qs, u"예산 회의"_qs));
        NoteSearch search(rig.api, &rig.pool);
        // A first search fills the list, so that the blank query has something to clear.
        search.search(u"예산"_qs);
        QTRY_COMPARE(search.resultList().size(), 1);
        search.search(u"예산 "_qs);
        search.search(u" \n\t"_qs); // cancels the pending one as well
        // These checks follow without waiting: a blank query has to take effect inside the call
        // itself.
        QVERIFY(!search.searching());
        QCOMPARE(search.resultList().size(), 0);
        QCOMPARE(search.results()->count(), 0);
        QVERIFY(!search.pending()); // the search for "예산 " will never go out
        // Only the first search is on the server's list; neither the cancelled text nor the blank
        // one was sent.
        QCOMPARE(queries(rig.http), QStringList{u"예산"_qs});
    }

    // The answer for an older text arrives after the newer one: it is dropped.
    void staleAnswerNeverReplacesANewerOne()
    {
        LibraryRig rig;
        rig.library.add(noteWith(u"A"_qs, u"old topic"_qs));
        rig.library.add(noteWith(u"B"_qs, u"new topic"_qs));
        // Atomic because the gate sets it on another thread than the one that waits for it here;
        // the gate blocks while the test goes on.
        std::atomic<bool> oldArrived{false};
        rig.library.setGate([&](const FakeServer::Request &r) {
            // Other queries pass the gate, so "new" can be answered while "old" is still held.
            if (r.query(u"q"_qs) != u"old"_qs)
                return;
            oldArrived = true;
            rig.latch.wait();
        });
        NoteSearch search(rig.api, &rig.pool);
        const quint64 before = search.generation();

        search.search(u"old"_qs);
        // The first request must be at the server before the second text is typed. Otherwise "new"
        // would just replace a search not yet sent, and no late answer would exist.
        QTRY_VERIFY(oldArrived.load());
        search.search(u"new"_qs);
        QTRY_VERIFY(!search.searching());
        QCOMPARE(ids(search.resultList()), QStringList{u"B"_qs});
        // The generation goes up by one for each of the two searches, which lets an answer be
        // matched to the text it was asked for.
        QCOMPARE(search.generation(), before + 2);

        // Let the old answer come back, and wait until the pool has handed it over.
        rig.latch.open();
        // An idle pool means that the old request is finished, but its result may still wait in
        // this thread's event queue. Processing events afterwards gives it the chance to do harm
        // before the list is checked again.
        QTRY_VERIFY(rig.pool.activeThreadCount() == 0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(ids(search.resultList()), QStringList{u"B"_qs});
        QVERIFY(!search.searching());
        QCOMPARE(queries(rig.http), (QStringList{u"old"_qs, u"new"_qs}));
    }

    // Begins with a successful search, so an empty list at the end shows that the earlier hits
    // were removed.
    void failedSearchShowsNoResults()
    {
        LibraryRig rig;
        rig.library.add(noteWith(u"A"_qs, u"예산 회의"_qs));
        NoteSearch search(rig.api, &rig.pool);
        search.search(u"예산"_qs);
        QTRY_COMPARE(search.resultList().size(), 1);
        // The queued error answers the next list request in place of the library. Note A contains
        // the second query too, so without the error the list would not be empty.
        rig.http.enqueue("GET", u"/v1/recordings"_qs, FakeServer::Reply::error(500, u"server_error"_qs));
        search.search(u"회의"_qs);
        QTRY_VERIFY(!search.searching());
        QCOMPARE(search.resultList().size(), 0);
    }

    void jump_data()
    {
        QTest::addColumn<QList<qint64>>("starts");
        QTest::addColumn<qint64>("snippetMs");
        QTest::addColumn<qint64>("segment"); // -1: none
        QTest::newRow("inside the second line") << QList<qint64>{0, 4000, 8000} << qint64(5000) << qint64(1);
        // A start equal to the snippet's time counts as reached.
        QTest::newRow("exactly at a start") << QList<qint64>{0, 4000, 8000} << qint64(8000) << qint64(2);
        QTest::newRow("before the first") << QList<qint64>{1000, 4000} << qint64(500) << qint64(-1);
        QTest::newRow("no lines") << QList<qint64>{} << qint64(500) << qint64(-1);
        // In transcript order, not by time: the last qualifying line wins.
        QTest::newRow("out of time order") << QList<qint64>{0, 9000, 3000} << qint64(5000) << qint64(2);
    }

    void jump()
    {
        QFETCH(QList<qint64>, starts);
        QFETCH(qint64, snippetMs);
        QFETCH(qint64, segment);
        QList<Segment> segments;
        // The lines last only 100 ms, so a snippet at 5000 lies beyond the end of the line from
        // 4000 to 4100 and still belongs to it. Ends play no part in the choice.
        for (qsizetype i = 0; i < starts.size(); ++i)
            segments.append(Segment(i, std::nullopt, starts[i], starts[i] + 100, u"x"_qs));
        // Line indexes begin at 0, so -1 can stand for "no line" without being mistaken for a
        // result.
        QCOMPARE(SearchJump::segmentFor(segments, snippetMs).value_or(-1), segment);
    }

    // The jump waits for the opened result's transcript, and only ever marks that note.
    void markWhenLoaded_data()
    {
        // The number of looks is checked along with the mark, which shows both that looking stops
        // at the first transcript found and that it gives up after 40.
        QTest::addColumn<int>("loadedAtLook"); // 0: never
        QTest::addColumn<bool>("otherNoteOpen");
        QTest::addColumn<int>("looks");
        QTest::addColumn<qint64>("marked"); // -1: nothing
        QTest::newRow("loaded already") << 1 << false << 1 << qint64(1);
        QTest::newRow("loaded at the fifth look") << 5 << false << 5 << qint64(1);
        QTest::newRow("never loaded: gives up") << 0 << false << 40 << qint64(-1);
        // A transcript is there from the third look on, but B is open while the jump asks for A,
        // so the looks run out and nothing is marked in B.
        QTest::newRow("another note opened meanwhile") << 3 << true << 40 << qint64(-1);
    }

    void markWhenLoaded()
    {
        QFETCH(int, loadedAtLook);
        QFETCH(bool, otherNoteOpen);
        QFETCH(int, looks);
        QFETCH(qint64, marked);
        QObject context;
        int seen = 0;
        QList<qint64> marks;
        std::optional<int> result;
        const QList<Segment> segments{Segment(0, std::nullopt, 0, 3900, u"a"_qs),
                                      Segment(1, std::nullopt, 4000, 7900, u"b"_qs)};
        // Counts its calls and hands out the transcript from look number loadedAtLook on, provided
        // the asked note is the open one. With 5, four looks return nothing and the fifth
        // succeeds.
        auto segmentsIfOpen = [&](const QString &id) -> std::optional<QList<Segment>> {
            ++seen;
            const QString open = otherNoteOpen ? u"B"_qs : u"A"_qs;
            if (id != open || loadedAtLook == 0 || seen < loadedAtLook)
                return std::nullopt;
            return segments;
        };
        // The coroutine captures nothing and gets its data as parameters. The lambda object is
        // gone once this statement ends, while parameters live in the coroutine's frame until it
        // finishes.
        [](QPointer<QObject> ctx, SearchJump::SegmentsIfOpen look, QList<qint64> *marks,
           std::optional<int> *result) -> QCoro::Task<> {
            // Named before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
            std::function<void(qint64)> mark = [marks](qint64 idx) { marks->append(idx); };
            QCoro::Task<int> task = SearchJump::markWhenLoaded(ctx, u"A"_qs, 5000, look, mark, 1);
            *result = co_await task;
        }(&context, segmentsIfOpen, &marks, &result);
        QTRY_VERIFY(result.has_value());
        QCOMPARE(*result, looks);
        QCOMPARE(seen, looks);
        // The snippet at 5000 falls to the line starting at 4000, index 1, and it must be marked
        // exactly once.
        QCOMPARE(marks, marked >= 0 ? QList<qint64>{marked} : QList<qint64>());
    }

    void leavesFilter_data()
    {
        // An absent filter means that notes from all folders are listed, so no result can lie
        // outside it. With a filter set, a result without a folder is outside just like one from
        // another folder.
        QTest::addColumn<std::optional<QString>>("filter");
        QTest::addColumn<std::optional<QString>>("folder");
        QTest::addColumn<bool>("leaves");
        using S = std::optional<QString>;
        QTest::newRow("no filter") << S() << S(u"Work"_qs) << false;
        QTest::newRow("same folder") << S(u"Work"_qs) << S(u"Work"_qs) << false;
        QTest::newRow("other folder") << S(u"Work"_qs) << S(u"Home"_qs) << true;
        QTest::newRow("result without folder") << S(u"Work"_qs) << S() << true;
    }

    void leavesFilter()
    {
        QFETCH(std::optional<QString>, filter);
        QFETCH(std::optional<QString>, folder);
        QFETCH(bool, leaves);
        QCOMPARE(SearchJump::leavesFilter(filter, folder), leaves);
    }
};

// The moc include has to follow, because the class with Q_OBJECT is defined in this source file
// and not in a header.
OSTREL_TEST(SearchHistoryTest)
#include "SearchHistoryTest.moc"
