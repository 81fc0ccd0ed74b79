#pragma once

#include "shell/kit/InlineEdits.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The rules of one in-place editable text (EditableText.qml binds to it):
// when it opens, what Return, Esc, focus loss and leaving do, and what is
// saved. The element is open exactly while `edits.key` equals `editKey`; every
// way of closing it commits the draft, and commit() decides whether that
// saves. A saved value shows as pending until the owner's `text` changes or
// the edit queue stops working. Main thread only.
class InlineEditor : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(InlineEdits *edits READ edits WRITE setEdits NOTIFY editsChanged)
    Q_PROPERTY(QString editKey READ editKey WRITE setEditKey NOTIFY editKeyChanged)
    // The saved value as the owner knows it.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The field's text while open.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    // Whether the field holds the keyboard focus.
    Q_PROPERTY(bool focused READ focused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    // What the closed element shows: the pending value, else `text`.
    Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)

public:
    // A focus that leaves and comes back within this time keeps the edit open.
    static constexpr int focusGraceMs = 200;

    explicit InlineEditor(QObject *parent = nullptr);
    ~InlineEditor() override;

    InlineEdits *edits() const { return m_edits; }
    void setEdits(InlineEdits *edits);
    QString editKey() const { return m_key; }
    void setEditKey(const QString &key);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    bool focused() const { return m_focused; }
    void setFocused(bool focused);
    bool editing() const { return m_editing; }
    QString shown() const { return m_pending.value_or(m_text); }
    std::optional<QString> pending() const { return m_pending; }
    // Whether a focus loss is waiting out its grace (tests).
    bool focusGraceRunning() const { return m_focusGrace.isActive(); }

    // Pure: the value a closing edit saves, or none. The draft is trimmed of
    // blanks and line breaks; it saves nothing when it equals the saved text
    // (also trimmed: blanks at the text's own edges are no change of the
    // user's) or the value already pending.
    static std::optional<QString> toSave(const QString &draft, const QString &text,
                                         const std::optional<QString> &pending);

    // A click on the shown text: always opens, also while another edit is open
    // or the queue is working.
    Q_INVOKABLE void open();
    // Return: ends the edit; the draft is committed on the way out.
    Q_INVOKABLE void submit();
    // Esc: the draft falls back to the shown value, then the edit ends.
    Q_INVOKABLE void cancel();
    // The element goes away (its view is destroyed): commit, then no edit is open.
    Q_INVOKABLE void leave();

    // Made from QML: an edit that is already open is taken up once every
    // property (the text among them) has its first value.
    void classBegin() override { m_ready = false; }
    void componentComplete() override;

Q_SIGNALS:
    void editsChanged();
    void editKeyChanged();
    void textChanged();
    void draftChanged();
    void focusedChanged();
    void editingChanged();
    void shownChanged();
    // The edit just opened with `draft` = the shown value: focus the field.
    void opened();
    // The owner sends this value to the model.
    void save(const QString &value);

private:
    void follow();
    void commit();
    void setPending(std::optional<QString> pending);
    void focusGraceOver();

    QPointer<InlineEdits> m_edits;
    QString m_key;
    QString m_text;
    QString m_draft;
    std::optional<QString> m_pending;
    bool m_focused = false;
    bool m_editing = false;
    bool m_ready = true;
    QTimer m_focusGrace;
};
