/*
 * Connects to a model's change signals on construction and turns each into a line of text, so a
 * test can compare a whole sequence at once. Parent indexes and columns are dropped, so the text
 * tells rows apart only in a flat model.
 */
#pragma once

#include <QAbstractItemModel>
#include <QObject>
#include <QStringList>

// Every row-level signal of a model as a short text, in the order they came:
// "insert 0-1", "remove 2-2", "move 3>0", "change 1-1" (a dataChanged without
// roles; with roles, their names follow a colon: "change 1-1:dayLabel,dayStart"),
// "reset" and "layout".
class SignalLog
{
public:
    // The lambdas hold `this` and no context object ends them, so the log must stay in place and
    // outlive the model's last signal.
    explicit SignalLog(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int first, int last) {
            entries.append(QStringLiteral("remove %1-%2").arg(first).arg(last));
        });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            entries.append(QStringLiteral("insert %1-%2").arg(first).arg(last));
        });
        // The target is counted before the move: row 0 put after row 1 gives "move 0>2".
        QObject::connect(model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex &, int first, int, const QModelIndex &, int dest) {
                             entries.append(QStringLiteral("move %1>%2").arg(first).arg(dest));
                         });
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &a, const QModelIndex &b, const QList<int> &roles) {
                             QStringList names;
                             // A role missing from roleNames() adds an empty name, so alone it
                             // gives "change 1-1:".
                             for (int role : roles)
                                 names.append(QString::fromUtf8(a.model()->roleNames().value(role)));
                             entries.append(QStringLiteral("change %1-%2").arg(a.row()).arg(b.row())
                                            + (names.isEmpty() ? QString() : QLatin1Char(':') + names.join(u',')));
                         });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { entries.append(QStringLiteral("reset")); });
        QObject::connect(model, &QAbstractItemModel::layoutChanged,
                         [this] { entries.append(QStringLiteral("layout")); });
    }

    // Grows until cleared; clearing keeps the connections.
    QStringList entries;
};
