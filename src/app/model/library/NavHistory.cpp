/*
 * Back and forward move an index over the list of opened ids, and opening another note cuts off
 * what lay ahead.
 */
#include "model/library/NavHistory.h"

std::optional<QString> NavHistory::go(int delta, const std::optional<QString> &selection)
{
    const qsizetype index = m_index + delta;
    if (index < 0 || index >= m_entries.size())
        return std::nullopt;
    m_index = index;
    // A step onto the note already selected changes no selection, so no noted() call is expected.
    m_moving = selection != m_entries[index];
    return m_entries[index];
}

void NavHistory::noted(const QString &id)
{
    if (m_moving) {
        m_moving = false;
        return;
    }
    if (m_index >= 0 && m_index < m_entries.size() && m_entries[m_index] == id)
        return;
    // With A, B, C and index 0, opening D leaves A, D.
    m_entries.resize(m_index + 1);
    m_entries.append(id);
    m_index = m_entries.size() - 1;
}
