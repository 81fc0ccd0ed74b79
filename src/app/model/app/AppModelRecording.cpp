// AppModel: one recording from start to stop, and the capture's reports.

#include "AppModel.h"

#include "audio/capture/CaptureClock.h"
#include "audio/gaps/GapRules.h"
#include "records/LibraryRecords.h"
#include "text/Graphemes.h"
#include "text/IsoTime.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

#include <QUuid>

#include <algorithm>

namespace {

constexpr int markTextLimit = 500; // characters of a memo mark

// A random id of 36 characters without braces. It names the recording in the store before the
// server has given it an id of its own.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

} // namespace

// The user's own start: consent is not skipped, so it may be asked for, and the returned task is
// left to run by itself.
void AppModel::record(const QString &kind, const QString &source, bool offline)
{
    startRecording(kind, captureSourceFromString(source), false, false, offline);
}

// Checks the session and consent, creates the record, publishes the session and only then starts
// the capture. Arguments are taken by value because they are used after a wait. A call during a
// recording does nothing.
QCoro::Task<> AppModel::startRecording(QString kind, std::optional<CaptureSource> requested, bool skipConsent,
                                       bool withTiro, bool offline)
{
    QPointer<AppModel> self(this);
    if (m_session->value())
        co_return;
    CaptureSource source = requested.value_or(m_settings->defaultSource());
    // Remembered even if consent then holds the start back, so the space bar offers the same kind
    // next time.
    m_settings->setLastKind(kind);

    if (!m_me) {
        const std::optional<Me> me = co_await fetchMe();
        if (!self)
            co_return;
        // The profile may have been set by someone else during the wait; that newer value is kept.
        if (!m_me)
            setMe(me);
    }
    // An unset canUpload counts as no consent. If the profile could not be fetched at all, the
    // recording still starts, but without live text.
    if (m_me && !m_me->canUpload.value_or(false) && !skipConsent) {
        // Nobody pressed anything in this case, so a notice explains it instead of a consent
        // request opening.
        if (withTiro) {
            m_window->setNotice(T(QStringLiteral("Tiro가 기록을 시작했지만, 녹음 처리 동의가 없어 함께 시작하지 않았습니다. "
                                                 "새 녹음을 한 번 눌러 동의해 주세요."),
                                  QStringLiteral("Tiro started recording, but there's no recording consent, so Ostrel "
                                                 "didn't start. Start a new recording once to give consent.")));
        } else {
            // The request carries kind, source and offline, enough to begin the same recording
            // after consent.
            setConsent(ConsentRequest{ConsentRequest::Then::record, kind, source, offline, {}});
        }
        co_return;
    }
    // No microphone permission to ask for: the sound server has none per program,
    // and a refused stream reaches the user as a capture error.
    if (m_session->value()) // another start won while this one waited
        co_return;

    const QString clientId = newId();
    const QDateTime startedAt = wallNow();
    // Wall and steady time are taken together here; recordingStopped() works out the end from the
    // pair.
    m_recordingStart = RecordingStart{clientId, startedAt, steadyNow()};
    LocalRecording record(clientId, kind, std::nullopt, toString(source), isoNow(startedAt));
    // A folder chosen for this recording wins; else it goes where the user is looking.
    if (!m_window->draftFolder().isEmpty())
        record.folder = m_window->draftFolder();
    else
        record.folder = m_library->folderFilter();
    const QString context = m_window->draftContext();
    // Only the test ignores white space: a blank context is not saved, while any other is saved
    // untrimmed and cut to the limit in whole graphemes.
    if (!context.trimmed().isEmpty())
        record.context = Graphemes::first(context, RecordingLimits::context);
    // The record must exist before the capture starts, since its callbacks add chunks and gaps to
    // it by client id.
    m_s.store->create(record);

    // All conditions must hold, and unset flags count as false. An offline recording or an unknown
    // profile therefore has no live text.
    const bool liveOn = m_me && m_me->canUpload.value_or(false) && m_me->live.value_or(false) &&
                        m_settings->showLiveText() && !offline;
    Session session;
    session.clientId = clientId;
    session.kind = kind;
    session.source = source;
    session.liveOn = liveOn;
    session.startedWithTiro = withTiro;
    // There is no wait between the last session check and this line, so two starts on the main
    // thread cannot both get through.
    publishSession(session);

    m_window->setRecordingPanelHidden(false);
    m_window->setLiveMode(QStringLiteral("script"));
    m_window->setSelection({});
    m_library->setShowTodos(false);
    m_window->setMeetingHint({});
    if (m_settings->autoCaptions() && liveOn)
        Q_EMIT captionsShown();

    // Prepared before the capture starts, because the first sound may be pushed to the transcriber
    // at once.
    m_live->beginRecording(kind, liveOn,
                           m_settings->translateOn() ? std::optional<QString>(m_settings->translateLang())
                                                     : std::nullopt);

    m_s.activity->begin(QStringLiteral("녹음 중"));
    m_s.capture->start(m_s.store->dir(clientId), m_s.chunkMillis, source, captureEvents(clientId, liveOn));
}

