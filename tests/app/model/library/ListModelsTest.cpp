/*
 * Sets one list on a model, then another, and compares the row signals sent in between with the
 * expected ones. Short specs such as "a b*" are turned into records by recordings(), and a
 * SignalLog attached after the first fill sees just the second update. The content left in the
 * model is checked as well, and with grouping on also the rows that open a day. Grouped models get
 * a fixed clock and the Seoul time zone, so their days don't depend on the machine. The interface
 * language is global state, which cleanup() puts back between tests.
 */
#include "model/library/DayGroups.h"
#include "model/library/RecordingListModel.h"
#include "model/library/SideListModels.h"
#include "support/SignalLog.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <random>

namespace {

// "a b* c": ids a, b, c; a star gives the row another title (a changed record);
// "a@2" starts the note two days before the fixed now below.
QList<Recording> recordings(const QString &spec)
{
    QList<Recording> out;
    // Empty parts are skipped, so an empty spec gives an empty list instead of one record with an
    // empty id.
    for (QString word : spec.split(u' ', Qt::SkipEmptyParts)) {
        Recording r;
        std::optional<int> daysAgo;
        // The day is cut off before the star is looked for, so the star has to stand in front of
        // the "@". "n1*@2" gives id n1, renamed, two days ago; in "n1@2*" the day would fail to
        // parse and become 0, and the star would be lost.
        if (const qsizetype at = word.indexOf(u'@'); at >= 0) {
            daysAgo = word.mid(at + 1).toInt();
            word.truncate(at);
        }
        const bool changed = word.endsWith(u'*');
        r.id = changed ? word.chopped(1) : word;
        r.kind = u"meeting"_qs;
        r.progress = u"ready"_qs;
        // The star changes the title and leaves the id alone, so a model that matches rows by id
        // sees the same row with new content.
        r.title = changed ? r.id + u" (renamed)"_qs : r.id;
        // 10:00 in Seoul is 01:00 UTC on the same date, so "a@2" is stored as
        // 2024-03-03T01:00:00Z. A word without "@" gets no start time and ends up under "no date".
        if (daysAgo)
            r.startedAt = QDateTime(QDate(2024, 3, 5).addDays(-*daysAgo), QTime(10, 0), QTimeZone("Asia/Seoul"))
                              .toUTC()
                              .toString(Qt::ISODate);
        out.append(r);
    }
    return out;
}

// The same Seoul date that "@0" stands for, a Tuesday, so "@0" reads as today and "@1" as
// yesterday.
QDateTime fixedNow()
{
    return QDateTime(QDate(2024, 3, 5), QTime(15, 0), QTimeZone("Asia/Seoul"));
}

// Reads the ids through data(), the way a view does, so a model whose roles disagree with its
// items() is noticed.
QStringList shownIds(const QAbstractItemModel &model)
{
    QStringList ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids.append(model.index(row, 0).data(RecordingListModel::IdRole).toString());
    return ids;
}

// One mark per row: "|" where the row opens a day group, "." where it continues the one above.
// "a@0 b@0 c@1" gives | . |.
QStringList shownStarts(const QAbstractItemModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.index(row, 0).data(RecordingListModel::DayStartRole).toBool() ? u"|"_qs : u"."_qs);
    return out;
}

} // namespace

