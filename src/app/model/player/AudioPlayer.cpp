/*
 * Fetches a link for the selected recording, streams it through a media player and publishes the
 * progress in m_state. A play goes from play() through load(), which awaits the link from the
 * pool, to startSource(); onMediaStatus() then begins playback once the source can seek. Three
 * members steer this: m_recordingId tells what is wanted, m_fetching that its link is still out,
 * and m_pendingMs where to start. While a link is out or a start is pending, poll() leaves the
 * published state alone.
 */
#include "model/player/AudioPlayer.h"

#include "server/NotesAPI.h"
#include "server/ServerAddress.h"
#include "text/Lang.h"

#include <QAudioOutput>
#include <algorithm>
#include <QCoroFuture>
#include <QMediaPlayer>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

namespace {

QString loadFailed()
{
    return T(QStringLiteral("소리를 불러오지 못했습니다: "), QStringLiteral("Couldn't load the audio: "));
}

QString insecureAudio()
{
    return T(QStringLiteral("소리 주소가 보안 연결(https)이 아닙니다."),
             QStringLiteral("The audio address doesn't use a secure connection (https)."));
}

} // namespace

AudioPlayer::AudioPlayer(std::shared_ptr<const NotesAPI> api, std::function<std::optional<QString>()> selection,
                         QThreadPool *pool, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_selection(std::move(selection)), m_pool(pool)
{
    Q_ASSERT(m_api && m_selection);
    if (!m_pool) {
        m_ownPool = std::make_unique<QThreadPool>();
        // One thread makes link requests run one after another.
        m_ownPool->setMaxThreadCount(1);
        m_pool = m_ownPool.get();
    }
    m_poll.setInterval(pollMs);
    connect(&m_poll, &QTimer::timeout, this, &AudioPlayer::poll);
}

AudioPlayer::~AudioPlayer()
{
    ++m_generation;
    if (m_player)
        m_player->stop();
    // Only the own pool is waited for. On a shared pool a request may outlive this object: it
    // holds its own reference to the API, and load() then finds its guarded pointer null.
    if (m_ownPool)
        m_ownPool->waitForDone();
}

void AudioPlayer::ensurePlayer()
{
    // Made on the first play, not with the model: a media player connects to the
    // sound server at once, which a window that never plays need not do.
    if (m_player)
        return;
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &AudioPlayer::onMediaStatus);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, &AudioPlayer::poll);
    // The seek bar needs a length even when the recording has none.
    connect(m_player, &QMediaPlayer::durationChanged, this, &AudioPlayer::setDurationMs);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString &text) {
        // A stream that breaks or cannot be read leaves the player stopped; say why.
        if (error == QMediaPlayer::NoError || m_recordingId.isEmpty())
            return;
        // poll() does nothing while a start is pending, so it is dropped first to let the stopped
        // state be published.
        m_pendingMs.reset();
        setError(loadFailed() + text);
        poll();
    });
}

bool AudioPlayer::playableAddress(const QUrl &url)
{
    // A file: address without a host ends here; one with a host fails the scheme tests below.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && ServerAddress::isLoopbackHost(url.host());
}

std::optional<qint64> AudioPlayer::segmentAt(const QList<Segment> &segments, qint64 ms)
{
    if (segments.isEmpty())
        return std::nullopt;
    // Ends are ignored, so a pause between segments still gives the one before it. With starts
    // 500, 1000 and 3000, 1500 gives the second segment, while 200 matches none and falls through
    // to the first.
    for (qsizetype i = segments.size() - 1; i >= 0; --i) {
        if (segments[i].startMs <= ms)
            return segments[i].idx;
    }
    return segments.first().idx;
}

void AudioPlayer::play(qint64 fromMs)
{
    Q_ASSERT(QThread::currentThread() == thread());
    const std::optional<QString> id = m_selection();
    if (!id)
        return;
    const qint64 ms = qMax<qint64>(0, fromMs);
    ensurePlayer();
    // A source that could not be read is loaded anew, since seekAndPlay() would only store the
    // start and wait. While a link is out, the player's status says nothing about the new
    // recording.
    const bool broken = !m_fetching && m_player->mediaStatus() == QMediaPlayer::InvalidMedia;
    if (!m_recordingId.isEmpty() && m_recordingId == *id && !broken) {
        // Loaded or on its way: only the start moves (a second quick play makes no second load).
        if (m_fetching)
            m_pendingMs = ms;
        else
            seekAndPlay(ms);
        return;
    }
    // Must come before the assignments below, which it would clear, and before m_generation is
    // passed to load(), because it raises that number.
    stop();
    m_recordingId = *id;
    m_fetching = true;
    m_pendingMs = ms;
    load(*id, m_generation);
}

void AudioPlayer::togglePlay()
{
    Q_ASSERT(QThread::currentThread() == thread());
    // m_player needs no null test here: m_recordingId is set only in play(), after the player is
    // made.
    if (m_recordingId.isEmpty() || (!m_fetching && m_player->mediaStatus() == QMediaPlayer::InvalidMedia)) {
        play(0);
        return;
    }
    if (m_fetching) {
        // The load under way decides; a toggle meanwhile means "not yet".
        return;
    }
    if (m_player->playbackState() == QMediaPlayer::PlayingState) {
        m_pendingMs.reset();
        m_player->pause();
        setPlaying(false);
        return;
    }
    if (m_player->mediaStatus() == QMediaPlayer::EndOfMedia) {
        seekAndPlay(0);
        return;
    }
    if (m_pendingMs) // still waiting for the source to load
        return;
    m_player->play();
    setPlaying(true);
}

