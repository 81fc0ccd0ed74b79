/*
 * Holds the name suggestions of the open note, fetches them from the server and carries out the
 * user's picks. noteLoaded shows a cached result or starts check, which merges earlier decisions
 * into the fresh answer, saves it and shows it if the note is still open. Picks go from applyNames
 * through apply into the edit queue, where applyJob replaces the names one by one and records each
 * through mark. The selection can change during any wait, so work is tied to a note id and the
 * selection is read again afterwards.
 */
#include "model/names/NameChecks.h"

#include "model/library/EditQueue.h"
#include "server/NotesAPI.h"
#include "store/LocalStore.h"
#include "store/NamesCache.h"
#include "text/Lang.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>
#include <QVariantMap>
#include <QtConcurrent>

NameChecks::NameChecks(std::shared_ptr<const NotesAPI> api, std::shared_ptr<const LocalStore> store, Hooks hooks,
                       QObject *parent)
    : KeyedListModel<NameSuggestion>(parent), m_api(std::move(api)), m_store(std::move(store)),
      m_hooks(std::move(hooks))
{
    // The hooks are required here once, and the methods below call them without testing them.
    Q_ASSERT(m_api && m_store && m_hooks.selection && m_hooks.edits && m_hooks.notice && m_hooks.closeSheet
             && m_hooks.addToVocabulary && m_hooks.reloadContent && m_hooks.refreshList);
    // A check and a replacement can run side by side; further calls wait in the pool's queue.
    m_pool.setMaxThreadCount(2);
}

NameChecks::~NameChecks()
{
    // Blocks until the server calls under way have returned. The coroutines waiting on them find
    // their QPointer empty and stop.
    m_pool.waitForDone();
}

QVariant NameChecks::data(const QModelIndex &index, int role) const
{
    const NameSuggestion *s = at(index.row());
    if (!s || index.parent().isValid())
        return {};
    switch (role) {
    // A view that asks for plain display text gets the heard form, the same as HeardRole.
    case Qt::DisplayRole:
    case HeardRole:
        return s->heard;
    case SuggestionRole:
        return s->suggestion;
    case KindRole:
        return s->kind;
    case KindLabelRole:
        return s->kindLabel();
    case ConfidenceRole:
        return s->confidence;
    case SureRole:
        return s->sure();
    case ReasonRole:
        return s->reason;
    case CountRole:
        return s->count;
    case SpotsRole: {
        // Each spot becomes a map, so QML can read its fields by name without a registered type.
        QVariantList spots;
        for (const NameSpot &spot : s->segments)
            spots.append(QVariantMap{{u"idx"_qs, spot.idx}, {u"startMs"_qs, spot.startMs}, {u"quote"_qs, spot.quote}});
        return spots;
    }
    case StateRole:
        return s->state.value_or(QString());
    case PendingRole:
        return s->pending();
    case VocabularyByDefaultRole:
        return s->vocabularyByDefault();
    default:
        return {};
    }
}

QHash<int, QByteArray> NameChecks::roleNames() const
{
    return {{HeardRole, "heard"},
            {SuggestionRole, "suggestion"},
            {KindRole, "kind"},
            {KindLabelRole, "kindLabel"},
            {ConfidenceRole, "confidence"},
            {SureRole, "sure"},
            {ReasonRole, "reason"},
            {CountRole, "count"},
            {SpotsRole, "spots"},
            {StateRole, "state"},
            {PendingRole, "pending"},
            {VocabularyByDefaultRole, "vocabularyByDefault"}};
}

void NameChecks::show(const std::optional<NameCheck> &check)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Compared before m_check is replaced. No result and a result without names both give an empty
    // list, yet they count as different here, so moving from one to the other is still signalled.
    const bool changed = m_check != check;
    m_check = check;
    setItems(check ? check->names : QList<NameSuggestion>());
    if (changed)
        Q_EMIT resultChanged();
}

void NameChecks::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    Q_EMIT checkingChanged();
}

void NameChecks::clearForSelection()
{
    // Takes the checking flag away from a check still in flight: when it returns, its run number
    // no longer matches and it leaves the flag alone. Forgetting m_autoChecked lets the same note
    // be checked by itself again at its next opening.
    m_checkingRun = 0;
    m_autoChecked.clear();
    setChecking(false);
    show(std::nullopt);
}