// Each report is split in two: what must be saved goes into the store straight away, and what
// changes the session or the window is posted. The client id goes along so that a late report
// cannot touch the next recording.
CaptureEvents AppModel::captureEvents(const QString &clientId, bool liveOn)
{
    // Called on the capture thread. The record is updated there at once, so that
    // the stop seen on the main thread finds the last chunk and gap already saved.
    // `this` outlives the capture: the model ends it first when it goes.
    const std::shared_ptr<LocalStore> store = m_s.store;
    CaptureEvents events;
    events.onChunkClosed = [this, store, clientId](int seq, qint64 bytes, qint64 durationMs) {
        // An empty chunk is left out of the record, but the main thread is still told that it
        // closed.
        if (bytes >= 1) {
            store->update(clientId, [&](LocalRecording &r) { r.chunks.append(LocalChunk{seq, bytes, durationMs, false}); });
        }
        post([this, clientId] { chunkClosed(clientId); });
    };
    if (liveOn) {
        const std::shared_ptr<LiveTranscriber> transcriber = m_s.transcriber;
        // Sound goes to the transcriber without passing through the main thread. The lambda shares
        // ownership, so the transcriber lives as long as these events do.
        events.onPcm = [transcriber](const QByteArray &pcm) { transcriber->push(pcm); };
    }
    events.onLevels = [this, clientId](float mic, float system) {
        post([this, clientId, mic, system] { levels(clientId, mic, system); });
    };
    events.onError = [this](const QString &message) { post([this, message] { showCaptureNotice(message); }); };
    events.onWriteRecovered = [this] { post([this] { dropCaptureNotice(); }); };
    events.onInput = [this, store, clientId](const InputWatch::Event &event) {
        store->update(clientId, [&](LocalRecording &r) { r.gaps = noteGap(r.gaps.value_or(QList<InputGap>()), event); });
        post([this, clientId, event] { inputChanged(clientId, event); });
    };
    events.onStopped = [this, clientId] { post([this, clientId] { recordingStopped(clientId); }); };
    return events;
}

void AppModel::showCaptureNotice(const QString &message)
{
    m_window->setNotice(message);
    // Remembers the text so that dropCaptureNotice() can later take away this notice and no other.
    m_captureNotice = message;
}

void AppModel::dropCaptureNotice()
{
    // A different notice shown since then stays; only the capture's own text is cleared.
    if (!m_captureNotice.isEmpty() && m_window->notice() == m_captureNotice)
        m_window->setNotice({});
    m_captureNotice.clear();
}

QDateTime AppModel::wallNow() const
{
    return m_s.wallClock ? m_s.wallClock() : QDateTime::currentDateTimeUtc();
}

// Unlike the wall clock, this one is meant for measuring spans, such as a recording's length.
qint64 AppModel::steadyNow() const
{
    return m_s.steadyMs ? m_s.steadyMs() : CaptureClock::nowMs();
}

