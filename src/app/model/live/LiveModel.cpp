/*
 * Brings reports from the transcriber's and translator's threads to the main thread and drives
 * refinement and summaries from there. A report passes through the Relay into a queued call;
 * liveChanged then publishes the state, starts refinements, feeds the translator and claims a
 * summary. Outcomes go back into the transcriber, and the state that follows sets off the next
 * round. m_session marks a running recording; once endRecording has cleared it, m_lastLiveClientId
 * lets a summary still on its way reach the saved topics.
 */
#include "model/live/LiveModel.h"

#include "live/LiveText.h"
#include "live/TopicRules.h"
#include "live/TopicsCache.h"
#include "store/LocalStore.h"
#include "text/Graphemes.h"
#include "text/Lang.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>
#include <QtConcurrent>

#include <mutex>

// Carries reports from the transcriber's and translator's threads to the main
// thread. The model detaches it in its destructor, under the same lock the
// callbacks post under, so no report is posted to a model being destroyed.
struct LiveModel::Relay
{
    std::mutex lock;
    LiveModel *model = nullptr;
    std::optional<std::pair<LiveUi, quint64>> live; // newest unread live state
    bool translationQueued = false;

    void postLive(const LiveUi &ui, quint64 run)
    {
        std::lock_guard guard(lock);
        if (!model)
            return;
        // A filled slot means a queued call has yet to take it, so replacing the content is
        // enough. Three reports before the main thread wakes make one call, which shows the third.
        const bool queued = live.has_value();
        live.emplace(ui, run);
        if (queued)
            return;
        // The model is the context object, so Qt drops the call if the model is destroyed before
        // it runs, and the raw pointers in the lambda are not used after that.
        QMetaObject::invokeMethod(
            model,
            [this, target = model] {
                std::optional<std::pair<LiveUi, quint64>> taken;
                {
                    std::lock_guard guard(lock);
                    // Emptying the slot lets a report that arrives during liveChanged queue a new
                    // call. The lock ends with this block because liveChanged calls into the
                    // transcriber, and a report made from there on this thread would block on the
                    // same mutex.
                    taken.swap(live);
                }
                if (taken)
                    target->liveChanged(taken->first, taken->second);
            },
            Qt::QueuedConnection);
    }

    void postTranslation()
    {
        std::lock_guard guard(lock);
        // No state travels with this call: translatorChanged reads the translator's current state,
        // so one pending call covers any number of reports.
        if (!model || translationQueued)
            return;
        translationQueued = true;
        QMetaObject::invokeMethod(
            model,
            [this, target = model] {
                {
                    std::lock_guard guard(lock);
                    // Cleared before the state is read. Were it cleared afterwards, a change
                    // falling between the read and the clearing would find a call still marked as
                    // queued and go unseen.
                    translationQueued = false;
                }
                target->translatorChanged();
            },
            Qt::QueuedConnection);
    }

    void postStop(const APIError &error)
    {
        std::lock_guard guard(lock);
        if (!model)
            return;
        QMetaObject::invokeMethod(
            model, [target = model, error] { target->translationStopped(error); }, Qt::QueuedConnection);
    }

    void detach()
    {
        std::lock_guard guard(lock);
        model = nullptr;
    }
};

LiveModel::LiveModel(std::shared_ptr<LiveTranscriber> transcriber, std::shared_ptr<LiveTranslator> translator,
                     std::shared_ptr<ParagraphService> paragraphService, std::shared_ptr<LocalStore> store,
                     Hooks hooks, QObject *parent)
    : QObject(parent), m_transcriber(std::move(transcriber)), m_translator(std::move(translator)),
      m_service(std::move(paragraphService)), m_store(std::move(store)), m_hooks(std::move(hooks)),
      m_relay(std::make_shared<Relay>())
{
    Q_ASSERT(m_transcriber && m_translator && m_service && m_store);
    m_pool.setMaxThreadCount(refineSlots + 1 + 2);
    m_pool.setObjectName(QStringLiteral("notes.live.model"));
    // Set before the callbacks are installed, since the relay drops reports while it has no model.
    m_relay->model = this;
    // The callbacks hold the relay, never the model.
    const std::shared_ptr<Relay> relay = m_relay;
    m_transcriber->setOnChange([relay](const LiveUi &ui, quint64 run) { relay->postLive(ui, run); });
    m_translator->setOnChange([relay](const TranslateUi &) { relay->postTranslation(); });
    m_translator->setOnStop([relay](const APIError &error) { relay->postStop(error); });
}

LiveModel::~LiveModel()
{
    // Detaching comes first, so nothing reported during the shutdown is posted here. The cancel
    // then lets calls end early, and the wait keeps the pool and the members alive until its
    // threads are done.
    m_relay->detach();
    m_cancel.cancel();
    m_pool.waitForDone();
}

void LiveModel::checkThread() const
{
    // Q_ASSERT_X is compiled out of ordinary release builds, so this catches a wrong thread during
    // development and guards nothing at run time.
    Q_ASSERT_X(QThread::currentThread() == thread(), "LiveModel", "written off the main thread");
}

