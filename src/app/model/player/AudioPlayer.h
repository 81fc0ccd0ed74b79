#pragma once

#include "model/player/PlayerState.h"
#include "records/TranscriptRecords.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class NotesAPI;
class QAudioOutput;
class QMediaPlayer;
class QThreadPool;

// Plays the selected recording's audio, streamed from the link the server gives.
// Owns at most one media player: made by the first play and kept for the
// object's life, so loading another recording replaces the player's source. The published state (`state`: loaded,
// playing, position, length, error) follows the player through a 250 ms poll of its position and its state
// signals, and changes only when a value really changes.
//
// Main thread only. The link is fetched on the given pool; after it arrives the
// load is dropped when the selection moved on or the player was stopped meanwhile.
class AudioPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")


public:
    static constexpr int pollMs = 250;

    // `pool` runs the link requests; without one the player makes its own.
    AudioPlayer(std::shared_ptr<const NotesAPI> api, std::function<std::optional<QString>()> selection,
                QThreadPool *pool = nullptr, QObject *parent = nullptr);
    ~AudioPlayer() override;

    // What it shows of itself; the note panel reads it.
    const PlayerState *state() const { return m_state; }
    bool loaded() const { return m_state->loaded(); }
    bool playing() const { return m_state->playing(); }
    qint64 positionMs() const { return m_state->positionMs(); }
    QString error() const { return m_state->error(); }

    // Plays the selected recording from `ms` (negative counts as 0), fetching its
    // link first unless its audio is loaded or being loaded already.
    Q_INVOKABLE void play(qint64 fromMs);
    // Pauses or resumes; with nothing loaded, or once the audio has played to its
    // end, plays from the beginning.
    Q_INVOKABLE void togglePlay();
    // Stops, forgets the source and any load under way, and resets the state.
    Q_INVOKABLE void stop();

    // Whether an audio address from the server may be streamed: https, or http to
    // this computer. Anything else (plain http elsewhere, file:, other schemes) is
    // refused, so the server can neither expose the stream nor point at local files.
    static bool playableAddress(const QUrl &url);
    // The transcript segment to show for a time: the last one starting at or before
    // `ms`, else the first; none without segments.
    static std::optional<qint64> segmentAt(const QList<Segment> &segments, qint64 ms);

    // The one media player, for tests and the view layer's diagnostics; made by
    // the first play and kept from then on (null before).
    QMediaPlayer *mediaPlayer() const { return m_player; }
    // The recording whose audio is loaded or being loaded; empty when none.
    QString recordingId() const { return m_recordingId; }

private:
    void ensurePlayer();
    QCoro::Task<> load(QString id, quint64 generation);
    void startSource(const QUrl &url);
    // Seeks to `ms` and plays once the source can seek; remembered until then.
    void seekAndPlay(qint64 ms);
    void onMediaStatus();
    void poll();

    void setLoaded(bool loaded);
    void setPlaying(bool playing);
    void setPositionMs(qint64 ms);
    void setError(const QString &error);
    void setDurationMs(qint64 ms);

    std::shared_ptr<const NotesAPI> m_api;
    std::function<std::optional<QString>()> m_selection;
    QThreadPool *m_pool = nullptr;
    std::unique_ptr<QThreadPool> m_ownPool;

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QTimer m_poll;

    QString m_recordingId;      // loaded or loading
    bool m_fetching = false;    // the link request for m_recordingId is out
    quint64 m_generation = 0;   // bumped by stop(): a load of an older generation is dropped
    std::optional<qint64> m_pendingMs; // where to start once the source can seek

    PlayerState *m_state = new PlayerState(this);
};
