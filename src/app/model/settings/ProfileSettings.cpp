/*
 * Saves profile changes strictly one after another. The public methods put a Change into m_queue
 * through enqueue(), and a single run() coroutine takes them off in order, sends each from the
 * pool and awaits its answer before the next. A saved profile goes to the setMe hook and an error
 * to notice, except that a word addition reports failure through its future. reset() raises
 * m_generation, which makes a run that is still waiting drop its answer.
 */
#include "model/settings/ProfileSettings.h"

#include "documents/Names.h"
#include "text/TextTrim.h"
#include "server/NotesAPI.h"

#include <QCoroFuture>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

ProfileSettings::ProfileSettings(std::shared_ptr<const NotesAPI> api, Hooks hooks, QThreadPool *pool,
                                 QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_hooks(std::move(hooks)), m_pool(pool)
{
    // The hooks are called later without a test, so each of them must be set.
    Q_ASSERT(m_api && m_hooks.me && m_hooks.setMe && m_hooks.notice && m_hooks.closeSheet);
    if (!m_pool) {
        m_ownPool = std::make_unique<QThreadPool>();
        m_ownPool->setMaxThreadCount(1);
        m_pool = m_ownPool.get();
    }
}

ProfileSettings::~ProfileSettings()
{
    ++m_generation;
    // A job on a shared pool is not waited for; it holds its own copies of the API pointer and the
    // words.
    if (m_ownPool)
        m_ownPool->waitForDone();
}

QStringList ProfileSettings::vocabulary() const
{
    const std::optional<Me> me = m_hooks.me();
    return me ? me->vocabulary.value_or(QList<QString>()) : QStringList();
}

QString ProfileSettings::docLanguage() const
{
    const std::optional<Me> me = m_hooks.me();
    return me ? me->docLanguage.value_or(QString()) : QString();
}

QStringList ProfileSettings::termsFrom(const QString &text)
{
    // Every line break a pasted text may carry: LF, CR, CRLF, and the Unicode ones.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|[\\n\\r\\x{0B}\\x{0C}\\x{85}\\x{2028}\\x{2029}]"));
    QStringList terms;
    // "alpha\r\n\nbeta" gives alpha and beta. Order and repeated terms are kept, and a blank text
    // gives an empty list, which saveVocabulary() still sends.
    for (const QString &line : text.split(breaks)) {
        const QString term = trimSpacesTabs(line);
        if (!term.isEmpty())
            terms.append(term);
    }
    return terms;
}

void ProfileSettings::saveVocabulary(const QString &text)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const QStringList terms = termsFrom(text);
    // The sheet closes without waiting for the server; a failure shows up later as a notice.
    m_hooks.closeSheet();
    enqueue({Change::Kind::vocabulary, terms, {}, nullptr});
}

QFuture<int> ProfileSettings::addToVocabulary(const QStringList &words)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Shared because run() copies the Change, while a QPromise can only be moved.
    auto added = std::make_shared<QPromise<int>>();
    added->start();
    QFuture<int> future = added->future();
    enqueue({Change::Kind::addWords, words, {}, added});
    return future;
}

void ProfileSettings::setDocLanguage(const QString &code)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // What the language will be once the changes already asked for are through.
    std::optional<QString> expected;
    // The newest queued request counts. With "ko" in the profile and "en" queued, asking for "ko"
    // must still be sent, though a comparison with the profile alone would drop it.
    for (auto it = m_queue.rbegin(); it != m_queue.rend() && !expected; ++it) {
        if (it->kind == Change::Kind::language)
            expected = it->code;
    }
    // The change being sent has left the queue already, so it is remembered separately.
    if (!expected && m_runningLanguage)
        expected = m_runningLanguage;
    if (!expected) {
        if (const std::optional<Me> me = m_hooks.me())
            expected = me->docLanguage;
    }
    // When no language is known, the request is sent.
    if (expected && *expected == code)
        return;
    enqueue({Change::Kind::language, {}, code, nullptr});
}

