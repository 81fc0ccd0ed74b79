#pragma once

#include "live/LiveTranscriber.h"

#include <QNetworkRequest>
#include <QObject>
#include <QTimer>
#include <QWebSocketProtocol>

#include <optional>

class QWebSocket;

// The connection loop of one live run at a time: opens sockets, sends the queued
// audio, reads the server's messages and decides when to reconnect, renew the
// token or give up. Lives on the transcriber's thread and is only called there
// (through queued calls); it changes the live state only through the
// transcriber's change procedure, tagged with its run id.
//
// A new socket carries one block until the server takes it ("ready", or text on
// it); when a socket ends before that, its block goes first on the next one. Only
// then does the backlog follow and the attempt count start afresh.
class LiveTranscriber::Worker : public QObject
{
public:
    explicit Worker(LiveTranscriber &owner);

    void beginRun(quint64 run, const QString &language);
    // Cancelled by reset() or a new start: no final change; the socket closes with 1001.
    void cancelRun();
    // Blocks were queued or the audio ended.
    void wake();
    void shutdown();

private:
    enum class Phase { waitingForAudio, waitingToRetry, connecting, streaming, ending };

    struct Run
    {
        quint64 id = 0;
        QString language;
        Phase phase = Phase::waitingForAudio;
        int attempts = 0;
        std::optional<Pcm> pending; // sent first on the next socket
        bool renewed = false;       // the token was renewed once in this run
        bool ended = false;         // the end message was sent and answered, or could not be sent
        bool fatal = false;         // the run gives up and reports `unavailable`
        bool rejected = false;      // the server refused the token on the current socket
    };

    void openNext();
    void onConnected(quint64 serial);
    // The server took the current socket ("ready", or text on it): its first block
    // counts as delivered, the backlog may follow, and the back-off starts afresh.
    void onAccepted();
    // Once the audio has ended, a socket the server has not taken gets as long as
    // the end handshake would; then the run ends as after an unanswered end message.
    void boundTheHold();
    void drain();
    void onText(quint64 serial, const QString &text);
    void onSocketGone(quint64 serial);
    // A socket that ended before the server took it failed its first send: the
    // first block goes first on the next socket, and the attempt count grows.
    void afterFirstSendFailed();
    // After a socket ended: renew, give up, or wait and open the next one, which
    // starts with `failed` (when given) and continues the attempt count from `continueFrom`.
    void afterSocket(std::optional<Pcm> failed, int continueFrom);
    void finishRun();
    std::optional<Pcm> takeUnsent();
    void dropSocket(QWebSocketProtocol::CloseCode code);
    void retryIn(int ms);
    bool stillCurrent();

    LiveTranscriber &m_owner;
    std::optional<Run> m_run;

    QWebSocket *m_socket = nullptr;
    quint64 m_serial = 0;      // of the current socket; signals of older sockets are ignored
    QNetworkRequest m_request; // of the current socket, handed back when its token is refused
    Pcm m_first;               // the current socket's first block, until the server took the socket
    bool m_accepted = false;   // the server said "ready" or sent text on the current socket
    qint64 m_nextByte = 0;     // stream offset the next block on this socket must start at
    std::optional<Pcm> m_unsent; // taken for this socket after it had gone: the failed block
    bool m_canRenew = false;
    bool m_receiving = false;  // until the server's "closed"

    QTimer m_retry;
    QTimer m_watchdog;
    QTimer m_idle;
    QTimer m_connectTimeout;
};
