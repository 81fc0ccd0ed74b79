#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

// A list model of items with a text id, brought up to date with a new list by
// rows: items that went away are removed, new ones inserted where they stand,
// changed ones announced with dataChanged. A new list that changes nothing emits
// nothing. Only when the kept items come in another order is the model reset.
template <typename Item>
class IdListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : int(m_items.size()); }
    const QList<Item> &items() const { return m_items; }

protected:
    // Brings the rows to `next`; `same` tells whether a kept row shows the same.
    template <typename IdOf, typename Same>
    void replaceItems(const QList<Item> &next, IdOf idOf, Same same)
    {
        QHash<QString, qsizetype> wanted;
        wanted.reserve(next.size());
        for (qsizetype i = 0; i < next.size(); ++i)
            wanted.insert(idOf(next[i]), i);

        // Removals, as runs from the end so that earlier indexes stay valid.
        for (qsizetype last = m_items.size() - 1; last >= 0;) {
            if (wanted.contains(idOf(m_items[last]))) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !wanted.contains(idOf(m_items[first - 1])))
                --first;
            beginRemoveRows(QModelIndex(), int(first), int(last));
            m_items.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }

        // The kept rows must be in the new order; otherwise start over.
        qsizetype previous = -1;
        for (const Item &item : std::as_const(m_items)) {
            const qsizetype at = wanted.value(idOf(item));
            if (at < previous) {
                beginResetModel();
                m_items = next;
                endResetModel();
                return;
            }
            previous = at;
        }

        qsizetype row = 0;
        qsizetype changedFirst = -1;
        auto flushChanged = [&](qsizetype end) {
            if (changedFirst >= 0)
                Q_EMIT dataChanged(index(int(changedFirst)), index(int(end - 1)));
            changedFirst = -1;
        };
        for (qsizetype i = 0; i < next.size();) {
            if (row < m_items.size() && idOf(m_items[row]) == idOf(next[i])) {
                if (!same(m_items[row], next[i])) {
                    m_items[row] = next[i];
                    if (changedFirst < 0)
                        changedFirst = row;
                } else {
                    flushChanged(row);
                }
                ++row;
                ++i;
                continue;
            }
            flushChanged(row);
            // A run of new items up to the next kept one.
            qsizetype end = i;
            const QString keptId = row < m_items.size() ? idOf(m_items[row]) : QString();
            while (end < next.size() && (row >= m_items.size() || idOf(next[end]) != keptId))
                ++end;
            beginInsertRows(QModelIndex(), int(row), int(row + (end - i) - 1));
            for (qsizetype k = i; k < end; ++k)
                m_items.insert(row + (k - i), next[k]);
            endInsertRows();
            row += end - i;
            i = end;
        }
        flushChanged(row);
    }

    // Announces a change of rows whose item did not change (derived data did).
    void rowsChanged(qsizetype first, qsizetype last, const QList<int> &roles)
    {
        Q_EMIT dataChanged(index(int(first)), index(int(last)), roles);
    }

    QList<Item> m_items;
};
