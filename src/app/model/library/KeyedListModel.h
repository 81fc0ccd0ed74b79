#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <algorithm>
#include <vector>

// The non-template part of the keyed lists: a row count that QML can bind to.
class KeyedListBase : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return rowCount(); }

Q_SIGNALS:
    void countChanged();
};

// A list model of items that carry a unique text key, brought up to date with a
// whole new list by rows: rows whose key went away are removed, kept rows that
// came in another order are moved (as few as possible), new keys are inserted
// where they stand and kept rows whose value changed get dataChanged. A new list
// equal to the shown one emits nothing, so a view keeps its scroll position and
// its current item across the periodic polls. Main thread only.
//
// Duplicate keys in a new list would make rows ambiguous: only the first of them
// is kept (the server never sends two, but a view must not be led astray if it did).
template <typename Item>
class KeyedListModel : public KeyedListBase
{
public:
    using KeyedListBase::KeyedListBase;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }
    const QList<Item> &items() const { return m_items; }
    const Item *at(int row) const { return row >= 0 && row < m_items.size() ? &m_items[row] : nullptr; }
    int rowOf(const QString &key) const
    {
        for (qsizetype row = 0; row < m_items.size(); ++row)
            if (keyOf(m_items[row]) == key)
                return int(row);
        return -1;
    }

protected:
    virtual QString keyOf(const Item &item) const = 0;
    // Whether a kept row shows the same as before; member-wise equality by default.
    virtual bool sameRow(const Item &a, const Item &b) const { return a == b; }
    // A kept row that shows the same: a model whose sameRow() looks at part of the
    // item takes the rest over here, so items() is the new list.
    virtual void keepRow(qsizetype /*row*/, const Item & /*next*/) {}
    // Called after the rows followed a new list that changed something, to announce
    // rows whose derived data changed (neighbours of an inserted or removed row).
    virtual void afterUpdate(const QSet<QString> & /*changedKeys*/) {}

    void setItems(QList<Item> next)
    {
        const qsizetype countBefore = m_items.size();
        m_touched = false;
        // The usual poll: the same keys in the same order. Nothing to remove, move or
        // insert, and the keys are unique as the shown ones are.
        if (!sameKeys(next)) {
            dropDuplicates(next);
            QHash<QString, qsizetype> wanted;
            wanted.reserve(next.size());
            for (qsizetype i = 0; i < next.size(); ++i)
                wanted.insert(keyOf(next[i]), i);
            removeGone(wanted);
            reorderKept(next, wanted);
        }
        const QSet<QString> changed = insertAndUpdate(next);

        if (m_items.size() != countBefore)
            Q_EMIT countChanged();
        if (m_touched)
            afterUpdate(changed);
    }

    QList<Item> m_items;