void LiveModel::beginRecording(const QString &kind, bool liveOn, const std::optional<QString> &target)
{
    checkThread();
    // m_summarizing is left as it is: a summary still out from the previous recording holds back
    // new claims until it returns, and summarize then looks through the new recording's state.
    m_session = Session{kind, liveOn};
    m_lastLiveClientId.reset();
    publish(LiveUi(LiveStatus::off));
    m_transcriber->reset();
    m_translator->begin(kind);
    m_translator->setTarget(liveOn ? target : std::nullopt);
    if (liveOn)
        m_transcriber->start(refineLanguage);
}

void LiveModel::endRecording(const QString &clientId)
{
    checkThread();
    m_transcriber->stop();
    m_lastLiveClientId = clientId;
    // With the id set and the session gone, summarize knows that a late summary has to be saved.
    // The save below covers the summaries already in; a late one saves the topics again with
    // itself included.
    m_session.reset();
    saveTopics(clientId, false);
    m_translator->reset();
}

void LiveModel::publish(const LiveUi &ui)
{
    checkThread();
    // The old state is kept for the comparisons below. m_ui and both lists are already new when
    // the first signal goes out, so a handler that reads them back sees one consistent state.
    const LiveUi previous = std::exchange(m_ui, ui);
    m_paragraphs.setParagraphs(ui.paragraphs);
    m_sections.setSections(ui.sections);
    if (previous.status != ui.status)
        Q_EMIT statusChanged();
    if (previous.partial != ui.partial)
        Q_EMIT partialChanged();
    const QString openText = ui.openText();
    if (openText != m_openText) {
        m_openText = openText;
        Q_EMIT openTextChanged();
    }
    // The newest translation is looked up along the paragraphs.
    if (!m_translation.items.isEmpty() && previous.paragraphs != ui.paragraphs)
        Q_EMIT translationChanged();
    Q_EMIT uiChanged();
}

void LiveModel::stage(const LiveUi &ui, const TranslateUi &translation)
{
    checkThread();
    // The paragraphs go in before translationChanged, because latestTranslation looks the
    // translation up along m_ui.paragraphs.
    publish(ui);
    if (translation == m_translation)
        return;
    m_translation = translation;
    m_paragraphs.setTranslation(translation);
    Q_EMIT translationChanged();
}

void LiveModel::liveChanged(const LiveUi &ui, quint64 run)
{
    checkThread();
    publish(ui);
    refineNext(ui, run);
    if (m_session && m_session->liveOn)
        m_translator->update(ui.paragraphs);
    if (m_summarizing)
        return;
    // Once the session is gone the kind comes from the hook, or is "lecture" when no hook is set.
    const QString kind = m_session ? m_session->kind
                                   : (m_hooks.lastKind ? m_hooks.lastKind() : QStringLiteral("lecture"));
    for (const LiveSection &section : ui.sections) {
        // Sections that are unsettled or too short are passed over, not marked, so a later change
        // can still pick them up.
        if (section.summaryState != SummaryState::none || !ui.isSettled(section)
            || Graphemes::count(ui.textOf(section)) < LiveRules::summaryMinChars)
            continue;
        // One section per change; the change after its summary claims the next.
        std::optional<LiveTranscriber::SummaryClaim> claim = m_transcriber->claimSummary(section.id, false, run);
        if (!claim)
            return;
        // Set before the call because the coroutine runs at once up to its first wait and clears
        // the flag itself when done.
        m_summarizing = true;
        summarize(std::move(*claim), kind);
        return;
    }
}

void LiveModel::refineNext(const LiveUi &ui, quint64 run)
{
    QStringList waiting;
    int working = 0;
    for (const LiveParagraph &p : ui.paragraphs) {
        if (p.refine == RefineState::none)
            waiting.append(p.id);
        else if (p.refine == RefineState::working)
            ++working;
    }
    if (waiting.isEmpty())
        return;
    // A missing hook counts as refinement being off.
    if (!(m_hooks.refineAllowed && m_hooks.refineAllowed())) {
        // Never refined later, even when refinement is switched on again.
        for (const QString &id : std::as_const(waiting))
            m_transcriber->skipRefine(id, run);
        return;
    }
    // With two slots, one paragraph working and three waiting, one is free: the first successful
    // claim takes it and the rest wait for a later report. A refused claim uses no slot.
    int free = refineSlots - working;
    for (const QString &id : std::as_const(waiting)) {
        if (free <= 0)
            break;
        // None when the audio is gone or too short: the transcriber has marked it skipped.
        std::optional<LiveTranscriber::RefineClaim> claim = m_transcriber->claimRefine(id, run);
        if (!claim)
            continue;
        --free;
        refine(m_service, m_transcriber, &m_pool, m_cancel, std::move(*claim));
    }
}