void AppModel::chunkClosed(const QString &clientId)
{
    if (std::optional<Session> session = m_session->value(); session && session->clientId == clientId) {
        const std::optional<LocalRecording> record = m_s.store->get(clientId);
        // Counted afresh from the record, not added up, so skipped empty chunks are not included.
        session->closedChunks = record ? int(record->chunks.size()) : 0;
        publishSession(session);
    }
    // Runs even when the session is over or another one is running, because a late chunk still has
    // to be uploaded.
    sync();
}

void AppModel::levels(const QString &clientId, float mic, float system)
{
    std::optional<Session> session = m_session->value();
    if (!session || session->clientId != clientId)
        return;
    session->micLevel = mic;
    session->systemLevel = system;
    // Once a source has been heard it stays so: levels 0, 0.2, 0 leave micHeard true.
    session->micHeard = session->micHeard || mic > 0;
    session->systemHeard = session->systemHeard || system > 0;
    publishSession(session);
}

// `lost` holds the first missing source and `lostOther` the second. If the mic goes, then the
// system sound, the two fields hold them in that order. When the mic returns, system moves up into
// `lost`; when that returns too, both are empty.
void AppModel::inputChanged(const QString &clientId, const InputWatch::Event &event)
{
    std::optional<Session> session = m_session->value();
    if (!session || session->clientId != clientId)
        return;
    Q_EMIT m_session->recordChanged(); // the capture thread has noted the gap in the record
    switch (event.kind) {
    case InputWatch::Event::Kind::lost: {
        if (session->lost && session->lost->source != event.gap.source) {
            // The other source is lost as well: nothing comes in at all.
            const bool both = !session->lostOther;
            session->lostOther = event.gap;
            publishSession(session);
            if (both) {
                alertUser(GapRules::bothLostTitle(),
                          T(QStringLiteral("녹음은 이어지지만 아무 소리도 녹음되지 않고 있습니다. "),
                            QStringLiteral("Recording continues, but no audio is being recorded. ")) +
                              GapRules::bothLostWhy());
            }
            break;
        }
        // The same source reported again with the same reason updates the gap without another
        // alert.
        const bool isNew = !session->lost || session->lost->reason != event.gap.reason;
        session->lost = event.gap;
        publishSession(session);
        // Losing only the system sound is shown in the session but not posted as an alert.
        if (isNew && event.gap.source == QLatin1String("mic")) {
            alertUser(GapRules::liveTitle(event.gap),
                      T(QStringLiteral("녹음은 이어지지만 마이크 소리는 녹음되지 않고 있습니다. "),
                        QStringLiteral("Recording continues, but mic audio isn't being recorded. ")) +
                          GapRules::why(event.gap));
        }
        break;
    }
    case InputWatch::Event::Kind::closed:
        // The source that is still lost, if any, stays shown.
        if (session->lostOther && session->lostOther->source == event.gap.source)
            session->lostOther.reset();
        else
            session->lost = std::exchange(session->lostOther, std::nullopt);
        publishSession(session);
        break;
    case InputWatch::Event::Kind::slept: {
        const QString length = GapRules::lengthText(event.gap);
        m_window->setNotice(
            T(QStringLiteral("컴퓨터가 잠들어 ") + length +
                  QStringLiteral(" 동안 녹음이 멈췄습니다. 지금은 다시 녹음하고 있습니다. 그 구간은 노트의 원본에 표시됩니다."),
              QStringLiteral("Recording paused for ") + length +
                  QStringLiteral(" while the computer was asleep. It's recording again now. That part is marked in "
                                 "the note's Source.")));
        break;
    }
    }
}

// Works on a copy of the session and publishes it after telling the capture. Once stopping has
// begun the request is ignored.
void AppModel::togglePause()
{
    std::optional<Session> session = m_session->value();
    if (!session || session->stopping)
        return;
    if (session->paused)
        m_s.capture->resume();
    else
        m_s.capture->pause();
    session->paused = !session->paused;
    publishSession(session);
}

// Only asks the capture to stop. The session stays, marked as stopping, until onStopped brings
// recordingStopped(); the mark also makes a second call harmless while the last chunk is being
// closed.
void AppModel::stopRecording()
{
    std::optional<Session> session = m_session->value();
    if (!session || session->stopping)
        return;
    session->stopping = true;
    publishSession(session);
    m_s.capture->stop();
}

