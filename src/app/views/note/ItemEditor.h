#pragma once

#include "views/note/NotePresenter.h"
#include "views/kit/InlineEditorBase.h"

#include "records/ItemDraft.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The in-place edit of one document item (ItemRow.qml binds to it): open
// exactly while the window's edit key is "item:" + the item's id; the draft
// of its label, text, cells, owner and due date; what Return, Esc, focus loss
// and leaving do; and the commit, which saves only what changed and marks the
// row pending until the item reloads or the edit queue stops. Main thread only.
class ItemEditor : public InlineEditorBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(NotePresenter *note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(QString text READ text NOTIFY draftChanged)
    Q_PROPERTY(QString label READ label NOTIFY draftChanged)
    Q_PROPERTY(QString owner READ owner NOTIFY draftChanged)
    Q_PROPERTY(QString due READ due NOTIFY draftChanged)
    Q_PROPERTY(QStringList cells READ cells NOTIFY draftChanged)

public:
    explicit ItemEditor(QObject *parent = nullptr);

    NotePresenter *note() const { return m_note; }
    void setNote(NotePresenter *note);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    QString text() const { return m_draft.text; }
    QString label() const { return m_draft.label; }
    QString owner() const { return m_draft.owner; }
    QString due() const { return m_draft.due; }
    QStringList cells() const { return m_draft.cells; }
    const ItemDraft &draft() const { return m_draft; }

    // A field's typing: "text", "label", "owner" or "due".
    Q_INVOKABLE void setField(const QString &field, const QString &value);
    Q_INVOKABLE void setCell(int index, const QString &value);
    // A click on the item or its Edit action: opens this row's edit (ending any other).
    Q_INVOKABLE void begin();

Q_SIGNALS:
    void noteChanged();
    void itemIdChanged();
    void draftChanged();
    // Esc (cancel()): the typing is dropped; the row closes its evidence box.
    void cancelled();

protected:
    QString key() const override;
    bool bound() const override { return !m_note.isNull(); }
    // A save still under way: the edit goes on from the values being saved.
    void loadDraft() override;
    void revertDraft() override;
    void commit() override;

private:
    QPointer<NotePresenter> m_note;
    QString m_itemId;
    ItemDraft m_draft;
};
