/*
 * Opens, closes and commits one in-place edit by following a key shared with the other editors.
 * open(), submit(), cancel() and the focus timer only change that key; its change signal brings
 * control back to follow(), which updates the state and commits on closing. leave() is the
 * exception and commits directly. A committed value is held as pending, hiding the old text until
 * the owner answers.
 */
#include "shell/kit/InlineEditor.h"

InlineEditor::InlineEditor(QObject *parent)
    : QObject(parent)
{
    m_focusGrace.setSingleShot(true);
    m_focusGrace.setInterval(focusGraceMs);
    connect(&m_focusGrace, &QTimer::timeout, this, &InlineEditor::focusGraceOver);
}

InlineEditor::~InlineEditor()
{
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
}

void InlineEditor::setEdits(InlineEdits *edits)
{
    if (edits == m_edits)
        return;
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
    m_edits = edits;
    if (m_edits) {
        connect(m_edits, &InlineEdits::keyChanged, this, &InlineEditor::follow);
        connect(m_edits, &InlineEdits::workingChanged, this, [this] {
            // The queue has finished, whether the edit worked or not.
            if (!m_edits->working())
                setPending(std::nullopt);
        });
    }
    Q_EMIT editsChanged();
    follow();
}

void InlineEditor::setEditKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT editKeyChanged();
    follow();
}

void InlineEditor::setText(const QString &text)
{
    if (text == m_text)
        return;
    // Compared with the value after the change: when pending "B" is confirmed by the text "B", the
    // view sees no shownChanged.
    const QString before = shown();
    m_text = text;
    // The owner now has a value of its own.
    m_pending.reset();
    Q_EMIT textChanged();
    if (shown() != before)
        Q_EMIT shownChanged();
}

void InlineEditor::setDraft(const QString &draft)
{
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
}

void InlineEditor::setFocused(bool focused)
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

std::optional<QString> InlineEditor::toSave(const QString &draft, const QString &text,
                                            const std::optional<QString> &pending)
{
    const QString value = draft.trimmed();
    if (value == text.trimmed())
        return std::nullopt;
    if (pending && value == *pending)
        return std::nullopt;
    return value;
}

void InlineEditor::open()
{
    if (m_edits && !m_key.isEmpty())
        m_edits->setKey(m_key);
}

void InlineEditor::submit()
{
    // Without the m_editing check, a closed editor would end an edit open elsewhere.
    if (m_editing && m_edits)
        m_edits->end();
}

void InlineEditor::cancel()
{
    if (!m_editing)
        return;
    // Must precede end(), which commits at once through follow(); a draft equal to the shown value
    // saves nothing.
    setDraft(shown());
    if (m_edits)
        m_edits->end();
}

void InlineEditor::leave()
{
    if (!m_editing)
        return;
    // Cleared first, so that the key change from end() finds nothing to close in follow() and the
    // draft is committed once.
    m_editing = false;
    m_focusGrace.stop();
    Q_EMIT editingChanged();
    commit();
    if (m_edits && m_edits->key() == m_key)
        m_edits->end();
}

void InlineEditor::componentComplete()
{
    m_ready = true;
    follow();
}

void InlineEditor::follow()
{
    if (!m_ready)
        return;
    const bool editing = m_edits && !m_key.isEmpty() && m_edits->key() == m_key;
    if (editing == m_editing)
        return;
    m_editing = editing;
    if (editing) {
        setDraft(shown());
        Q_EMIT editingChanged();
        Q_EMIT opened();
        return;
    }
    m_focusGrace.stop();
    Q_EMIT editingChanged();
    commit();
}

void InlineEditor::commit()
{
    const std::optional<QString> value = toSave(m_draft, m_text, m_pending);
    if (!value)
        return;
    // Set before save(), so the old text does not flash up and an owner that calls setText()
    // inside the handler clears the pending value again.
    setPending(value);
    Q_EMIT save(*value);
}

void InlineEditor::setPending(std::optional<QString> pending)
{
    if (pending == m_pending)
        return;
    const QString before = shown();
    m_pending = std::move(pending);
    if (shown() != before)
        Q_EMIT shownChanged();
}

void InlineEditor::focusGraceOver()
{
    if (m_editing && !m_focused && m_edits)
        m_edits->end();
}
