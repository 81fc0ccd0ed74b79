#pragma once

#include "views/sheets/NamesRules.h"

#include <QAbstractItemModel>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The names sheet's own state: the corrections typed and the vocabulary
// choices made, by heard text, over the names check's rows (`source`, any list
// model with the roles heard, suggestion, kind, confidence and state). It
// lives as long as the sheet. Main thread only.
class NamesSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QObject *source READ sourceObject WRITE setSourceObject NOTIFY sourceChanged)
    Q_PROPERTY(bool showDone READ showDone WRITE setShowDone NOTIFY showDoneChanged)
    // Bumped on every change of the typed state or the rows: bindings that call
    // the functions below read it to be evaluated again.
    Q_PROPERTY(int revision READ revision NOTIFY changed)
    Q_PROPERTY(int sureCount READ sureCount NOTIFY changed)
    // How many rows the sheet lists (the empty text stands in for none).
    Q_PROPERTY(int listedCount READ listedCount NOTIFY changed)

public:
    explicit NamesSheetState(QObject *parent = nullptr);

    QAbstractItemModel *source() const { return m_source; }
    void setSource(QAbstractItemModel *source);
    // QML hands any object; only a list model counts.
    QObject *sourceObject() const { return m_source; }
    void setSourceObject(QObject *source) { setSource(qobject_cast<QAbstractItemModel *>(source)); }
    bool showDone() const { return m_showDone; }
    void setShowDone(bool showDone);
    int revision() const { return m_revision; }
    int sureCount() const;
    int listedCount() const;

    // The correction field's text: what was typed, else the suggestion.
    Q_INVOKABLE QString fieldText(const QString &heard, const QString &suggestion) const;
    Q_INVOKABLE void setEdit(const QString &heard, const QString &text);
    Q_INVOKABLE bool vocabulary(const QString &heard, const QString &kind) const;
    Q_INVOKABLE void setVocabulary(const QString &heard, bool on);
    Q_INVOKABLE bool changeEnabled(const QString &heard, const QString &suggestion, bool working) const;
    // {heard, replacement, vocabulary} for one row's Change.
    Q_INVOKABLE QVariantMap pick(const QString &heard, const QString &suggestion, const QString &kind) const;
    // The picks of every sure suggestion, in the rows' order.
    Q_INVOKABLE QVariantList batch() const;
    // Whether a row of this state is listed.
    Q_INVOKABLE bool listed(const QString &state) const { return m_showDone || state.isEmpty(); }

    std::optional<NameCheck> check() const;

Q_SIGNALS:
    void sourceChanged();
    void showDoneChanged();
    void changed();

private:
    void bump();
    NameSuggestion suggestionOf(const QString &heard, const QString &suggestion, const QString &kind) const;

    QPointer<QAbstractItemModel> m_source;
    bool m_showDone = false;
    NamesRules::Edits m_edits;
    NamesRules::Choices m_vocab;
    int m_revision = 0;
};