private:
    bool m_touched = false; // some row was removed, moved, inserted or changed

    bool sameKeys(const QList<Item> &next) const
    {
        if (next.size() != m_items.size())
            return false;
        for (qsizetype i = 0; i < next.size(); ++i)
            if (keyOf(next[i]) != keyOf(m_items[i]))
                return false;
        return true;
    }

    void dropDuplicates(QList<Item> &next) const
    {
        QSet<QString> seen;
        seen.reserve(next.size());
        next.removeIf([&](const Item &item) {
            const QString key = keyOf(item);
            if (seen.contains(key))
                return true;
            seen.insert(key);
            return false;
        });
    }

    // Removals as runs from the end, so earlier rows keep their numbers.
    void removeGone(const QHash<QString, qsizetype> &wanted)
    {
        for (qsizetype last = m_items.size() - 1; last >= 0;) {
            if (wanted.contains(keyOf(m_items[last]))) {
                --last;
                continue;
            }
            qsizetype first = last;
            while (first > 0 && !wanted.contains(keyOf(m_items[first - 1])))
                --first;
            m_touched = true;
            beginRemoveRows(QModelIndex(), int(first), int(last));
            m_items.remove(first, last - first + 1);
            endRemoveRows();
            last = first - 1;
        }
    }

    // Every row left is kept. The longest run of rows already in the new relative
    // order stays put; each other row moves, in new-list order, to just after the
    // kept row that precedes it in the new list. Rows placed so far are always in
    // new-list order, so the result is the new order with the fewest moves.
    void reorderKept(const QList<Item> &next, const QHash<QString, qsizetype> &wanted)
    {
        const qsizetype n = m_items.size();
        std::vector<qsizetype> target(static_cast<size_t>(n));
        bool sorted = true;
        for (qsizetype row = 0; row < n; ++row) {
            target[size_t(row)] = wanted.value(keyOf(m_items[row]));
            if (row > 0 && target[size_t(row)] < target[size_t(row - 1)])
                sorted = false;
        }
        if (sorted)
            return;

        const std::vector<bool> stays = longestIncreasing(target);
        // Rows to move, in new-list order.
        std::vector<std::pair<qsizetype, QString>> movers;
        for (qsizetype row = 0; row < n; ++row)
            if (!stays[size_t(row)])
                movers.emplace_back(target[size_t(row)], keyOf(m_items[row]));
        std::sort(movers.begin(), movers.end(), [](const auto &a, const auto &b) { return a.first < b.first; });

        for (const auto &[newIndex, key] : movers) {
            // The kept row before this one in the new list: the nearest earlier
            // new-list entry that is shown now (new rows are not inserted yet).
            qsizetype after = -1;
            for (qsizetype j = newIndex - 1; j >= 0 && after < 0; --j)
                after = rowOf(keyOf(next[j]));
            const qsizetype from = rowOf(key);
            const qsizetype dest = after + 1; // "before this row", in the numbering before the move
            if (dest == from || dest == from + 1)
                continue;
            m_touched = true;
            beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(dest));
            Item item = m_items.takeAt(from);
            m_items.insert(dest > from ? dest - 1 : dest, std::move(item));
            endMoveRows();
        }
    }

    static std::vector<bool> longestIncreasing(const std::vector<qsizetype> &values)
    {
        // Patience sorting with back links: O(n log n).
        const size_t n = values.size();
        std::vector<size_t> tails;          // index of the last value of each run length
        std::vector<qsizetype> previous(n, -1);
        for (size_t i = 0; i < n; ++i) {
            auto pos = std::lower_bound(tails.begin(), tails.end(), values[i],
                                        [&](size_t t, qsizetype v) { return values[t] < v; });
            if (pos != tails.begin())
                previous[i] = qsizetype(*(pos - 1));
            if (pos == tails.end())
                tails.push_back(i);
            else
                *pos = i;
        }
        std::vector<bool> keep(n, false);
        for (qsizetype i = tails.empty() ? -1 : qsizetype(tails.back()); i >= 0; i = previous[size_t(i)])
            keep[size_t(i)] = true;
        return keep;
    }

    // The shown rows are now the kept ones in new order: insert the new keys as
    // runs and announce changed values as runs.
    QSet<QString> insertAndUpdate(const QList<Item> &next)
    {
        QSet<QString> changed;
        qsizetype row = 0;
        qsizetype changedFirst = -1;
        auto flush = [&](qsizetype end) {
            if (changedFirst >= 0) {
                m_touched = true;
                Q_EMIT dataChanged(index(int(changedFirst)), index(int(end - 1)));
            }
            changedFirst = -1;
        };
        for (qsizetype i = 0; i < next.size();) {
            if (row < m_items.size() && keyOf(m_items[row]) == keyOf(next[i])) {
                if (!sameRow(m_items[row], next[i])) {
                    m_items[row] = next[i];
                    changed.insert(keyOf(next[i]));
                    if (changedFirst < 0)
                        changedFirst = row;
                } else {
                    keepRow(row, next[i]);
                    flush(row);
                }
                ++row;
                ++i;
                continue;
            }
            flush(row);
            const QString keptKey = row < m_items.size() ? keyOf(m_items[row]) : QString();
            qsizetype end = i;
            while (end < next.size() && (row >= m_items.size() || keyOf(next[end]) != keptKey))
                ++end;
            m_touched = true;
            beginInsertRows(QModelIndex(), int(row), int(row + (end - i) - 1));
            for (qsizetype k = i; k < end; ++k)
                m_items.insert(row + (k - i), next[k]);
            endInsertRows();
            row += end - i;
            i = end;
        }
        flush(row);
        return changed;
    }
};
