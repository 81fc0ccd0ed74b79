#pragma once

#include "server/AccessTokenProvider.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QWebSocketServer>

#include <mutex>
#include <optional>

// A live-transcription socket server on 127.0.0.1 (a free port) for tests. It reads
// each handshake itself first, so that it can check the bearer token and refuse a
// handshake with an HTTP error, then hands accepted connections to a
// QWebSocketServer. It records every connection (token, language, offset, the PCM
// received and the end message) and sends what the test scripts: ready, transcripts,
// errors, closed, junk, or a dropped connection.
//
// Lives on the thread that made it (the test's main thread); everything is driven by
// that thread's event loop, so tests wait with QTRY_ / QSignalSpy::wait.
class FakeLiveServer : public QObject
{
    Q_OBJECT

public:
    // What happens to a handshake whose token is not the accepted one.
    enum class BadToken {
        rejectHandshake, // HTTP 401, no socket
        errorMessage,    // socket accepted, then {"type":"error","code":"unauthorized"} and "closed"
    };

    struct Connection
    {
        QPointer<QWebSocket> socket;
        QString token;  // the text after "Bearer ", or the whole header when it has no such prefix
        QString language;
        qint64 offsetMs = -1;
        QByteArray pcm;
        int blocks = 0;
        bool gotEnd = false;
        QList<QString> texts;  // every text message other than the end message
        int closeCode = -1;     // the close code the client sent, once it closed
        bool refused = false;   // closed at once, without "ready" (bad token, closeAccepted)
    };

    explicit FakeLiveServer(QObject *parent = nullptr);
    ~FakeLiveServer() override;

    // "http://127.0.0.1:<port>": what a client takes as its server base address.
    QString baseUrl() const;
    // The socket address for a language and offset, as the live request builds it.
    QUrl socketUrl(const QString &language, qint64 offsetMs) const;

    // The token the handshake must carry; empty accepts any token (and none).
    void setAcceptedToken(const QString &token) { m_acceptedToken = token; }
    void setBadToken(BadToken mode) { m_badToken = mode; }
    // Answer "ready" as soon as a socket is accepted (default true).
    void setAutoReady(bool on) { m_autoReady = on; }
    // Answer the end message with "closed" and a normal close (default true).
    void setAnswerEnd(bool on) { m_answerEnd = on; }
    // Refuse the next `count` handshakes with HTTP 503.
    void rejectHandshakes(int count) { m_rejectHandshakes = count; }
    // Accept the next `count` sockets, then close them at once without "ready".
    void closeAccepted(int count) { m_closeAccepted = count; }
    // Echo every PCM block as a final transcript line whose text is the socket's
    // language, so a test can tell which run a line belongs to.
    void setEchoLanguage(bool on) { m_echoLanguage = on; }

    int handshakes() const { return int(m_handshakeOffsets.size()); } // refused ones included
    QList<qint64> handshakeOffsets() const { return m_handshakeOffsets; }
    // When each handshake arrived, in milliseconds on the server's clock (now()).
    QList<qint64> handshakeTimes() const { return m_handshakeTimes; }
    qint64 now() const { return m_clock.elapsed(); }
    const QList<Connection> &connections() const { return m_connections; }
    int count() const { return int(m_connections.size()); }
    const Connection &at(int i) const { return m_connections.at(i); }
    Connection &last() { return m_connections.last(); }

    void sendText(int i, const QByteArray &text);
    void sendBinary(int i, const QByteArray &bytes);
    void ready(int i);
    void transcript(int i, const QString &id, const QString &text, qint64 startMs, qint64 endMs, bool final);
    void error(int i, const QString &code);
    void closed(int i); // the "closed" message only; the socket stays open
    void close(int i);  // a normal close
    void drop(int i);   // the TCP connection cut without a close frame

Q_SIGNALS:
    void connected(int index);
    void endReceived(int index);

private:
    void onTcpConnection();
    void onHandshakeData(QTcpSocket *tcp);
    void onWebSocket();

    QTcpServer m_tcp;
    QWebSocketServer m_ws;
    QList<Connection> m_connections;
    // Connection details read from a handshake, by the client's port, until its socket arrives.
    QHash<quint16, Connection> m_pending;

    QString m_acceptedToken;
    BadToken m_badToken = BadToken::errorMessage;
    bool m_autoReady = true;
    bool m_answerEnd = true;
    bool m_echoLanguage = false;
    int m_rejectHandshakes = 0;
    int m_closeAccepted = 0;
    QList<qint64> m_handshakeOffsets;
    QList<qint64> m_handshakeTimes;
    QElapsedTimer m_clock;
    int m_echoSeq = 0;
};


// A token provider for tests of the live socket through the real NotesAPI: hands out
// its current token, renews to a scripted one, and can fail the next requests.
// Called on the transcriber's thread, so every member is guarded.
class TestTokens : public AccessTokenProvider
{
public:
    explicit TestTokens(const QString &token = QStringLiteral("tok-1")) : m_token(token) {}

    Result<QString, APIError> accessToken(const QString &server, const CancelToken &cancel = {}) override;
    std::optional<QString> renew(const QString &rejected, const QString &server,
                                 const CancelToken &cancel = {}) override;
    void rejectedTwice(const QString &) override {}

    void setToken(const QString &token);
    // What the next renewal gives; none: no token can be had.
    void setRenewal(const std::optional<QString> &token);
    // The next `count` token requests fail with `error`.
    void failNext(int count, const APIError &error);

    int requests() const;         // accessToken calls, failed ones included
    QStringList renewedAfter() const; // the refused tokens handed to renew

private:
    mutable std::mutex m_lock;
    QString m_token;
    std::optional<QString> m_renewal;
    int m_failures = 0;
    APIError m_failure;
    int m_requests = 0;
    QStringList m_renewedAfter;
};