// The library lists follow each fetched list by rows, so a view keeps its place
// across the polls.
class ListModelsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each test function and data row, also after a failed one. Without it
    // the English set in dayLabels() would leak into later tests that expect Korean labels.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // Row numbers in the expected signals hold at the moment of that signal, after the ones before
    // it were applied. In "move 3>0" the second number is the row the moved one is put in front
    // of, counted before the move, as in beginMoveRows.
    void followsByRows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        // The trailing underscore keeps the name clear of Qt's "signals" macro.
        QTest::addColumn<QStringList>("signals_");

        QTest::newRow("unchanged") << u"a b c"_qs << u"a b c"_qs << QStringList();
        QTest::newRow("both empty") << QString() << QString() << QStringList();
        QTest::newRow("first fill") << QString() << u"a b"_qs << QStringList{u"insert 0-1"_qs};
        QTest::newRow("new note on top") << u"a b c"_qs << u"n a b c"_qs << QStringList{u"insert 0-0"_qs};
        QTest::newRow("appended") << u"a b"_qs << u"a b c d"_qs << QStringList{u"insert 2-3"_qs};
        QTest::newRow("oldest dropped, one added") << u"a b c"_qs << u"b c d"_qs
                                                   << QStringList{u"remove 0-0"_qs, u"insert 2-2"_qs};
        QTest::newRow("one renamed") << u"a b c"_qs << u"a b* c"_qs << QStringList{u"change 1-1"_qs};
        QTest::newRow("two runs changed") << u"a b c d"_qs << u"a* b c* d*"_qs
                                          << QStringList{u"change 0-0"_qs, u"change 2-3"_qs};
        // Runs are removed from the bottom up, so the numbers of the runs still to go stay valid:
        // d and e leave as 3-4, and b is still row 1.
        QTest::newRow("removed runs") << u"a b c d e"_qs << u"a c"_qs
                                      << QStringList{u"remove 3-4"_qs, u"remove 1-1"_qs};
        QTest::newRow("emptied") << u"a b"_qs << QString() << QStringList{u"remove 0-1"_qs};
        QTest::newRow("inserted between") << u"a d"_qs << u"a b c d"_qs << QStringList{u"insert 1-2"_qs};
        QTest::newRow("last to top") << u"a b c d"_qs << u"d a b c"_qs << QStringList{u"move 3>0"_qs};
        // Target 4 is one past the last row, since the target is counted while a is still in the
        // list.
        QTest::newRow("top to last") << u"a b c d"_qs << u"b c d a"_qs << QStringList{u"move 0>4"_qs};
        // Moving row 3 to the top gives d a b c; then a, now row 1, goes to the end and gives d b
        // c a.
        QTest::newRow("swap ends") << u"a b c d"_qs << u"d b c a"_qs
                                   << QStringList{u"move 3>0"_qs, u"move 1>4"_qs};
        QTest::newRow("moved and changed") << u"a b c"_qs << u"c* a b"_qs
                                           << QStringList{u"move 2>0"_qs, u"change 0-0"_qs};
        // Removing d and b leaves a c e, the move gives e a c, and inserting n gives n e a c. Now
        // a is row 2 and is announced as changed there, and x is appended as row 4.
        QTest::newRow("all at once") << u"a b c d e"_qs << u"n e a* c x"_qs
                                     << QStringList{u"remove 3-3"_qs, u"remove 1-1"_qs, u"move 2>0"_qs,
                                                    u"insert 0-0"_qs, u"change 2-2"_qs, u"insert 4-4"_qs};
        // c stays put while the others move behind it: b to the end gives a c b, then a to the end
        // gives c b a.
        QTest::newRow("reversed") << u"a b c"_qs << u"c b a"_qs << QStringList{u"move 1>3"_qs, u"move 0>3"_qs};
        QTest::newRow("duplicate id kept once") << u"a"_qs << u"a b b"_qs << QStringList{u"insert 1-1"_qs};
    }

    void followsByRows()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, signals_);

        RecordingListModel model(false);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecordings(recordings(from));
        // Attached after the first fill, so the inserts of that fill are not in the log.
        SignalLog log(&model);
        QSignalSpy countChanged(&model, &KeyedListBase::countChanged);
        const int countBefore = model.count();
        model.setRecordings(recordings(to));

        QCOMPARE(log.entries, signals_);
        QList<Recording> expected = recordings(to);
        // The model keeps the first b and drops the repeat, so the expected list loses its last
        // record too.
        if (QTest::currentDataTag() == QByteArray("duplicate id kept once"))
            expected.removeLast();
        QCOMPARE(model.items(), expected);
        QStringList expectedIds;
        for (const Recording &r : std::as_const(expected))
            expectedIds.append(r.id);
        QCOMPARE(shownIds(model), expectedIds);
        QCOMPARE(model.count(), int(expected.size()));
        // The count is announced once per update, and just when it ends up different. "oldest
        // dropped, one added" removes and inserts a row but goes from 3 to 3, so no signal is
        // expected.
        QCOMPARE(countChanged.size(), model.count() == countBefore ? 0 : 1);
    }

    // Shuffles of a large list end in the new order with row signals only.
    void randomShuffles()
    {
        // A fixed seed makes the generator give the same numbers on each run, so a failing round
        // can be repeated.
        std::mt19937 random(14);
        RecordingListModel model(true, nullptr, fixedNow, QTimeZone("Asia/Seoul"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QStringList pool;
        // Sixty notes spread over four days, fifteen on each: n5 gets "@1" because 5 % 4 is 1.
        for (int i = 0; i < 60; ++i)
            pool.append(u"n%1@%2"_qs.arg(i).arg(i % 4));
        // The model lives across the rounds, so each update starts from the previous random list
        // and mixes removals, inserts, moves and changes.
        for (int round = 0; round < 200; ++round) {
            QStringList pick = pool;
            std::shuffle(pick.begin(), pick.end(), random);
            // Keeps 0 to 59 of the shuffled notes, so the list can also become empty.
            pick = pick.mid(0, int(random() % 60));
            // About one note in five is renamed. The star goes in before the "@" because
            // recordings() expects it there.
            for (QString &word : pick)
                if (random() % 5 == 0)
                    word.replace(u'@', u"*@"_qs);
            // A new log for each round, so the checks below concern this update alone.
            SignalLog log(&model);
            model.setRecordings(recordings(pick.join(u' ')));
            QCOMPARE(model.items(), recordings(pick.join(u' ')));
            QVERIFY(!log.entries.contains(u"reset"_qs));
            QVERIFY(!log.entries.contains(u"layout"_qs));
            // The group headers are right for every row after each update.
            QList<QDate> days;
            // Works the group starts out afresh from the start times, to compare with the flags
            // the model kept up to date row by row.
            for (const Recording &r : model.items())
                days.append(DayGroups::dayOf(r.startedAt, QTimeZone("Asia/Seoul")));
            QStringList starts;
            for (bool s : DayGroups::starts(days))
                starts.append(s ? u"|"_qs : u"."_qs);
            QCOMPARE(shownStarts(model), starts);
        }
    }

    void dayStarts_data()
    {
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("starts");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("one") << u"0"_qs << u"|"_qs;
        QTest::newRow("same day merges") << u"0 0 0"_qs << u"| . ."_qs;
        // A row is compared with the one directly above it, so the last 0 opens a second group for
        // a day that was already shown.
        QTest::newRow("interleaved days do not merge") << u"0 0 1 0"_qs << u"| . | |"_qs;
        // Two invalid dates count as equal, so the last two rows share a group, while the first
        // one is cut off from them by the dated row.
        QTest::newRow("no date groups with its neighbour only") << u"- 0 - -"_qs << u"| | | ."_qs;
    }

    void dayStarts()
    {
        QFETCH(QString, days);
        QFETCH(QString, starts);
        QList<QDate> dates;
        for (const QString &d : days.split(u' ', Qt::SkipEmptyParts))
            dates.append(d == u"-"_qs ? QDate() : QDate(2024, 3, 5).addDays(-d.toInt()));
        QStringList out;
        for (bool s : DayGroups::starts(dates))
            out.append(s ? u"|"_qs : u"."_qs);
        QCOMPARE(out.join(u' '), starts);
    }

    // A kept row whose neighbour came or went gets its header announced.
    void regroupsNeighbours_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("signals_");
        QTest::addColumn<QString>("starts");
        QTest::newRow("unchanged") << u"a@0 b@0 c@1"_qs << u"a@0 b@0 c@1"_qs << QStringList() << u"| . |"_qs;
        // c opened a group below b. With b gone it follows a, of the same day, and loses its
        // header; the change names row 1, its place after the removal.
        QTest::newRow("removing the divider merges") << u"a@0 b@1 c@0"_qs << u"a@0 c@0"_qs
                                                     << QStringList{u"remove 1-1"_qs, u"change 1-1:dayLabel,dayStart"_qs}
                                                     << u"| ."_qs;
        // The reverse case: c continued a's group as row 1, and as row 2 below b it has to open
        // one of its own.
        QTest::newRow("new note of another day splits") << u"a@0 c@0"_qs << u"a@0 b@1 c@0"_qs
                                                        << QStringList{u"insert 1-1"_qs, u"change 2-2:dayLabel,dayStart"_qs}
                                                        << u"| | |"_qs;
        QTest::newRow("first removed, next opens") << u"a@0 b@0"_qs << u"b@0"_qs
                                                   << QStringList{u"remove 0-0"_qs, u"change 0-0:dayLabel,dayStart"_qs} << u"|"_qs;
    }

    // The kept notes have the same content in both specs, so a change entry can come from nothing
    // but the regrouping, and it lists the two day roles alone.
    void regroupsNeighbours()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QStringList, signals_);
        QFETCH(QString, starts);
        RecordingListModel model(true, nullptr, fixedNow, QTimeZone("Asia/Seoul"));
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setRecordings(recordings(from));
        SignalLog log(&model);
        model.setRecordings(recordings(to));
        QCOMPARE(log.entries, signals_);
        QCOMPARE(shownStarts(model).join(u' '), starts);
    }

    void dayLabels()
    {
        RecordingListModel model(true, nullptr, fixedNow, QTimeZone("Asia/Seoul"));
        model.setRecordings(recordings(u"a@0 b@1 c"_qs));
        auto label = [&](int row) { return model.index(row).data(RecordingListModel::DayLabelRole).toString(); };
        QCOMPARE(label(0), u"오늘 화요일"_qs);
        QCOMPARE(label(1), u"어제 월요일"_qs);
        QCOMPARE(label(2), u"날짜 없음"_qs);
        // The labels follow the language without the list being set again.
        Lang::setCurrent(UILang::en);
        QCOMPARE(label(0), u"Today, Tuesday"_qs);
        QCOMPARE(label(2), u"No date"_qs);

        // Search results are not grouped.
        RecordingListModel results(false);
        results.setRecordings(recordings(u"a@0 b@0"_qs));
        QCOMPARE(results.index(1).data(RecordingListModel::DayStartRole).toBool(), false);
        QCOMPARE(results.index(0).data(RecordingListModel::DayLabelRole).toString(), QString());
    }

    void sideLists()
    {
        FolderListModel folders;
        QAbstractItemModelTester tester(&folders, QAbstractItemModelTester::FailureReportingMode::QtTest);
        folders.setFolders({{u"Work"_qs, 3}, {u"Class"_qs, 1}});
        SignalLog log(&folders);
        folders.setFolders({{u"Work"_qs, 3}, {u"Class"_qs, 1}});
        QCOMPARE(log.entries, QStringList());
        // Work has a new count, Class is the same and Home is new, so one call gives one change
        // and one insert. A folder with count 0 still gets its row.
        folders.setFolders({{u"Work"_qs, 4}, {u"Class"_qs, 1}, {u"Home"_qs, 0}});
        QCOMPARE(log.entries, (QStringList{u"change 0-0"_qs, u"insert 2-2"_qs}));
        QCOMPARE(folders.index(0).data(FolderListModel::CountRole).toLongLong(), 4);

        TemplateListModel templates;
        templates.setTemplates({TemplateInfo(u"t1"_qs, u"meeting"_qs, u"회의록"_qs, u"builtin"_qs, {}, {})});
        SignalLog templateLog(&templates);
        templates.setTemplates({TemplateInfo(u"t1"_qs, u"meeting"_qs, u"회의록"_qs, u"builtin"_qs, {}, {})});
        QCOMPARE(templateLog.entries, QStringList());
        QCOMPARE(templates.index(0).data(TemplateListModel::NameRole).toString(), u"회의록"_qs);

        // A waiting recording that gained a chunk shows nothing new; a failed upload does.
        PendingListModel pending;
        LocalRecording waiting(u"c1"_qs, u"meeting"_qs, u"주간 회의"_qs, u"both"_qs, u"2024-03-05T01:00:00Z"_qs);
        pending.setPending({waiting});
        SignalLog pendingLog(&pending);
        waiting.chunks.append(LocalChunk{});
        pending.setPending({waiting});
        QCOMPARE(pendingLog.entries, QStringList());
        // No signal was sent, yet the model holds the new record, so items() doesn't fall behind
        // what was last set.
        QCOMPARE(pending.items(), QList<LocalRecording>{waiting});
        waiting.lastError = u"올리지 못했습니다"_qs;
        pending.setPending({waiting});
        QCOMPARE(pendingLog.entries, QStringList{u"change 0-0"_qs});
        QCOMPARE(pending.index(0).data(PendingListModel::LastErrorRole).toString(), u"올리지 못했습니다"_qs);
    }
};

OSTREL_TEST(ListModelsTest)
#include "ListModelsTest.moc"
