/*
 * Holds the draft of one document item while it is edited in place and turns it into a save
 * request. The note and the item id say what is edited; the base class decides when the edit opens
 * and ends, and calls loadDraft(), revertDraft() and commit() for it. A commit stores the draft as
 * pending in the document model before it asks the note to save, and loadDraft() prefers that
 * pending draft.
 */
#include "views/note/ItemEditor.h"

#include "text/Lang.h"
#include "text/TextTrim.h"

using namespace Qt::StringLiterals;

ItemEditor::ItemEditor(QObject *parent)
    : InlineEditorBase(parent)
{
}

void ItemEditor::setNote(NotePresenter *note)
{
    if (note == m_note)
        return;
    m_note = note;
    Q_EMIT noteChanged();
    follow();
}

void ItemEditor::setItemId(const QString &id)
{
    if (id == m_itemId)
        return;
    m_itemId = id;
    Q_EMIT itemIdChanged();
    follow();
}

void ItemEditor::setField(const QString &field, const QString &value)
{
    // An unknown field name gives no target and is ignored, as is a value equal to the draft's.
    QString *target = field == "text"_L1    ? &m_draft.text
                      : field == "label"_L1 ? &m_draft.label
                      : field == "owner"_L1 ? &m_draft.owner
                      : field == "due"_L1   ? &m_draft.due
                                            : nullptr;
    if (!target || *target == value)
        return;
    *target = value;
    Q_EMIT draftChanged();
}

void ItemEditor::setCell(int index, const QString &value)
{
    // The index is checked before the cell is read. Typing can replace a cell but never add one.
    if (index < 0 || index >= m_draft.cells.size() || m_draft.cells[index] == value)
        return;
    m_draft.cells[index] = value;
    Q_EMIT draftChanged();
}

QString ItemEditor::key() const
{
    return m_itemId.isEmpty() ? QString() : QStringLiteral("item:") + m_itemId;
}

void ItemEditor::begin()
{
    openEdit([this] {
        // The note is held by a QPointer and may be gone when this runs.
        if (m_note)
            Q_EMIT m_note->focusItemRequested(m_itemId);
    });
}

void ItemEditor::revertDraft()
{
    if (m_note) {
        // The draft returns to the item as the document has it, not to a pending draft. If the
        // item is gone the draft stays, but cancelled() is still raised.
        if (const DocItem *item = m_note->document()->item(m_itemId)) {
            m_draft = ItemDraft(*item);
            Q_EMIT draftChanged();
        }
    }
    Q_EMIT cancelled();
}

void ItemEditor::loadDraft()
{
    // Needs a note to be set, which bound() reports. A pending draft comes first, then the item,
    // then an empty draft.
    const std::optional<ItemDraft> pending = m_note->document()->pending(m_itemId);
    const DocItem *item = m_note->document()->item(m_itemId);
    m_draft = pending ? *pending : item ? ItemDraft(*item) : ItemDraft();
    Q_EMIT draftChanged();
}

void ItemEditor::commit()
{
    if (!m_note)
        return;
    DocumentListModel *document = m_note->document();
    const DocItem *item = document->item(m_itemId);
    const DocSection *section = document->sectionOf(m_itemId);
    if (!item || !section)
        return;
    // Only action items have their due date checked. The notice does not end the commit: the draft
    // is still compared with the item below.
    if (section->type == "action"_L1 && !ItemDraft::validDue(trimSpacesTabs(m_draft.due))) {
        Q_EMIT m_note->noticeRequested(T(u"기한은 2026-12-31처럼 적어 주세요. 기한은 바꾸지 않았습니다."_s,
                                         u"Write the due date like 2026-12-31. The due date wasn't changed."_s));
    }
    const std::optional<ItemDraft::Change> change = m_draft.change(*item);
    if (!change)
        return;
    // This very draft is already being saved; asking again would queue the same save twice. With
    // nothing pending the comparison is false and the commit goes on.
    if (document->pending(m_itemId) == m_draft)
        return;
    // The copy keeps both calls on the same item even if something they set off changes m_itemId.
    // The draft is marked pending before the request, so a commit reached from that signal returns
    // above.
    const QString id = m_itemId;
    document->setPending(id, m_draft);
    Q_EMIT m_note->saveItemRequested(id, *change);
}