void NameChecks::noteLoaded(const QString &id, bool autoCheck)
{
    // A load that finishes after the user has moved to another note is ignored.
    if (m_hooks.selection() != id)
        return;
    // A cached result is enough: no server call is made for it, whatever autoCheck says.
    if (std::optional<NameCheck> cached = NamesCache::load(*m_store, id)) {
        show(cached);
        return;
    }
    // Once per opening: a note is loaded again as the server moves on, and a
    // check that failed is not asked for again by itself.
    if (autoCheck && !m_checking && m_autoChecked != id) {
        m_autoChecked = id;
        check(id);
    }
}

void NameChecks::checkNames()
{
    if (const std::optional<QString> id = m_hooks.selection())
        check(*id);
}

QCoro::Task<> NameChecks::check(QString id)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // One check at a time: a request made while the flag is set is dropped, not queued.
    if (id.isEmpty() || m_checking)
        co_return;
    const quint64 run = ++m_checks;
    m_checkingRun = run;
    setChecking(true);
    const QPointer<NameChecks> self(this);
    // The worker gets its own reference to the API and a copy of the id, so it doesn't touch this
    // object.
    const std::shared_ptr<const NotesAPI> api = m_api;
    QFuture<Result<NameCheck, APIError>> call = QtConcurrent::run(&m_pool, [api, id] { return api->checkNames(id); });
    const Result<NameCheck, APIError> answer = co_await call;
    if (!self)
        co_return;
    // Read after the wait, as another note may have been opened meanwhile. The result is still
    // saved for its own note; a failure is reported just when that note is open.
    const bool shown = m_hooks.selection() == id;
    if (answer) {
        NameCheck fresh = answer.value();
        // The decisions made so far: those shown, or, for a note no longer open,
        // those in its cache (which the fresh result is about to replace).
        const std::optional<NameCheck> earlier = shown && m_check ? m_check : NamesCache::load(*m_store, id);
        if (earlier) {
            // Matched by the heard text. Suggestions without a decision are left as the server
            // sent them.
            for (const NameSuggestion &s : earlier->names)
                if (s.state)
                    fresh.mark(s.heard, *s.state);
        }
        NamesCache::save(*m_store, fresh, id);
        if (shown)
            show(fresh);
    } else if (shown) {
        m_hooks.notice(T(u"이름 점검: "_qs, u"Name check: "_qs) + answer.error().message());
    }
    // Say check 4 runs for one note, the user opens another and check 5 starts. When 4 returns,
    // m_checkingRun is 5, so the flag stays set until 5 is done.
    if (m_checkingRun == run) {
        m_checkingRun = 0;
        setChecking(false);
    }
}

void NameChecks::mark(const QString &id, const QString &heard, const QString &state,
                      const std::optional<QString> &suggestion)
{
    if (m_hooks.selection() == id && m_check) {
        // Works on a copy because show compares its argument with m_check: changed in place, the
        // two would be equal and resultChanged would not be sent.
        NameCheck check = *m_check;
        check.mark(heard, state, suggestion);
        show(check);
        NamesCache::save(*m_store, check, id);
        return;
    }
    // The note isn't open or has no result loaded, so the decision goes straight to its cache.
    // Without a cached result there is nothing to mark.
    if (std::optional<NameCheck> cached = NamesCache::load(*m_store, id)) {
        cached->mark(heard, state, suggestion);
        NamesCache::save(*m_store, *cached, id);
    }
}

void NameChecks::dismissName(const QString &heard)
{
    const std::optional<QString> id = m_hooks.selection();
    if (!id || !m_check)
        return;
    mark(*id, heard, QStringLiteral("dismissed"));
}

void NameChecks::applyNames(const QVariantList &picks)
{
    QList<NamePick> list;
    for (const QVariant &v : picks) {
        // A key missing from the map gives an empty string or false; applyJob skips a pick whose
        // replacement is empty.
        const QVariantMap map = v.toMap();
        list.append({map.value(u"heard"_qs).toString(), map.value(u"replacement"_qs).toString(),
                     map.value(u"vocabulary"_qs).toBool()});
    }
    apply(list);
}

