#pragma once

#include "model/note/NotePresenter.h"
#include "shell/kit/InlineEdits.h"

#include "records/ItemDraft.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The in-place edit of one document item (ItemRow.qml binds to it): open
// exactly while the window's edit key is "item:" + the item's id; the draft
// of its label, text, cells, owner and due date; what Return, Esc, focus loss
// and leaving do; and the commit, which saves only what changed and marks the
// row pending until the item reloads or the edit queue stops. Main thread only.
class ItemEditor : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(InlineEdits *edits READ edits WRITE setEdits NOTIFY editsChanged)
    Q_PROPERTY(NotePresenter *note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY itemIdChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    // Whether one of the row's fields holds the keyboard focus.
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QString text READ text NOTIFY draftChanged)
    Q_PROPERTY(QString label READ label NOTIFY draftChanged)
    Q_PROPERTY(QString owner READ owner NOTIFY draftChanged)
    Q_PROPERTY(QString due READ due NOTIFY draftChanged)
    Q_PROPERTY(QStringList cells READ cells NOTIFY draftChanged)

public:
    // A focus that leaves the row and comes back within this time keeps the edit.
    static constexpr int focusGraceMs = 200;

    explicit ItemEditor(QObject *parent = nullptr);
    ~ItemEditor() override;

    InlineEdits *edits() const { return m_edits; }
    void setEdits(InlineEdits *edits);
    NotePresenter *note() const { return m_note; }
    void setNote(NotePresenter *note);
    QString itemId() const { return m_itemId; }
    void setItemId(const QString &id);
    bool editing() const { return m_editing; }
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    QString text() const { return m_draft.text; }
    QString label() const { return m_draft.label; }
    QString owner() const { return m_draft.owner; }
    QString due() const { return m_draft.due; }
    QStringList cells() const { return m_draft.cells; }
    const ItemDraft &draft() const { return m_draft; }
    bool focusGraceRunning() const { return m_focusGrace.isActive(); }

    // A field's typing: "text", "label", "owner" or "due".
    Q_INVOKABLE void setField(const QString &field, const QString &value);
    Q_INVOKABLE void setCell(int index, const QString &value);
    // A click on the item or its Edit action: opens this row's edit (ending any other).
    Q_INVOKABLE void begin();
    Q_INVOKABLE void submit();
    // Esc: drops the typing, then ends the edit (the commit then sends nothing).
    Q_INVOKABLE void cancel();
    // The row goes away while editing: commit, then no edit is open.
    Q_INVOKABLE void leave();

    void classBegin() override { m_ready = false; }
    void componentComplete() override;

Q_SIGNALS:
    void editsChanged();
    void noteChanged();
    void itemIdChanged();
    void editingChanged();
    void focusedChanged();
    void draftChanged();
    // The edit opened: the row shows its evidence box and focuses the first field.
    void opened();
    // Esc: the row closes its evidence box.
    void cancelled();

private:
    QString key() const { return QStringLiteral("item:") + m_itemId; }
    void follow();
    void commit();
    void focusGraceOver();

    QPointer<InlineEdits> m_edits;
    QPointer<NotePresenter> m_note;
    QString m_itemId;
    ItemDraft m_draft;
    bool m_editing = false;
    bool m_focused = false;
    bool m_ready = true;
    QTimer m_focusGrace;
};
