#pragma once

#include "model/lists/KeyedListModel.h"

#include "records/DocumentRecords.h"

#include <QCoroTask>
#include <QString>
#include <QThreadPool>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class NotesAPI;

// A question about the open note with the server's answer.
struct AskEntry
{
    QUuid id;
    QString question;              // as sent: trimmed, at most 500 characters
    std::optional<QString> answer; // none until it arrives
    QList<Evidence> evidence;      // the transcript ranges behind the answer
    bool failed = false;

    bool pending() const { return !answer && !failed; }
    bool operator==(const AskEntry &) const = default;
};

// The questions put to the open note, oldest first, one with the server at a
// time. Kept in memory only, for as long as the note stays open. An answer finds
// its entry by id; one that arrives after another note was opened is dropped, and
// the new note takes questions at once.
//
// Main thread only; the requests run on a pool of the object's own.
class AskList : public KeyedListModel<AskEntry>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)

public:
    static constexpr qsizetype maxQuestionChars = 500;

    enum Role {
        IdRole = Qt::UserRole + 1,
        QuestionRole,
        AnswerRole,   // empty while none
        AnsweredRole,
        EvidenceRole, // list of {segStart, segEnd, startMs, endMs, quote, label (the start as "mm:ss")}
        FailedRole,
        PendingRole,
    };
    Q_ENUM(Role)

    AskList(std::shared_ptr<const NotesAPI> api, std::function<std::optional<QString>()> selection,
            QObject *parent = nullptr);
    ~AskList() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool asking() const { return m_askingRun != 0; }

    // Puts the typed question to the open note; nothing for a blank text or while
    // a question is out.
    Q_INVOKABLE void ask(const QString &text);
    QCoro::Task<> askTask(QString text);
    // Another note is open: the list empties and a question still out no longer counts.
    void clearForSelection();

Q_SIGNALS:
    void askingChanged();

protected:
    QString keyOf(const AskEntry &entry) const override { return entry.id.toString(QUuid::WithoutBraces); }

private:
    void setAskingRun(quint64 run);

    std::shared_ptr<const NotesAPI> m_api;
    std::function<std::optional<QString>()> m_selection;
    QThreadPool m_pool;
    quint64 m_runs = 0;
    quint64 m_askingRun = 0; // the question out for the open note; 0: none
};