void AudioPlayer::stop()
{
    Q_ASSERT(QThread::currentThread() == thread());
    ++m_generation;
    m_poll.stop();
    // Emptied before the player is touched, so status and error signals raised while its source is
    // taken away are ignored.
    m_recordingId.clear();
    m_fetching = false;
    m_pendingMs.reset();
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
    setLoaded(false);
    setPlaying(false);
    setPositionMs(0);
    setError(QString());
}

QCoro::Task<> AudioPlayer::load(QString id, quint64 generation)
{
    const QPointer<AudioPlayer> self(this);
    // The request runs on another thread and may outlast this object, so it gets its own
    // reference.
    const std::shared_ptr<const NotesAPI> api = m_api;
    // Made before the co_await: GCC 12 destroys a temporary of a co_await expression twice.
    QFuture<Result<AudioLink, APIError>> call = QtConcurrent::run(m_pool, [api, id] { return api->audio(id); });
    const Result<AudioLink, APIError> link = co_await call;
    // self is tested first, because m_generation can be read only while the object lives.
    if (!self || generation != m_generation)
        co_return;
    // Reached only by the current load; an outdated one must not mark a newer request as arrived.
    m_fetching = false;
    if (m_selection() != id) {
        stop();
        co_return;
    }
    if (!link) {
        // With the id gone, the next play() of this recording starts a new load instead of seeking
        // in a source that was never set.
        m_recordingId.clear();
        m_pendingMs.reset();
        setError(loadFailed() + link.error().message());
        co_return;
    }
    const std::optional<QUrl> url = ServerAddress::parse(link->url);
    if (!url) {
        // Not an address at all: nothing to show, the player stays unloaded.
        m_recordingId.clear();
        m_pendingMs.reset();
        co_return;
    }
    if (!playableAddress(*url)) {
        m_recordingId.clear();
        m_pendingMs.reset();
        setError(loadFailed() + insecureAudio());
        co_return;
    }
    startSource(*url);
}

void AudioPlayer::startSource(const QUrl &url)
{
    m_player->setSource(url);
    setError(QString());
    setLoaded(true);
    setPlaying(false);
    setPositionMs(0);
    m_poll.start();
    // The status may already have changed inside setSource(), before the published state was reset
    // above, so it is read once more rather than waiting for another signal.
    onMediaStatus();
}

void AudioPlayer::seekAndPlay(qint64 ms)
{
    switch (m_player->mediaStatus()) {
    case QMediaPlayer::NoMedia:
    case QMediaPlayer::LoadingMedia:
    case QMediaPlayer::InvalidMedia:
        m_pendingMs = ms;
        return;
    default:
        break;
    }
    // Cleared before the calls below, whose signals could otherwise bring onMediaStatus() back
    // here with the same start.
    m_pendingMs.reset();
    m_player->setPosition(ms);
    m_player->play();
    setPlaying(true);
    setPositionMs(ms);
}

void AudioPlayer::onMediaStatus()
{
    if (m_recordingId.isEmpty() || m_fetching)
        return;
    if (m_player->mediaStatus() == QMediaPlayer::InvalidMedia) {
        // The stream could not be read (or not from the place asked for); the
        // player says why only sometimes.
        m_pendingMs.reset();
        const QString why = m_player->errorString();
        setError(loadFailed()
                 + (why.isEmpty() ? T(QStringLiteral("소리를 읽을 수 없습니다."), QStringLiteral("The audio can't be read."))
                                  : why));
        setPlaying(false);
        return;
    }
    // Passed by value, so seekAndPlay() can clear the member. If the source is still loading, the
    // same start is simply stored again.
    if (m_pendingMs)
        seekAndPlay(*m_pendingMs);
    poll();
}

void AudioPlayer::poll()
{
    // Until a pending start is taken up, the player's position is not the one asked for.
    if (m_recordingId.isEmpty() || m_fetching || m_pendingMs)
        return;
    setPositionMs(qMax<qint64>(0, m_player->position()));
    setPlaying(m_player->playbackState() == QMediaPlayer::PlayingState
               && m_player->mediaStatus() != QMediaPlayer::InvalidMedia);
}

// Like the setters below, changes one field in a copy of the whole value; publish() drops an equal
// copy, so a poll that finds nothing new sends no signal.
void AudioPlayer::setLoaded(bool loaded)
{
    PlayerState::Value v = m_state->value();
    v.loaded = loaded;
    m_state->publish(v);
}

void AudioPlayer::setPlaying(bool playing)
{
    PlayerState::Value v = m_state->value();
    v.playing = playing;
    m_state->publish(v);
}

void AudioPlayer::setPositionMs(qint64 ms)
{
    PlayerState::Value v = m_state->value();
    v.positionMs = ms;
    m_state->publish(v);
}

void AudioPlayer::setError(const QString &error)
{
    PlayerState::Value v = m_state->value();
    v.error = error;
    m_state->publish(v);
}

void AudioPlayer::setDurationMs(qint64 ms)
{
    PlayerState::Value v = m_state->value();
    // A negative length becomes 0, which stands for an unknown one.
    v.durationMs = std::max<qint64>(0, ms);
    m_state->publish(v);
}
