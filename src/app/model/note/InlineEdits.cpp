#include "model/note/InlineEdits.h"

void InlineEdits::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    // The edit that closes commits while this signal runs: `noteId` still names
    // its note then, and names the new edit's note only afterwards.
    Q_EMIT keyChanged();
    if (m_key == key)
        m_noteId = key.isEmpty() ? QString() : m_openNote;
}

void InlineEdits::setOpenNote(const QString &id)
{
    if (id == m_openNote)
        return;
    end();
    m_openNote = id;
}

void InlineEdits::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}
