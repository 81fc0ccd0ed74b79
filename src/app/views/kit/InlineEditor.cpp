/*
 * Holds one text's draft, saved value and pending value, and decides when closing an edit sends a
 * save. The base class opens and closes the edit and calls commit(); the pending value then covers
 * the old text until the owner answers.
 */
#include "views/kit/InlineEditor.h"

InlineEditor::InlineEditor(QObject *parent)
    : InlineEditorBase(parent)
{
}

void InlineEditor::setEditKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT editKeyChanged();
    // The new key may already be the open one, or may no longer match it.
    follow();
}

void InlineEditor::setText(const QString &text)
{
    if (text == m_text)
        return;
    // With "B" pending, a text going from "A" to "B" leaves the shown value alone, so shownChanged
    // stays silent.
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

std::optional<QString> InlineEditor::toSave(const QString &draft, const QString &text,
                                            const std::optional<QString> &pending)
{
    const QString value = draft.trimmed();
    if (value == text.trimmed())
        return std::nullopt;
    if (pending && value == *pending)
        return std::nullopt;
    // May be empty: clearing a text is saved too.
    return value;
}

void InlineEditor::open()
{
    openEdit([] {});
}

void InlineEditor::commit()
{
    const std::optional<QString> value = toSave(m_draft, m_text, m_pending);
    if (!value)
        return;
    // Set before the signal, so an owner that calls setText from its handler clears the pending
    // value last.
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
