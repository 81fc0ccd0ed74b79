#pragma once

#include <QList>
#include <QString>

#include <optional>

// The notes the user opened, for back and forward like a browser. Ids stay in the
// history when their note is deleted (stepping onto one opens it and its load shows
// the server's error); the history is never trimmed and lives as long as the model.
// Folder filters play no part: stepping onto a note that the filter hides opens it
// all the same. Main thread only.
class NavHistory
{
public:
    // The note to open for a step of `delta` (negative: back); none beyond either
    // end. When the step changes the selection, the next noted() call is that step's
    // own and records nothing.
    std::optional<QString> go(int delta, const std::optional<QString> &selection);
    // A note was opened (the selection changed to `id`).
    void noted(const QString &id);

    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index >= 0 && m_index + 1 < m_entries.size(); }
    const QList<QString> &entries() const { return m_entries; }
    qsizetype index() const { return m_index; } // -1 while empty

private:
    QList<QString> m_entries;
    qsizetype m_index = -1;
    bool m_moving = false;
};
