#pragma once

#include "views/kit/InlineEditorBase.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

// The rules of one in-place editable text (EditableText.qml binds to it):
// what is saved when it closes. The element is open exactly while `edits.key`
// equals `editKey`; every way of closing it commits the draft, and commit()
// decides whether that saves. A saved value shows as pending until the owner's
// `text` changes or the edit queue stops working. Main thread only.
class InlineEditor : public InlineEditorBase
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString editKey READ editKey WRITE setEditKey NOTIFY editKeyChanged)
    // The saved value as the owner knows it.
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    // The field's text while open.
    Q_PROPERTY(QString draft READ draft WRITE setDraft NOTIFY draftChanged)
    // What the closed element shows: the pending value, else `text`.
    Q_PROPERTY(QString shown READ shown NOTIFY shownChanged)

public:
    explicit InlineEditor(QObject *parent = nullptr);

    QString editKey() const { return m_key; }
    void setEditKey(const QString &key);
    QString text() const { return m_text; }
    void setText(const QString &text);
    QString draft() const { return m_draft; }
    void setDraft(const QString &draft);
    QString shown() const { return m_pending.value_or(m_text); }
    std::optional<QString> pending() const { return m_pending; }

    // Pure: the value a closing edit saves, or none. The draft is trimmed of
    // blanks and line breaks; it saves nothing when it equals the saved text
    // (also trimmed: blanks at the text's own edges are no change of the
    // user's) or the value already pending.
    static std::optional<QString> toSave(const QString &draft, const QString &text,
                                         const std::optional<QString> &pending);

    // A click on the shown text: always opens, also while another edit is open
    // or the queue is working.
    Q_INVOKABLE void open();

Q_SIGNALS:
    void editKeyChanged();
    void textChanged();
    void draftChanged();
    void shownChanged();
    // The owner sends this value to the model.
    void save(const QString &value);

protected:
    QString key() const override { return m_key; }
    void loadDraft() override { setDraft(shown()); }
    void revertDraft() override { setDraft(shown()); }
    void commit() override;
    void queueStopped() override { setPending(std::nullopt); }

private:
    void setPending(std::optional<QString> pending);

    QString m_key;
    QString m_text;
    QString m_draft;
    std::optional<QString> m_pending;
};
