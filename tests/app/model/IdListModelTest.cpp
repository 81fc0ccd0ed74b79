/*
 * Checks which signals LiveParagraphList sends when its paragraphs or translations are replaced.
 * Each data row pairs an old and a new list, written as short specs, with the expected numbers of
 * insert, remove, change and reset signals. The test loads the old list, attaches spies, sets the
 * new list, then compares content and counts. The counts are of signals, not rows, so neighbouring
 * rows handled together count once.
 */
#include "model/live/LiveLists.h"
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
        // The text defaults to the id, so a word without a star gives the same paragraph in both
        // specs. "b*" keeps the id b but has the text "b changed".
        out.append(LiveParagraph(id, 0, 0, changed ? id + u" changed"_qs : id));
    }
    return out;
}

// Reads the ids through data(), as a view would, and not from items().
QStringList ids(const LiveParagraphList &list)
{
    QStringList out;
    for (int row = 0; row < list.rowCount(); ++row)
        out.append(list.data(list.index(row), LiveParagraphList::IdRole).toString());
    return out;
}

} // namespace

// The live lists follow each new state by rows, so views keep their place.
class IdListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsByRows_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<int>("inserts");
        QTest::addColumn<int>("removes");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("resets");
        QTest::newRow("same") << u"a b c"_qs << u"a b c"_qs << 0 << 0 << 0 << 0;
        QTest::newRow("append") << u"a b"_qs << u"a b c d"_qs << 1 << 0 << 0 << 0;
        // a leaves at the front and d arrives at the end: one removal and one insertion, with no
        // change signal for b and c.
        QTest::newRow("oldest dropped, one added") << u"a b c"_qs << u"b c d"_qs << 1 << 1 << 0 << 0;
        QTest::newRow("middle changed") << u"a b c"_qs << u"a b* c"_qs << 0 << 0 << 1 << 0;
        // a is one run, c and d are the other: two change signals for three rows.
        QTest::newRow("two runs changed") << u"a b c d"_qs << u"a* b c* d*"_qs << 0 << 0 << 2 << 0;
        QTest::newRow("inserted between") << u"a d"_qs << u"a b c d"_qs << 1 << 0 << 0 << 0;
        // b is one run, d and e the other, so three removed rows give two signals.
        QTest::newRow("removed runs") << u"a b c d e"_qs << u"a c"_qs << 0 << 2 << 0 << 0;
        QTest::newRow("emptied") << u"a b"_qs << QString() << 0 << 1 << 0 << 0;
        QTest::newRow("from empty") << QString() << u"a b"_qs << 1 << 0 << 0 << 0;
        // c now comes before a and b. A changed order of kept ids is expected as one reset, with
        // no row signals.
        QTest::newRow("reordered") << u"a b c"_qs << u"c a b"_qs << 0 << 0 << 0 << 1;
    }

    void followsByRows()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(int, inserts);
        QFETCH(int, removes);
        QFETCH(int, changes);
        QFETCH(int, resets);
        LiveParagraphList list;
        // Watches the model during each update and reports a breach of the item model rules as a
        // test failure.
        QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setParagraphs(paragraphs(from));
        // The spies are attached after the first fill, so its signals are not counted.
        QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
        const QList<LiveParagraph> next = paragraphs(to);
        list.setParagraphs(next);
        QCOMPARE(list.items(), next);
        QStringList expectedIds;
        for (const LiveParagraph &p : next)
            expectedIds.append(p.id);
        QCOMPARE(ids(list), expectedIds);
        QCOMPARE(inserted.size(), inserts);
        QCOMPARE(removed.size(), removes);
        QCOMPARE(changed.size(), changes);
        QCOMPARE(reset.size(), resets);
    }

    // A translation reaches only the rows whose translation changed.
    void translationChangesItsRows()
    {
        LiveParagraphList list;
        list.setParagraphs(paragraphs(u"a b c"_qs));
        QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
        TranslateUi ui(u"en"_qs);
        ui.items.insert(u"b"_qs, LiveTranslation{TranslationState::done, u"B"_qs});
        list.setTranslation(ui);
        QCOMPARE(changed.size(), 1);
        // The first two arguments of dataChanged are the top-left and bottom-right index; both at
        // row 1 means that b alone was announced.
        QCOMPARE(changed[0][0].toModelIndex().row(), 1);
        QCOMPARE(changed[0][1].toModelIndex().row(), 1);
        QCOMPARE(list.data(list.index(1), LiveParagraphList::TranslationRole), QVariant(u"B"_qs));
        // a has no entry in `ui`, and its state reads as -1.
        QCOMPARE(list.data(list.index(0), LiveParagraphList::TranslationStateRole), QVariant(-1));
        // Setting an equal state again must send nothing, so the count stays at 1.
        list.setTranslation(ui);
        QCOMPARE(changed.size(), 1);
    }
};

OSTREL_TEST(IdListModelTest)
#include "IdListModelTest.moc"
