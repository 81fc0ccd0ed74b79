#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// An HTTP server on 127.0.0.1 (a free port) for tests: it records every request and
// answers with scripted replies or handlers registered per method and path pattern.
// It also plays the Cognito identity service's JSON 1.1 endpoint at "/".
//
// Patterns are paths whose segments may be "{name}" placeholders
// ("/v1/recordings/{id}/chunks/{seq}/done"); a placeholder matches one non-empty
// segment and its percent-decoded text lands in Request::params. For one request the
// routes are tried in registration order; a route answers with its queued replies
// first (in order), then with its handler. An unmatched request gets 404 with an
// error envelope.
//
// Handlers run on the server's worker threads, several at once; they may block (for
// example on a latch the test opens) but must not touch Qt objects of the test thread.
class FakeServer
{
public:
    struct Request
    {
        QByteArray method;
        QString path;   // as sent, still percent-encoded, without the query
        QString target; // as sent: path and query
        QMap<QString, QString> params; // pattern placeholders, decoded
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QByteArray header(const QByteArray &name) const; // case-insensitive; null when absent
        bool hasHeader(const QByteArray &name) const;
        // A query member, percent-decoded ("+" stays "+"); none when absent.
        std::optional<QString> query(const QString &name) const;
        QJsonObject json() const; // the body as a JSON object (empty when it is not one)
        QString cognitoAction() const; // the X-Amz-Target action, or empty
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<std::pair<QByteArray, QByteArray>> headers;
        int delayMs = 0;  // wait this long before answering (a stalled answer)
        bool drop = false; // send the headers announcing the body, then close without it
        // When not empty, the body is sent in these pieces, `chunkIntervalMs` apart,
        // after the headers (a slow but flowing answer). The server gzips compressible
        // types (JSON, text) for a client that accepts it, which holds the pieces back
        // until the end: trickle with another content type.
        QList<QByteArray> chunks;
        int chunkIntervalMs = 0;

        static Reply json(int status, const QJsonObject &object);
        static Reply json(const QJsonObject &object) { return json(200, object); }
        static Reply raw(int status, const QByteArray &body, const QByteArray &contentType = "application/json");
        // The server's error envelope {"error": {"code", "message"}}.
        static Reply error(int status, const QString &code, const QString &message = QString());
        // A refusal of the identity service: "__type" in the body.
        static Reply cognitoError(const QString &type, int status = 400);
        // A sign-in or renewal answer with an AuthenticationResult.
        static Reply cognitoTokens(const QString &accessToken, const std::optional<QString> &refreshToken,
                                   const std::optional<QString> &idToken = std::nullopt,
                                   std::optional<qint64> expiresIn = 3600);
    };

    using Handler = std::function<Reply(const Request &)>;

    FakeServer();
    ~FakeServer();
    FakeServer(const FakeServer &) = delete;
    FakeServer &operator=(const FakeServer &) = delete;

    int port() const;
    QString baseURL() const; // "http://127.0.0.1:<port>"
    QUrl url(const QString &path = QStringLiteral("/")) const;

    // Registers (or replaces, for the same method and pattern) the handler of a route.
    void on(const QByteArray &method, const QString &pattern, Handler handler);
    // Always answers this route with the same reply.
    void reply(const QByteArray &method, const QString &pattern, const Reply &reply);
    // Queues one-shot replies for a route, used before its handler.
    void enqueue(const QByteArray &method, const QString &pattern, const Reply &reply);

    // The identity service: a handler per X-Amz-Target action ("InitiateAuth" …).
    // An action without one is refused with "__type" "UnknownOperationException".
    void onCognito(const QString &action, Handler handler);
    void enqueueCognito(const QString &action, const Reply &reply);

    QList<Request> requests() const;
    QList<Request> requests(const QByteArray &method, const QString &path) const; // exact raw path
    QList<Request> cognitoRequests(const QString &action) const;
    int count(const QByteArray &method, const QString &path) const;
    void clearRequests();

private:
    struct State;
    std::shared_ptr<State> m_state;
};
