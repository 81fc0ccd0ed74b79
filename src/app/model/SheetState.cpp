#include "SheetState.h"

#include "model/SheetKind.h"

#include <QThread>

void SheetState::open(int kind, const QVariantMap &payload)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QString id = SheetKind::id(kind, payload.value(QStringLiteral("key")));
    if (id.isEmpty()) {
        close();
        return;
    }
    if (id == m_id && kind == m_kind)
        return;
    m_kind = kind;
    m_id = id;
    m_payload = payload;
    if (SheetKind::noteBound(kind))
        m_payload.insert(QStringLiteral("noteId"), m_openNote);
    Q_EMIT changed();
}

void SheetState::close()
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (m_id.isEmpty())
        return;
    m_kind = SheetKind::None;
    m_id.clear();
    m_payload.clear();
    Q_EMIT changed();
}

void SheetState::setOpenNote(const QString &id)
{
    m_openNote = id;
    // A sheet opened while no note was open (the new folder of the running
    // recording) belongs to no note and stays.
    if (isOpen() && SheetKind::noteBound(m_kind) && !noteId().isEmpty() && noteId() != id)
        close();
}
