#pragma once

#include "records/AccountRecords.h"

#include <QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class NotesAPI;
class QThreadPool;

// The two account settings kept in the server's profile: the personal vocabulary
// and the document language. Every change sends the whole new value and takes
// the profile the server answers as the new one.
//
// Changes run one after another in the order they were asked for, each starting
// only when the one before has been answered and published: two quick saves
// reach the server in order, the later one is what stays, and an addition (the
// names check's words) is merged into the vocabulary as the edits before it left
// it, so no edit overwrites another.
//
// Main thread only; the server calls run on the given pool.
class ProfileSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    // The profile's settings as they stand; empty while no profile is loaded.
    Q_PROPERTY(QStringList vocabulary READ vocabulary NOTIFY profileChanged)
    Q_PROPERTY(QString vocabularyText READ vocabularyText NOTIFY profileChanged) // one term a line
    Q_PROPERTY(QString docLanguage READ docLanguage NOTIFY profileChanged)
    // A profile is at hand: until then an edited vocabulary would replace the stored one.
    Q_PROPERTY(bool loaded READ loaded NOTIFY profileChanged)
    // The loaded profile allows uploads (consent given); false while none is loaded.
    Q_PROPERTY(bool canUpload READ canUpload NOTIFY profileChanged)

public:
    struct Hooks
    {
        // The signed-in user's profile; none while it is not loaded.
        std::function<std::optional<Me>()> me;
        // Replaces the profile with the server's answer.
        std::function<void(const Me &)> setMe;
        // Shows a one-line notice.
        std::function<void(const QString &)> notice;
        // Closes the sheet shown (the vocabulary sheet).
        std::function<void()> closeSheet;
    };

    // `pool`: its own when null.
    ProfileSettings(std::shared_ptr<const NotesAPI> api, Hooks hooks, QThreadPool *pool = nullptr,
                    QObject *parent = nullptr);
    ~ProfileSettings() override;

    QStringList vocabulary() const;
    QString vocabularyText() const { return vocabulary().join(u'\n'); }
    QString docLanguage() const;
    bool loaded() const { return m_hooks.me().has_value(); }
    bool canUpload() const
    {
        const std::optional<Me> me = m_hooks.me();
        return me && me->canUpload.value_or(false);
    }
    // The owner replaced the profile.
    void profileUpdated() { Q_EMIT profileChanged(); }

    // True while changes are queued or out.
    bool saving() const { return m_running || !m_queue.empty(); }

    // Stores the edited text, one term a line, as the whole vocabulary, and closes
    // the sheet at once.
    Q_INVOKABLE void saveVocabulary(const QString &text);
    // Adds words to the vocabulary as it stands when the change runs (see
    // mergedVocabulary); the profile is read from the server first when none is
    // loaded. Nothing is sent when the merge adds nothing. Quiet: the future gives
    // the number of terms the vocabulary gained, 0 also when the change failed.
    QFuture<int> addToVocabulary(const QStringList &words);
    // Sets the document language; nothing is sent when it is already the language
    // the profile has, or the last one asked for while changes are out.
    Q_INVOKABLE void setDocLanguage(const QString &code);
    // Drops the queued changes, and the answers still out are not published
    // (after a sign-out).
    void reset();

    // The terms of an edited text: lines split at any line break, trimmed of spaces
    // and tabs, empty ones dropped; order and duplicates kept.
    static QStringList termsFrom(const QString &text);

Q_SIGNALS:
    void savingChanged();
    void profileChanged();

private:
    struct Change
    {
        enum class Kind { vocabulary, addWords, language } kind;
        QStringList terms;
        QString code;
        std::shared_ptr<QPromise<int>> added; // addWords: how many terms were added
    };

    static void settle(const Change &change, int added);
    void enqueue(Change change);
    QCoro::Task<> run(quint64 generation);

    std::shared_ptr<const NotesAPI> m_api;
    Hooks m_hooks;
    QThreadPool *m_pool = nullptr;
    std::unique_ptr<QThreadPool> m_ownPool;

    std::deque<Change> m_queue;
    bool m_running = false;
    std::optional<QString> m_runningLanguage; // the language change that is out
    quint64 m_generation = 0;
};
