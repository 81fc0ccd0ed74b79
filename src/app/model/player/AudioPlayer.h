#pragma once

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
// object's life, so loading another recording replaces the player's source. The published state (loaded, playing, position,
// error) follows the player through a 250 ms poll of its position and its state
// signals, and changes only when a value really changes.
//
// Main thread only. The link is fetched on the given pool; after it arrives the
// load is dropped when the selection moved on or the player was stopped meanwhile.
class AudioPlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionMsChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged) // empty: none

public:
    static constexpr int pollMs = 250;

    // `pool` runs the link requests; without one the player makes its own.
    AudioPlayer(std::shared_ptr<const NotesAPI> api, std::function<std::optional<QString>()> selection,
                QThreadPool *pool = nullptr, QObject *parent = nullptr);
    ~AudioPlayer() override;

    bool loaded() const { return m_loaded; }
    bool playing() const { return m_playing; }
    qint64 positionMs() const { return m_positionMs; }
    QString error() const { return m_error; }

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

Q_SIGNALS:
    void loadedChanged();
    void playingChanged();
    void positionMsChanged();
    void errorChanged();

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

    bool m_loaded = false;
    bool m_playing = false;
    qint64 m_positionMs = 0;
    QString m_error;
};