void AppModel::addMark(const QString &text)
{
    const std::optional<Session> session = m_session->value();
    if (!session || session->stopping)
        return;
    // Blank text counts as none: a bookmark. A memo keeps its first 500 characters.
    const QString trimmed = trimEditText(text);
    LocalMark mark;
    mark.kind = trimmed.isEmpty() ? QStringLiteral("bookmark") : QStringLiteral("memo");
    // The mark is placed at the recording's elapsed time, not at the time of day.
    mark.atMs = session->elapsedMs;
    if (!trimmed.isEmpty())
        mark.text = Graphemes::first(trimmed, markTextLimit);
    m_s.store->update(session->clientId, [&](LocalRecording &r) { r.marks.append(mark); });
    Q_EMIT m_session->recordChanged();
}

// Finishes the record, clears the session, then uploads and opens the note. It takes the id by
// value because it is needed again after the wait.
QCoro::Task<> AppModel::recordingStopped(QString clientId)
{
    QPointer<AppModel> self(this);
    const std::optional<qint64> firstText = m_s.transcriber->firstTextDelayMs();
    // A wall clock set back or forward during the recording must not move its end.
    QDateTime endedAt = wallNow();
    // The end is the start plus the steady time passed. Started at 10:00:00 with the steady clock
    // at 5,000 ms and stopped at 65,000 ms, it ends at 10:01:00, whatever the wall clock says.
    // Without a matching start, the wall clock is used.
    if (m_recordingStart && m_recordingStart->clientId == clientId)
        endedAt = m_recordingStart->wall.addMSecs(std::max<qint64>(0, steadyNow() - m_recordingStart->steadyMs));
    m_recordingStart.reset();
    const std::optional<LocalRecording> ended = m_s.store->update(clientId, [&](LocalRecording &r) {
        r.endedAt = isoNow(endedAt);
        r.timings.liveFirstTextMs = firstText;
    });
    // A warning about the recording in progress (a full disk, a failing write) is
    // over with it; a start that failed keeps its message (it recorded nothing).
    if (ended && !ended->chunks.isEmpty())
        dropCaptureNotice();
    // Even a message that stays on screen is forgotten here, so a later recovery report cannot
    // remove it.
    m_captureNotice.clear();
    m_live->endRecording(clientId);
    m_s.activity->end();
    // Cleared before the sync below, so that the recording no longer counts as active when the
    // sync asks for the active id.
    publishSession(std::nullopt);
    m_tiroQuietSince.reset();
    // The drafts applied to this recording only; left in place they would go into the next one.
    m_window->setDraftContext({});
    m_window->setDraftFolder({});
    Q_EMIT captionsHidden();

    co_await syncThenRefresh();
    if (!self)
        co_return;

    // Read again because the sync may have added the server id and the uploaded state since
    // `ended` was returned.
    const std::optional<LocalRecording> record = m_s.store->get(clientId);
    // Both are needed: a server id alone does not mean that the whole recording has arrived.
    if (record && record->serverId && record->uploaded) {
        m_window->setSelection(*record->serverId);
        co_return;
    }
    // The record may have been removed during the wait; then there is nothing left to report as
    // saved.
    if (!record)
        co_return;
    if (account().kind == AuthState::Kind::signedOut) {
        m_window->setNotice(T(QStringLiteral("녹음은 이 컴퓨터에 저장했습니다. 로그인하면 이어서 올립니다."),
                              QStringLiteral("Recording saved on this computer. It uploads after you sign in.")));
    } else {
        m_window->setNotice(T(QStringLiteral("녹음은 이 컴퓨터에 저장했습니다. 서버에 연결되면 이어서 올립니다."),
                              QStringLiteral("Recording saved on this computer. It uploads when the server is "
                                             "reachable.")));
    }
}

void AppModel::alertUser(const QString &title, const QString &body)
{
    // A new id for each alert keeps a later one distinct from those already posted.
    m_s.notifier->post(QStringLiteral("input-") + QUuid::createUuid().toString(QUuid::WithoutBraces), title, body,
                       true, true);
}
