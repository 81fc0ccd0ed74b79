/*
 * Keeps an editor's open state in step with the shared edit key. Key changes arrive at follow(),
 * which loads the draft on opening and commits it on closing; submit, cancel and lost focus end
 * the edit through the shared object, while leave() commits directly.
 */
#include "views/kit/InlineEditorBase.h"

InlineEditorBase::InlineEditorBase(QObject *parent)
    : QObject(parent)
{
    m_focusGrace.setSingleShot(true);
    m_focusGrace.setInterval(focusGraceMs);
    connect(&m_focusGrace, &QTimer::timeout, this, &InlineEditorBase::focusGraceOver);
}

InlineEditorBase::~InlineEditorBase()
{
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
}

void InlineEditorBase::setEdits(InlineEdits *edits)
{
    if (edits == m_edits)
        return;
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
    m_edits = edits;
    if (m_edits) {
        connect(m_edits, &InlineEdits::keyChanged, this, &InlineEditorBase::follow);
        connect(m_edits, &InlineEdits::workingChanged, this, [this] {
            if (!m_edits->working())
                queueStopped();
        });
    }
    Q_EMIT editsChanged();
    // The new object may already hold this editor's key.
    follow();
}

void InlineEditorBase::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    Q_EMIT focusedChanged();
    if (focused)
        m_focusGrace.stop();
    else if (m_editing)
        m_focusGrace.start();
}

void InlineEditorBase::submit()
{
    if (m_editing && m_edits)
        m_edits->end();
}

void InlineEditorBase::cancel()
{
    if (!m_editing)
        return;
    // The draft must be back before the edit ends, since closing commits whatever it holds.
    revertDraft();
    if (m_edits)
        m_edits->end();
}

void InlineEditorBase::leave()
{
    if (!m_editing)
        return;
    // Cleared first, so a follow() set off by end() below sees no change and does not commit
    // twice.
    m_editing = false;
    m_focusGrace.stop();
    Q_EMIT editingChanged();
    commit();
    // A handler may have opened another edit meanwhile; that one must stay open.
    if (m_edits && m_edits->key() == key())
        m_edits->end();
}

void InlineEditorBase::componentComplete()
{
    m_ready = true;
    follow();
}

void InlineEditorBase::follow()
{
    if (!m_ready)
        return;
    const QString own = key();
    const bool editing = m_edits && bound() && !own.isEmpty() && m_edits->key() == own;
    if (editing == m_editing)
        return;
    m_editing = editing;
    if (editing) {
        // Loaded before the signals, so their handlers find the draft filled.
        loadDraft();
        Q_EMIT editingChanged();
        Q_EMIT opened();
        return;
    }
    m_focusGrace.stop();
    Q_EMIT editingChanged();
    commit();
}

void InlineEditorBase::focusGraceOver()
{
    if (m_editing && !m_focused && m_edits)
        m_edits->end();
}
