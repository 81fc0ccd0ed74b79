#pragma once

#include "model/lists/KeyedListModel.h"

#include "records/NameRecords.h"

#include <QCoroTask>
#include <QFuture>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class EditQueue;
class LocalStore;
class NotesAPI;

// One fix the user chose in the names sheet.
struct NamePick
{
    QString heard;       // the text to find
    QString replacement; // what to put in its place
    bool vocabulary = false; // also add `replacement` to the personal vocabulary

    bool operator==(const NamePick &) const = default;
};

// The names check of the open note, one row a suggestion, and the user's
// decisions on it: apply (the server's find-and-replace over transcript and
// document, and the word into the vocabulary) or dismiss.
//
// Decisions are kept in the note's names cache as soon as they are made, also
// when another note is open by then, and a fresh check takes them over from the
// result held or, when the note is no longer open, from its cache: an applied or
// dismissed name is never offered again.
//
// Applying runs as one job of the edit queue, so the queue's `working` covers it
// and no other edit of the note runs in between. Main thread only; requests run
// on a pool of the object's own.
class NameChecks : public KeyedListModel<NameSuggestion>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY resultChanged)       // a result is held
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY resultChanged)
    Q_PROPERTY(bool partial READ partial NOTIFY resultChanged)

public:
    enum Role {
        HeardRole = Qt::UserRole + 1,
        SuggestionRole,
        KindRole,
        KindLabelRole,
        ConfidenceRole,
        SureRole,
        ReasonRole,
        CountRole,
        SpotsRole,      // list of {idx, startMs, quote}
        StateRole,      // "", "applied" or "dismissed"
        PendingRole,
        VocabularyByDefaultRole,
    };
    Q_ENUM(Role)

    struct Hooks
    {
        std::function<std::optional<QString>()> selection; // the open note's id
        std::function<EditQueue *()> edits;                  // the note's serial edit queue
        std::function<void(const QString &)> notice;
        std::function<void()> closeSheet;
        // Adds words to the vocabulary; gives how many terms it gained.
        std::function<QFuture<int>(const QStringList &words)> addToVocabulary;
        // Reads the open note's transcript and document again (shown only while `id` is open).
        std::function<QCoro::Task<>(QString id)> reloadContent;
        std::function<QCoro::Task<>()> refreshList;
    };

    NameChecks(std::shared_ptr<const NotesAPI> api, std::shared_ptr<const LocalStore> store, Hooks hooks,
               QObject *parent = nullptr);
    ~NameChecks() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool checking() const { return m_checking; }
    bool loaded() const { return m_check.has_value(); }
    int pendingCount() const { return m_check ? int(m_check->pending().size()) : 0; }
    bool partial() const { return m_check && m_check->partial.value_or(false); }
    const std::optional<NameCheck> &result() const { return m_check; }

    // Runs the check for the open note; one at a time.
    Q_INVOKABLE void checkNames();
    QCoro::Task<> check(QString id);
    // `picks`: objects {heard, replacement, vocabulary}, applied in their order.
    Q_INVOKABLE void applyNames(const QVariantList &picks);
    void apply(const QList<NamePick> &picks);
    Q_INVOKABLE void dismissName(const QString &heard);

    // The note `id` was loaded with its document: shows its cached result, or,
    // when there is none and `autoCheck` is on, runs one check (once per opening).
    void noteLoaded(const QString &id, bool autoCheck);
    // Another note is open: nothing shown, no check counts as running.
    void clearForSelection();

    // The summary after applying: N names changed, P places, D items, W words
    // really added to the vocabulary, and the heard texts that failed.
    static QString applyNotice(int names, qint64 places, qint64 items, int words, const QStringList &failed);

Q_SIGNALS:
    void checkingChanged();
    void resultChanged();

protected:
    QString keyOf(const NameSuggestion &s) const override { return s.heard; }

private:
    static QCoro::Task<> runApply(QPointer<NameChecks> self, QString id, QList<NamePick> picks);
    QCoro::Task<> applyJob(QString id, QList<NamePick> picks);
    // Marks the suggestion in note `id`'s result: the one shown when `id` is open,
    // else the cached one; and caches it.
    void mark(const QString &id, const QString &heard, const QString &state,
              const std::optional<QString> &suggestion = std::nullopt);
    void show(const std::optional<NameCheck> &check);
    void setChecking(bool checking);

    std::shared_ptr<const NotesAPI> m_api;
    std::shared_ptr<const LocalStore> m_store;
    Hooks m_hooks;
    QThreadPool m_pool;
    std::optional<NameCheck> m_check;
    bool m_checking = false;
    quint64 m_checks = 0;
    quint64 m_checkingRun = 0; // the check `checking` stands for; 0 after a change of note
    QString m_autoChecked;     // the open note, once its automatic check has started
};