void ProfileSettings::reset()
{
    Q_ASSERT(QThread::currentThread() == thread());
    const bool was = saving();
    // The waiting run sees the new number, settles its own change and ends without touching
    // m_running, which a newer run may have set by then.
    ++m_generation;
    for (const Change &change : m_queue)
        settle(change, 0);
    m_queue.clear();
    m_running = false;
    m_runningLanguage.reset();
    if (was)
        Q_EMIT savingChanged();
}

void ProfileSettings::settle(const Change &change, int added)
{
    // A future left without a result would leave its awaiting caller hanging.
    if (change.added && !change.added->future().isFinished()) {
        change.added->addResult(added);
        change.added->finish();
    }
}

void ProfileSettings::enqueue(Change change)
{
    // Read before the push, so the signal marks the step from idle to saving and is not repeated
    // for each queued change.
    const bool was = saving();
    m_queue.push_back(std::move(change));
    if (!was)
        Q_EMIT savingChanged();
    if (!m_running) {
        // Set before the call, because run() executes up to its first co_await inside it.
        m_running = true;
        run(m_generation);
    }
}

QCoro::Task<> ProfileSettings::run(quint64 generation)
{
    const QPointer<ProfileSettings> self(this);
    const std::shared_ptr<const NotesAPI> api = m_api;
    while (!m_queue.empty()) {
        const Change change = m_queue.front();
        // Taken out before the await, so reset() settles only the changes still waiting and this
        // one is settled below.
        m_queue.pop_front();
        std::function<Result<Me, APIError>()> job;
        auto gained = std::make_shared<int>(0); // written on the pool, read after the await
        switch (change.kind) {
        case Change::Kind::vocabulary:
            job = [api, terms = change.terms] { return api->setVocabulary(terms); };
            break;
        case Change::Kind::language:
            m_runningLanguage = change.code;
            job = [api, code = change.code] { return api->setDocLanguage(code); };
            break;
        case Change::Kind::addWords: {
            // Merged into the vocabulary as the changes before this one left it.
            const std::optional<Me> known = m_hooks.me();
            job = [api, known, words = change.terms, gained]() -> Result<Me, APIError> {
                Me me;
                if (known) {
                    me = *known;
                } else {
                    const Result<Me, APIError> fetched = api->me();
                    if (!fetched)
                        return fetched.error();
                    me = fetched.value();
                }
                const QStringList current = me.vocabulary.value_or(QList<QString>{});
                const QStringList merged = mergedVocabulary(current, words);
                if (merged == current)
                    return me; // every word is there already (or none fits): nothing to send
                const Result<Me, APIError> saved = api->setVocabulary(merged);
                // Counted by how much the list grew: from 3 terms to 5 gives 2, however many words
                // were passed. A failed save leaves 0.
                if (saved)
                    *gained = int(merged.size() - current.size());
                return saved;
            };
            break;
        }
        }
        // Made before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
        QFuture<Result<Me, APIError>> call = QtConcurrent::run(m_pool, std::move(job));
        const Result<Me, APIError> answer = co_await call;
        if (!self || generation != m_generation) {
            // A dropped answer still finishes the addition, with 0, so its caller does not wait
            // forever.
            settle(change, 0);
            co_return;
        }
        // If this stayed set after a failure, setDocLanguage() would take a second try with the
        // same language for one under way and drop it.
        m_runningLanguage.reset();
        if (change.added) {
            // An addition reports to its caller, which says what came of it.
            if (answer)
                m_hooks.setMe(answer.value());
            // Settled after setMe, so the caller finds the new profile in place when its future
            // finishes.
            settle(change, answer ? *gained : 0);
        } else if (answer) {
            m_hooks.setMe(answer.value());
        } else {
            m_hooks.notice(answer.error().message());
        }
    }
    // Nothing is awaited between the last test of the queue and this line, so no change can be
    // queued in between and left behind.
    m_running = false;
    Q_EMIT savingChanged();
}
