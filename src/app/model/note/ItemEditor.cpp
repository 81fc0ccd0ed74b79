/*
 * Runs the in-place edit of one item by following the shared edit key. begin(), submit() and
 * cancel() only change that key; the keyChanged signal brings control to follow(), which loads the
 * draft on opening and calls commit() on closing. commit() compares the draft with the item,
 * records it as pending and asks the note to save. leave() commits directly, because its row is
 * going away.
 */
#include "model/note/ItemEditor.h"

#include "text/Lang.h"
#include "text/TextTrim.h"

using namespace Qt::StringLiterals;

ItemEditor::ItemEditor(QObject *parent)
    : QObject(parent)
{
    m_focusGrace.setSingleShot(true);
    m_focusGrace.setInterval(focusGraceMs);
    connect(&m_focusGrace, &QTimer::timeout, this, &ItemEditor::focusGraceOver);
}

ItemEditor::~ItemEditor()
{
    // QObject would cut the connection only in its own destructor, after this class's members are
    // gone.
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
}

void ItemEditor::setEdits(InlineEdits *edits)
{
    if (edits == m_edits)
        return;
    if (m_edits)
        disconnect(m_edits, nullptr, this, nullptr);
    m_edits = edits;
    if (m_edits)
        connect(m_edits, &InlineEdits::keyChanged, this, &ItemEditor::follow);
    Q_EMIT editsChanged();
    // The key may already name this item, so the state is checked without waiting for a signal.
    follow();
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

void ItemEditor::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    Q_EMIT focusedChanged();
    // Moving between two fields can leave the row unfocused for a moment. Focus back after 50 ms
    // stops the timer; after 200 ms without it, the edit ends.
    if (focused)
        m_focusGrace.stop();
    else if (m_editing)
        m_focusGrace.start();
}

void ItemEditor::setField(const QString &field, const QString &value)
{
    QString *target = field == "text"_L1    ? &m_draft.text
                      : field == "label"_L1 ? &m_draft.label
                      : field == "owner"_L1 ? &m_draft.owner
                      : field == "due"_L1   ? &m_draft.due
                                            : nullptr;
    // Unknown field names are ignored, and an equal value emits nothing, so a field writing back
    // the text it was given starts no loop.
    if (!target || *target == value)
        return;
    *target = value;
    Q_EMIT draftChanged();
}

void ItemEditor::setCell(int index, const QString &value)
{
    if (index < 0 || index >= m_draft.cells.size() || m_draft.cells[index] == value)
        return;
    m_draft.cells[index] = value;
    Q_EMIT draftChanged();
}

void ItemEditor::begin()
{
    if (m_edits && !m_itemId.isEmpty()) {
        if (m_note)
            Q_EMIT m_note->focusItemRequested(m_itemId);
        // Setting the key first makes another open edit commit, as both happen within keyChanged.
        m_edits->setKey(key());
    }
}

void ItemEditor::submit()
{
    if (m_editing && m_edits)
        m_edits->end();
}

void ItemEditor::cancel()
{
    if (!m_editing)
        return;
    if (m_note) {
        if (const DocItem *item = m_note->document()->item(m_itemId)) {
            // Has to precede end(), which commits whatever the draft holds by then.
            m_draft = ItemDraft(*item);
            Q_EMIT draftChanged();
        }
    }
    Q_EMIT cancelled();
    if (m_edits)
        m_edits->end();
}

void ItemEditor::leave()
{
    if (!m_editing)
        return;
    // Cleared before end(), so the follow() it triggers sees no change and doesn't commit a second
    // time.
    m_editing = false;
    m_focusGrace.stop();
    Q_EMIT editingChanged();
    commit();
    // Another element may hold the key by now, and its edit must stay open.
    if (m_edits && m_edits->key() == key())
        m_edits->end();
}

void ItemEditor::componentComplete()
{
    // Until QML has set all initial properties, follow() does nothing, so a half-configured editor
    // can't open.
    m_ready = true;
    follow();
}

void ItemEditor::follow()
{
    if (!m_ready)
        return;
    const bool editing = m_edits && m_note && !m_itemId.isEmpty() && m_edits->key() == key();
    if (editing == m_editing)
        return;
    m_editing = editing;
    if (editing) {
        // A save still under way: the edit goes on from the values being saved.
        const std::optional<ItemDraft> pending = m_note->document()->pending(m_itemId);
        const DocItem *item = m_note->document()->item(m_itemId);
        m_draft = pending ? *pending : item ? ItemDraft(*item) : ItemDraft();
        // The draft is announced before the editing state, so fields that appear with it find
        // their values.
        Q_EMIT draftChanged();
        Q_EMIT editingChanged();
        Q_EMIT opened();
        return;
    }
    m_focusGrace.stop();
    Q_EMIT editingChanged();
    commit();
}

void ItemEditor::commit()
{
    if (!m_note)
        return;
    DocumentListModel *document = m_note->document();
    const DocItem *item = document->item(m_itemId);
    const DocSection *section = document->sectionOf(m_itemId);
    // An item that has left the document can't be saved, so its draft is dropped.
    if (!item || !section)
        return;
    // Only a notice: the method goes on, so changes to other fields can still be saved.
    if (section->type == "action"_L1 && !ItemDraft::validDue(trimSpacesTabs(m_draft.due))) {
        Q_EMIT m_note->noticeRequested(T(u"기한은 2026-12-31처럼 적어 주세요. 기한은 바꾸지 않았습니다."_s,
                                         u"Write the due date like 2026-12-31. The due date wasn't changed."_s));
    }
    const std::optional<ItemDraft::Change> change = m_draft.change(*item);
    if (!change)
        return;
    // An edit reopened during a save and closed untouched still differs from the old item; this
    // keeps it from being sent twice.
    if (document->pending(m_itemId) == m_draft)
        return;
    const QString id = m_itemId;
    // Set before the request, so a receiver that clears the pending draft at once isn't overruled
    // afterwards.
    document->setPending(id, m_draft);
    Q_EMIT m_note->saveItemRequested(id, *change);
}

void ItemEditor::focusGraceOver()
{
    if (m_editing && !m_focused && m_edits)
        m_edits->end();
}