// Static and handed all it needs, so it can resume after the model is gone. The pool pointer is
// used before the wait and not after it; the claim's run tells the transcriber which recording the
// answer belongs to.
QCoro::Task<> LiveModel::refine(std::shared_ptr<ParagraphService> service,
                                std::shared_ptr<LiveTranscriber> transcriber, QThreadPool *pool, CancelToken cancel,
                                LiveTranscriber::RefineClaim claim)
{
    const QByteArray pcm = std::move(claim.pcm);
    QFuture<Result<RefinedParagraph, APIError>> call = QtConcurrent::run(
        pool, [service, pcm, cancel] { return service->refineParagraph(pcm, refineLanguage, cancel); });
    const Result<RefinedParagraph, APIError> answer = co_await call;
    // A failure leaves the live text in place, silently. The transcriber reports the
    // change, and that report claims the next paragraph.
    transcriber->setRefined(claim.paragraph.id, answer ? std::optional<QString>(answer->text) : std::nullopt,
                            claim.run);
}

QCoro::Task<> LiveModel::summarize(LiveTranscriber::SummaryClaim claim, QString kind)
{
    // The model may be destroyed during the wait, so what is needed afterwards is copied into
    // locals and self is checked before a member is touched.
    const QPointer<LiveModel> self(this);
    const std::shared_ptr<ParagraphService> service = m_service;
    const std::shared_ptr<LiveTranscriber> transcriber = m_transcriber;
    const CancelToken cancel = m_cancel;
    const QString text = claim.text;
    QFuture<Result<ParagraphSummary, APIError>> call = QtConcurrent::run(
        &m_pool, [service, text, kind, cancel] { return service->paragraphSummary(text, kind, cancel); });
    const Result<ParagraphSummary, APIError> answer = co_await call;
    if (answer) {
        // Done even without a title.
        transcriber->setSummary(claim.section.id, answer->title.value_or(QString()),
                                answer->bullets.value_or(QStringList()), claim.run);
    } else {
        // No title at all tells the transcriber that the call failed; an answer without a title is
        // passed as an empty string instead.
        transcriber->setSummary(claim.section.id, std::nullopt, {}, claim.run);
    }
    if (!self)
        co_return;
    // Cleared before liveChanged, which would otherwise return before looking for the next
    // section. saveTopics reads the transcriber's state, so it has to follow setSummary.
    m_summarizing = false;
    if (!m_session && m_lastLiveClientId)
        saveTopics(*m_lastLiveClientId, true);
    // Reports that came in while the flag was set skipped the summary search, so the current state
    // is gone through again. It is taken with the current run, which may be newer than the
    // claim's.
    liveChanged(transcriber->state(), transcriber->currentRun());
}

void LiveModel::saveTopics(const QString &clientId, bool showIfOpen)
{
    const std::optional<TopicSummary> topics = TopicRules::fromLive(m_transcriber->state());
    if (!topics)
        return;
    const std::optional<LocalRecording> record = m_store->get(clientId);
    const std::optional<QString> serverId = record ? record->serverId : std::nullopt;
    // Filed under the server id when the recording has one, otherwise under the client id.
    TopicsCache::save(m_store->root(), *topics, serverId.value_or(clientId));
    // The comparison is between optionals, so serverId is tested first: without that, no open note
    // would equal a recording that has no server id.
    if (showIfOpen && serverId && m_hooks.selection && m_hooks.selection() == serverId && m_hooks.showTopics) {
        if (const std::optional<TopicSummary> saved = TopicsCache::load(m_store->root(), *serverId))
            m_hooks.showTopics(*saved);
    }
}

void LiveModel::translatorChanged()
{
    checkThread();
    const TranslateUi state = m_translator->state();
    if (state == m_translation)
        return;
    m_translation = state;
    m_paragraphs.setTranslation(state);
    Q_EMIT translationChanged();
}

void LiveModel::translationStopped(const APIError &error)
{
    checkThread();
    // A stop can be delivered after the recording has ended, when a notice saying that recording
    // continues would be untrue.
    if (!m_session)
        return;
    if (error.code() == QLatin1String("consent_required")) {
        Q_EMIT noticeRequested(T(QStringLiteral("녹음 처리 동의가 없어 번역을 멈췄습니다. 녹음과 실시간 글은 그대로 이어집니다."),
                                 QStringLiteral("Translation stopped because there's no recording consent. "
                                                "Recording and live text continue.")));
    } else {
        Q_EMIT noticeRequested(T(QStringLiteral("로그인이 끊겨 번역을 멈췄습니다. 녹음과 실시간 글은 그대로 이어집니다."),
                                 QStringLiteral("Translation stopped because you were signed out. "
                                                "Recording and live text continue.")));
    }
}

void LiveModel::chooseTranslation(const QString &code)
{
    chooseTranslation(code.isEmpty() ? std::nullopt : std::optional<QString>(code));
}

void LiveModel::chooseTranslation(const std::optional<QString> &code)
{
    checkThread();
    // The choice is stored with or without a recording. The translator is switched here during a
    // recording with live text; a later recording gets its target through beginRecording.
    if (m_hooks.saveTranslationChoice)
        m_hooks.saveTranslationChoice(code);
    if (m_session && m_session->liveOn)
        m_translator->setTarget(code);
}