void NameChecks::apply(const QList<NamePick> &picks)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const std::optional<QString> id = m_hooks.selection();
    EditQueue *edits = m_hooks.edits();
    // While the queue is working the picks are dropped and the sheet stays open, because this
    // return comes before closeSheet.
    if (!id || picks.isEmpty() || edits->working())
        return;
    m_hooks.closeSheet();
    const QPointer<NameChecks> self(this);
    // The queue may start the job later, so the id is fixed now: the picks apply to the note that
    // was open when they were made.
    edits->enqueue([self, id = *id, picks] { return runApply(self, id, picks); });
}

QCoro::Task<> NameChecks::runApply(QPointer<NameChecks> self, QString id, QList<NamePick> picks)
{
    // The object may have been destroyed while the job waited in the queue.
    if (!self)
        co_return;
    QCoro::Task<> job = self->applyJob(id, picks);
    co_await job;
}

QCoro::Task<> NameChecks::applyJob(QString id, QList<NamePick> picks)
{
    const QPointer<NameChecks> self(this);
    const std::shared_ptr<const NotesAPI> api = m_api;
    int names = 0;
    qint64 places = 0;
    qint64 items = 0;
    QStringList words;
    QStringList failed;
    for (const NamePick &pick : picks) {
        // Nothing to replace, so the pick counts neither as changed nor as failed.
        if (pick.replacement.isEmpty() || pick.replacement == pick.heard)
            continue;
        QFuture<Result<EditResult, APIError>> call = QtConcurrent::run(
            &m_pool, [api, id, pick] { return api->replace(id, pick.heard, pick.replacement); });
        const Result<EditResult, APIError> answer = co_await call;
        if (!self)
            co_return;
        if (!answer) {
            // One failure doesn't stop the rest. With three picks and one failing, names ends at 2
            // and the failed word is listed in the notice.
            failed.append(pick.heard);
            continue;
        }
        places += answer->changedPlaces.value_or(0);
        items += answer->changedItems.value_or(0);
        // Kept at once, for this note whichever is open now, so the name is not
        // offered again even when the user has moved on.
        mark(id, pick.heard, QStringLiteral("applied"), pick.replacement);
        ++names;
        // Collected after a successful replacement, so a word whose replacement failed isn't added
        // to the vocabulary.
        if (pick.vocabulary)
            words.append(pick.replacement);
    }
    int added = 0;
    if (!words.isEmpty()) {
        // The words go over in one call, and its result is the number really added, which can be
        // lower than the number sent.
        QFuture<int> adding = m_hooks.addToVocabulary(words);
        added = co_await adding;
        if (!self)
            co_return;
    }
    // Told before the reload, so the user doesn't wait for the content to see the outcome.
    m_hooks.notice(applyNotice(names, places, items, added, failed));
    QCoro::Task<> reload = m_hooks.reloadContent(id);
    co_await reload;
    // Checked again because the next step goes through m_hooks, a member of this object.
    if (!self)
        co_return;
    QCoro::Task<> refresh = m_hooks.refreshList();
    co_await refresh;
}

QString NameChecks::applyNotice(int names, qint64 places, qint64 items, int words, const QStringList &failed)
{
    // This sentence is there whatever the counts: if each replacement failed, the text reports
    // zero names changed and then lists the failures.
    QString text = T(u"이름 %1개를 바꿨습니다(전사 %2곳, 문서 항목 %3개)."_qs.arg(names).arg(places).arg(items),
                     u"Changed "_qs + plural(names, u"name"_qs) + u" ("_qs + plural(places, u"place"_qs)
                         + u" in the transcript, "_qs + plural(items, u"document item"_qs) + u")."_qs);
    // Only words the vocabulary really gained count: one already there is not "added".
    if (words > 0)
        text += T(u" 단어장에 %1개를 더했습니다."_qs.arg(words),
                  u" Added "_qs + plural(words, u"word"_qs) + u" to Vocabulary."_qs);
    if (!failed.isEmpty())
        text += T(u" 바꾸지 못한 것: "_qs, u" Couldn't change: "_qs) + failed.join(u", "_qs);
    return text;
}
