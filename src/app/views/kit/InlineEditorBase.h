#pragma once

#include "model/note/InlineEdits.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// What every in-place edit shares: it is open exactly while `edits.key` equals
// the editor's own key; Return ends it, focus lost for longer than a short
// grace ends it, and leaving (the view goes away) ends it; every way of
// closing commits the draft. What the draft is, how it is loaded, reverted and
// committed belongs to the subclass. Main thread only.
class InlineEditorBase : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ANONYMOUS

    Q_PROPERTY(InlineEdits *edits READ edits WRITE setEdits NOTIFY editsChanged)
    // Whether the field (or one of the row's fields) holds the keyboard focus.
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)

public:
    // A focus that leaves and comes back within this time keeps the edit open.
    static constexpr int focusGraceMs = 200;

    ~InlineEditorBase() override;

    InlineEdits *edits() const { return m_edits; }
    void setEdits(InlineEdits *edits);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool editing() const { return m_editing; }
    // Whether a focus loss is waiting out its grace (tests).
    bool focusGraceRunning() const { return m_focusGrace.isActive(); }

    // Return: ends the edit; the draft is committed on the way out.
    Q_INVOKABLE void submit();
    // Esc: the draft falls back (revertDraft), then the edit ends.
    Q_INVOKABLE void cancel();
    // The element goes away (its view is destroyed): commit, then no edit is open.
    Q_INVOKABLE void leave();

    // Made from QML: an edit that is already open is taken up once every
    // property has its first value.
    void classBegin() override { m_ready = false; }
    void componentComplete() override;

Q_SIGNALS:
    void editsChanged();
    void focusedChanged();
    void editingChanged();
    // The edit just opened with the draft loaded: focus the field.
    void opened();

protected:
    explicit InlineEditorBase(QObject *parent = nullptr);

    // The key this editor is open under; empty while it has none.
    virtual QString key() const = 0;
    // Whether everything besides the key that an edit needs is there.
    virtual bool bound() const { return true; }
    // The edit opens: fill the draft (and announce it).
    virtual void loadDraft() = 0;
    // Esc: put the draft back so that the commit sends nothing.
    virtual void revertDraft() = 0;
    // The edit closed: save the draft if it changed.
    virtual void commit() = 0;
    // The edit queue stopped working, whether the edit worked or not.
    virtual void queueStopped() {}

    // Opens this editor's edit (ending any other); beforeOpen runs first when
    // there is a key to open under.
    template<typename F>
    void openEdit(F beforeOpen)
    {
        if (m_edits && !key().isEmpty()) {
            beforeOpen();
            m_edits->setKey(key());
        }
    }
    // Takes up the current `edits.key`: opens or closes this edit.
    void follow();

private:
    void focusGraceOver();

    QPointer<InlineEdits> m_edits;
    bool m_focused = false;
    bool m_editing = false;
    bool m_ready = true;
    QTimer m_focusGrace;
};
