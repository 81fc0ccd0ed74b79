/*
 * Feeds the live paragraph, live section and comparison lists successive states and compares the
 * row signals they emit with an exact expected log. Each test attaches a SignalLog and runs
 * setters, then checks the logged entries and reads role data back. Because the log accumulates
 * across calls, a test either clears it between steps or expects the sum so far. A
 * QAbstractItemModelTester watches each list from its creation, so a signal sequence that breaks
 * the model contract also fails the test.
 */
#include "model/compare/CompareModel.h"
#include "model/live/LiveLists.h"
#include "support/SignalLog.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

QList<LiveParagraph> paragraphs(const QString &spec)
{
    // "a b* c": ids a, b, c; a star marks a changed text.
    QList<LiveParagraph> out;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        const bool changed = word.endsWith(u'*');
        const QString id = changed ? word.chopped(1) : word;
        // An unstarred text equals its id, so "c" followed by "c*" gives the same key with the
        // text going from "c" to "c changed", which the list must see as a change and not as a new
        // row.
        out.append(LiveParagraph(id, 0, 0, changed ? id + u" changed"_qs : id));
    }
    return out;
}

CompareDisplayRow compareRow(int id, const QString &ours)
{
    CompareDisplayRow row;
    row.id = id;
    row.ours = ours;
    row.other = ours;
    // One marked range per row gives the styled text something to colour; the recolouring check
    // looks for the highlight's code there.
    row.otherMissing = {{0, 1}};
    return row;
}

} // namespace

// The live and comparison lists follow each new state by id, as keyed rows, and
// announce the rows whose derived text (translation, highlight) changed.
class RowListsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The live text scrolls: the oldest paragraph goes, the last one grows, a new
    // one comes; a paragraph that moved is moved, never a reset.
    void paragraphsFollowById()
    {
        LiveParagraphList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setParagraphs(paragraphs(u"a b c"_qs));
        // Attached after the first fill, so the insertion of the starting rows stays out of the
        // log.
        SignalLog log(&list);
        QSignalSpy count(&list, &KeyedListBase::countChanged);
        list.setParagraphs(paragraphs(u"b c* d"_qs));
        // Row numbers refer to the list at the moment of each signal: c starts at row 2, but once
        // a is removed it is row 1, and d is then inserted at row 2.
        QCOMPARE(log.entries, (QStringList{u"remove 0-0"_qs, u"change 1-1"_qs, u"insert 2-2"_qs}));
        QCOMPARE(list.items(), paragraphs(u"b c* d"_qs));
        QCOMPARE(list.data(list.index(2), LiveParagraphList::IdRole), QVariant(u"d"_qs));
        QCOMPARE(list.data(list.index(1), LiveParagraphList::TextRole), QVariant(u"c changed"_qs));
        QCOMPARE(count.size(), 0); // three rows before and after

        log.entries.clear();
        list.setParagraphs(paragraphs(u"d b c*"_qs));
        // Both sides hold "c changed", so c produces no change entry; taking d from row 2 to row 0
        // is enough to reach the new order.
        QCOMPARE(log.entries, QStringList{u"move 2>0"_qs});
        QCOMPARE(list.items(), paragraphs(u"d b c*"_qs));
    }

    void sectionsFollowById()
    {
        LiveSectionList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        LiveSection first;
        first.id = u"s-a"_qs;
        LiveSection second;
        second.id = u"s-b"_qs;
        list.setSections({first, second});
        SignalLog log(&list);
        second.title = u"Topic"_qs;
        list.setSections({first, second});
        QCOMPARE(log.entries, QStringList{u"change 1-1"_qs});
        QCOMPARE(list.data(list.index(1), LiveSectionList::TitleRole), QVariant(u"Topic"_qs));
        list.setSections({first, second});
        // The log was not cleared, so a size of 1 means that setting equal sections again added
        // nothing.
        QCOMPARE(log.entries.size(), 1);
    }

    // A translation reaches only the rows whose translation came, changed or went,
    // one announcement for each run of them.
    void translationChangesItsRows()
    {
        LiveParagraphList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setParagraphs(paragraphs(u"a b c d e"_qs));
        SignalLog log(&list);
        TranslateUi ui(u"en"_qs);
        ui.items.insert(u"b"_qs, LiveTranslation{TranslationState::done, u"B"_qs});
        ui.items.insert(u"c"_qs, LiveTranslation{TranslationState::done, u"C"_qs});
        ui.items.insert(u"e"_qs, LiveTranslation{TranslationState::done, u"E"_qs});
        list.setTranslation(ui);
        const QString roles = u":translation,translationState"_qs;
        // b and c sit in adjacent rows 1 and 2 and share one entry; d has no translation, so e in
        // row 4 gets its own. The suffix pins the announced roles, so the paragraph's own text is
        // not reported as changed.
        QCOMPARE(log.entries, (QStringList{u"change 1-2"_qs + roles, u"change 4-4"_qs + roles}));
        QCOMPARE(list.data(list.index(1), LiveParagraphList::TranslationRole), QVariant(u"B"_qs));
        // -1 is the state of a row without an entry in the translation items.
        QCOMPARE(list.data(list.index(0), LiveParagraphList::TranslationStateRole), QVariant(-1));

        log.entries.clear();
        list.setTranslation(ui);
        QCOMPARE(log.entries, QStringList());

        // One translation went, another changed its state only.
        ui.items.remove(u"b"_qs);
        ui.items[u"e"_qs].state = TranslationState::failed;
        list.setTranslation(ui);
        // c at row 2 kept its translation, so rows 1 and 4 stay separate runs. Both roles are
        // announced for e even though its text is still "E".
        QCOMPARE(log.entries, (QStringList{u"change 1-1"_qs + roles, u"change 4-4"_qs + roles}));
        QCOMPARE(list.data(list.index(1), LiveParagraphList::TranslationStateRole), QVariant(-1));
        QCOMPARE(list.data(list.index(4), LiveParagraphList::TranslationStateRole),
                 QVariant(int(TranslationState::failed)));
    }

    void compareRowsFollowByIdAndRecolour()
    {
        CompareRowList list;
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Set before the log is attached, so the log starts with the rows and the same colour can
        // be set again later as a no-op.
        list.setHighlight(QColor(u"#ffe3a3"_qs));
        SignalLog log(&list);
        list.setRows({compareRow(1, u"one"_qs), compareRow(2, u"two"_qs)});
        list.setRows({compareRow(1, u"one"_qs), compareRow(2, u"deux"_qs), compareRow(3, u"three"_qs)});
        // Covers both setRows calls: the first inserts rows 0 and 1, the second changes row 1 from
        // "two" to "deux" and appends row 2. Id 1 is equal in both and logs nothing.
        QCOMPARE(log.entries, (QStringList{u"insert 0-1"_qs, u"change 1-1"_qs, u"insert 2-2"_qs}));
        QCOMPARE(list.count(), 3);

        log.entries.clear();
        list.setHighlight(QColor(u"#ffe3a3"_qs));
        QCOMPARE(log.entries, QStringList());
        list.setHighlight(QColor(u"#a3e3ff"_qs));
        // A new colour touches all three rows at once, but just the two styled roles, since the
        // plain texts do not depend on it.
        QCOMPARE(log.entries, QStringList{u"change 0-2:oursStyled,otherStyled"_qs});
        QVERIFY(list.data(list.index(2), CompareRowList::OtherStyledRole).toString().contains(u"#a3e3ff"_qs));
    }
};

OSTREL_TEST(RowListsTest)
#include "RowListsTest.moc"
