#include "model/lists/StackedRows.h"
#include "support/SignalLog.h"
#include "support/TestRegistry.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTest>

#include <memory>

namespace {

enum Role { Title = Qt::UserRole + 1, Kind, Progress };

// A list with the given roles, one row per title.
std::unique_ptr<QStandardItemModel> listOf(const QHash<int, QByteArray> &roles, const QStringList &titles)
{
    auto model = std::make_unique<QStandardItemModel>();
    model->setItemRoleNames(roles);
    for (const QString &title : titles) {
        auto *item = new QStandardItem;
        item->setData(title, Title);
        item->setData(title + u"-kind"_qs, Kind);
        item->setData(title + u"-progress"_qs, Progress);
        model->appendRow(item);
    }
    return model;
}

int roleNamed(const QAbstractItemModel &model, const QByteArray &name)
{
    return model.roleNames().key(name, -1);
}

QStringList column(const StackedRows &rows, const QByteArray &role)
{
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        const QVariant value = rows.index(row).data(roleNamed(rows, role));
        out << (value.isValid() ? value.toString() : u"-"_qs);
    }
    return out;
}

} // namespace

// Two lists shown as one: rows, roles and changes of each side.
class StackedRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One list of both sides, roles read by name from the side of each row; a
    // role only the other side has reads as nothing.
    void joinsRowsAndRoles()
    {
        auto waiting = listOf({{Title, "title"}, {Kind, "kind"}}, {u"w1"_qs, u"w2"_qs});
        // The same names under other numbers on the second side.
        auto notes = listOf({{Progress, "title"}, {Title, "progress"}}, {u"n1"_qs});
        StackedRows rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRoles({u"title"_qs, u"kind"_qs, u"progress"_qs});
        rows.setFirst(waiting.get());
        rows.setSecond(notes.get());
        QCOMPARE(rows.firstCount(), 2);
        QCOMPARE(rows.secondCount(), 1);
        QCOMPARE(column(rows, "title"), QStringList({u"w1"_qs, u"w2"_qs, u"n1-progress"_qs}));
        QCOMPARE(column(rows, "progress"), QStringList({u"-"_qs, u"-"_qs, u"n1"_qs}));
        QCOMPARE(column(rows, "kind"), QStringList({u"w1-kind"_qs, u"w2-kind"_qs, u"-"_qs}));
        QCOMPARE(column(rows, "stackPart"), QStringList({u"0"_qs, u"0"_qs, u"1"_qs}));
    }

    // A view reads the role names once, at its first row, whichever side has
    // rows by then: the names are the declared ones, the same before, while and
    // after the sides come, and a side that comes later is read by them.
    void roleNamesDoNotDependOnTheSides()
    {
        StackedRows rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRoles({u"title"_qs, u"lastError"_qs});
        const QHash<int, QByteArray> declared = rows.roleNames();
        QCOMPARE(declared.size(), 3);
        QVERIFY(declared.values().contains("stackPart"));

        auto notes = listOf({{Title, "title"}}, {u"n1"_qs});
        rows.setSecond(notes.get());
        QCOMPARE(rows.roleNames(), declared);
        auto waiting = listOf({{Title, "title"}, {Kind, "lastError"}}, {u"w1"_qs});
        rows.setFirst(waiting.get());
        QCOMPARE(rows.roleNames(), declared);
        QCOMPARE(column(rows, "lastError"), QStringList({u"w1-kind"_qs, u"-"_qs}));
        // A role no side has reads as nothing, not as another role.
        QCOMPARE(column(rows, "title"), QStringList({u"w1"_qs, u"n1"_qs}));
    }

    // Each side's changes reach the views row by row, the second side's
    // shifted by the first side's rows; a role the rows do not serve is not
    // announced.
    void passesChangesOn()
    {
        auto waiting = listOf({{Title, "display"}, {Kind, "kind"}, {Progress, "hidden"}}, {u"w1"_qs});
        auto notes = std::make_unique<QStringListModel>(QStringList({u"n1"_qs, u"n2"_qs, u"n3"_qs}));
        StackedRows rows;
        QAbstractItemModelTester tester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        rows.setRoles({u"display"_qs, u"kind"_qs});
        rows.setFirst(waiting.get());
        rows.setSecond(notes.get());
        SignalLog log(&rows);
        QSignalSpy counts(&rows, &StackedRows::firstCountChanged);

        auto *item = new QStandardItem;
        item->setData(u"w2"_qs, Title);
        waiting->appendRow(item);
        notes->removeRow(0);
        notes->setData(notes->index(1), u"n3 again"_qs);
        QVERIFY(notes->moveRow({}, 1, {}, 0));
        waiting->item(0)->setData(u"unseen"_qs, Progress);
        waiting->item(0)->setData(u"w1-kind again"_qs, Kind);
        QCOMPARE(log.entries, (QStringList{u"insert 1-1"_qs, u"remove 2-2"_qs, u"change 3-3:display"_qs,
                                           u"move 3>2"_qs, u"change 0-0:kind"_qs}));
        QCOMPARE(column(rows, "display"), QStringList({u"w1"_qs, u"w2"_qs, u"n3 again"_qs, u"n2"_qs}));
        QCOMPARE(column(rows, "kind"), QStringList({u"w1-kind again"_qs, u"-"_qs, u"-"_qs, u"-"_qs}));
        QCOMPARE(counts.size(), 1);

        // A side that goes away takes its rows along.
        log.entries.clear();
        waiting.reset();
        QCOMPARE(log.entries, QStringList{u"reset"_qs});
        QCOMPARE(rows.firstCount(), 0);
        QCOMPARE(column(rows, "display"), QStringList({u"n3 again"_qs, u"n2"_qs}));
    }
};

OSTREL_TEST(StackedRowsTest)
#include "StackedRowsTest.moc"
