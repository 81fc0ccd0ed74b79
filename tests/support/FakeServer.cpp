/*
 * Feeds each GET, POST, PUT, PATCH and DELETE request to State::handle, which copies it into a
 * Request, lets State::answer choose a Reply and writes that out. Calls to the identity endpoint
 * branch off by action name; other requests walk the routes. One mutex in State guards the routes,
 * handler maps, queues and log, which the test thread and the server's workers share. Handlers run
 * with that mutex released, so a blocked one holds up neither other requests nor the test's own
 * look at the log. The destructor ends the waits and joins the server thread before State goes
 * away.
 */
#include "support/FakeServer.h"

#include <QJsonDocument>
#include <QUrlQuery>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// One method and pattern pair with its two sources of answers. The pattern is kept as text to find
// the route again, and as segments to match requests without splitting it each time.
struct Route
{
    QByteArray method;
    QString pattern;
    QStringList segments;
    FakeServer::Handler handler;
    std::deque<FakeServer::Reply> queue;
};

// Empty parts are dropped, so "/a//b/" and "/a/b" give the same two segments, and "/" gives none.
QStringList splitPath(const QString &path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Compares segment by segment and writes params only on a full match, so a failed try leaves the
// caller's map alone.
bool matches(const Route &route, const QByteArray &method, const QStringList &segments, QMap<QString, QString> &params)
{
    if (route.method != method || route.segments.size() != segments.size())
        return false;
    QMap<QString, QString> found;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &want = route.segments[i];
        if (want.startsWith(QLatin1Char('{')) && want.endsWith(QLatin1Char('}'))) {
            // The path was split before this decoding, so an escaped slash stays inside its
            // segment: "a%2Fb" arrives as the one value "a/b". Literal segments are compared
            // undecoded.
            found.insert(want.mid(1, want.size() - 2), QUrl::fromPercentEncoding(segments[i].toUtf8()));
        } else if (want != segments[i]) {
            return false;
        }
    }
    params = found;
    return true;
}

// The first header of that name wins. A header present with no value comes back empty but not
// null, since hasHeader() tells absence by null alone.
QByteArray findHeader(const QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value.isNull() ? QByteArray("") : value;
    }
    return {};
}

} // namespace

// Shared between the test thread and the server's workers. The mutex covers the members declared
// after it; stopping is atomic because pause() reads it without the lock, and port is set before
// the server thread starts.
struct FakeServer::State
{
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;
    std::vector<Route> routes;
    QMap<QString, Handler> cognito;
    QMap<QString, std::deque<Reply>> cognitoQueue;
    QList<Request> log;

    // Sleeps in small steps so that a stopping server never waits out a long delay.
    void pause(int ms) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Finds a route or appends it, so the vector keeps registration order. The caller must hold
    // the mutex and use the reference at once, because a later push_back may move the routes.
    // Patterns are compared as text: "/a/{x}" and "/a/{y}" are two routes.
    Route &routeFor(const QByteArray &method, const QString &pattern)
    {
        for (Route &route : routes) {
            if (route.method == method && route.pattern == pattern)
                return route;
        }
        routes.push_back(Route{method, pattern, splitPath(pattern), {}, {}});
        return routes.back();
    }

    // Takes the mutex itself, so the caller must not hold it. A queued reply is used up first;
    // otherwise the handler is copied under the lock and called after it, which lets onCognito()
    // replace it meanwhile.
    Reply answerCognito(const Request &request)
    {
        const QString action = request.cognitoAction();
        Handler handler;
        {
            std::lock_guard lock(mutex);
            log.append(request);
            auto queued = cognitoQueue.find(action);
            if (queued != cognitoQueue.end() && !queued->empty()) {
                Reply reply = queued->front();
                queued->pop_front();
                return reply;
            }
            handler = cognito.value(action);
        }
        if (!handler)
            return Reply::cognitoError(QStringLiteral("UnknownOperationException"));
        return handler(request);
    }

    Reply answer(Request &request)
    {
        // All three conditions are needed: a POST to "/" without the target header is looked up
        // among the ordinary routes.
        if (request.method == "POST" && request.path == QLatin1String("/") && request.hasHeader("X-Amz-Target"))
            return answerCognito(request);
        const QStringList segments = splitPath(request.path);
        Handler handler;
        // The request is logged before its handler runs, so a test sees a request whose
        // handler is still blocked.
        std::unique_lock lock(mutex);
        for (Route &route : routes) {
            QMap<QString, QString> params;
            if (!matches(route, request.method, segments, params))
                continue;
            // Set before logging, so the logged copy carries the placeholders too.
            request.params = params;
            log.append(request);
            if (!route.queue.empty()) {
                Reply reply = route.queue.front();
                route.queue.pop_front();
                return reply;
            }
            if (route.handler) {
                handler = route.handler;
                break;
            }
            // The route matched but its queue is used up and it has no handler. The entry is taken
            // back, so that a later matching route, or the 404 below, logs the request just once.
            // For example, after one enqueue() and no on(), the second request ends in the 404.
            log.removeLast();
        }
        if (!handler) {
            log.append(request);
            return Reply::error(404, QStringLiteral("not_found"), QStringLiteral("No such route in the fake server."));
        }
        // Must come before the call: the handler may block, or ask this server for its requests,
        // which takes the same mutex.
        lock.unlock();
        return handler(request);
    }

    // Works in three steps: copy the request, get the reply, write it in one of three body forms.
    // drop wins over chunks, and chunks win over body.
    void handle(const httplib::Request &in, httplib::Response &out)
    {
        Request request;
        request.method = QByteArray::fromStdString(in.method);
        request.target = QString::fromStdString(in.target);
        request.path = request.target.section(QLatin1Char('?'), 0, 0);
        for (const auto &[name, value] : in.headers)
            request.headers.append({QByteArray::fromStdString(name), QByteArray::fromStdString(value)});
        request.body = QByteArray::fromStdString(in.body);

        const Reply reply = answer(request);
        // The delay comes after answer(), so a handler's effects and the log entry are already in
        // place while the client still waits.
        if (reply.delayMs > 0)
            pause(reply.delayMs);

        out.status = reply.status;
        for (const auto &[name, value] : reply.headers)
            out.set_header(name.toStdString(), value.toStdString());
        const std::string contentType = reply.contentType.toStdString();
        if (reply.drop) {
            // Announces a body, then the provider fails: the connection closes mid-answer.
            out.set_content_provider(size_t(qMax<qsizetype>(reply.body.size(), 16)), contentType,
                                     [](size_t, size_t, httplib::DataSink &) { return false; });
        } else if (!reply.chunks.isEmpty()) {
            // Copied because the provider below runs after this function has returned and reply is
            // gone.
            const QList<QByteArray> chunks = reply.chunks;
            const int interval = reply.chunkIntervalMs;
            out.set_chunked_content_provider(contentType, [this, chunks, interval](size_t, httplib::DataSink &sink) {
                for (const QByteArray &chunk : chunks) {
                    // Ends the answer early when the server is stopping or the client has gone, so
                    // a long trickle can't hold up the destructor.
                    if (stopping || !sink.is_writable())
                        return false;
                    sink.write(chunk.constData(), size_t(chunk.size()));
                    // Also waits after the last piece, so the end of the body follows one interval
                    // later.
                    pause(interval);
                }
                sink.done();
                return true;
            });
        } else if (!reply.body.isEmpty() || !reply.contentType.isEmpty()) {
            out.set_content(reply.body.toStdString(), contentType);
        }
    }
};

QByteArray FakeServer::Request::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

bool FakeServer::Request::hasHeader(const QByteArray &name) const
{
    return !header(name).isNull();
}

// Tells a missing member from an empty one: "?status=" gives an empty string, while a target
// without "status" gives nullopt.
std::optional<QString> FakeServer::Request::query(const QString &name) const
{
    const qsizetype mark = target.indexOf(QLatin1Char('?'));
    if (mark < 0)
        return std::nullopt;
    const QUrlQuery query(target.mid(mark + 1));
    if (!query.hasQueryItem(name))
        return std::nullopt;
    return query.queryItemValue(name, QUrl::FullyDecoded);
}

QJsonObject FakeServer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

// Cuts the service prefix, so "AWSCognitoIdentityProviderService.InitiateAuth" gives
// "InitiateAuth". The handlers and queues are keyed by this short form.
QString FakeServer::Request::cognitoAction() const
{
    const QByteArray target = header("X-Amz-Target");
    const QByteArray prefix = "AWSCognitoIdentityProviderService.";
    return target.startsWith(prefix) ? QString::fromUtf8(target.mid(prefix.size())) : QString();
}

FakeServer::Reply FakeServer::Reply::json(int status, const QJsonObject &object)
{
    return raw(status, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

FakeServer::Reply FakeServer::Reply::raw(int status, const QByteArray &body, const QByteArray &contentType)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    reply.contentType = contentType;
    return reply;
}

// Tests for null, not for empty: the default argument leaves "message" out, while an empty but
// non-null text is sent.
FakeServer::Reply FakeServer::Reply::error(int status, const QString &code, const QString &message)
{
    QJsonObject detail{{QStringLiteral("code"), code}};
    if (!message.isNull())
        detail.insert(QStringLiteral("message"), message);
    return json(status, QJsonObject{{QStringLiteral("error"), detail}});
}

FakeServer::Reply FakeServer::Reply::cognitoError(const QString &type, int status)
{
    Reply reply = json(status, QJsonObject{{QStringLiteral("__type"), type},
                                           {QStringLiteral("message"), QStringLiteral("refused by the fake")}});
    reply.contentType = "application/x-amz-json-1.1";
    return reply;
}

// Each optional left as nullopt drops its member from the result. expiresIn defaults to 3600, so
// an answer without "ExpiresIn" needs an explicit nullopt.
FakeServer::Reply FakeServer::Reply::cognitoTokens(const QString &accessToken,
                                                   const std::optional<QString> &refreshToken,
                                                   const std::optional<QString> &idToken,
                                                   std::optional<qint64> expiresIn)
{
    QJsonObject result{{QStringLiteral("AccessToken"), accessToken},
                       {QStringLiteral("TokenType"), QStringLiteral("Bearer")}};
    if (refreshToken)
        result.insert(QStringLiteral("RefreshToken"), *refreshToken);
    if (idToken)
        result.insert(QStringLiteral("IdToken"), *idToken);
    if (expiresIn)
        result.insert(QStringLiteral("ExpiresIn"), double(*expiresIn));
    Reply reply = json(200, QJsonObject{{QStringLiteral("AuthenticationResult"), result}});
    reply.contentType = "application/x-amz-json-1.1";
    return reply;
}

// Returns only once the server is listening, so the test's first request finds it ready.
FakeServer::FakeServer() : m_state(std::make_shared<State>())
{
    // A raw pointer, because a shared_ptr captured by the server's own handlers would keep State
    // alive through itself. The destructor's join keeps the pointer valid.
    State *state = m_state.get();
    auto handler = [state](const httplib::Request &in, httplib::Response &out) { state->handle(in, out); };
    // These patterns take any path; the real routing happens in State::answer. A method not
    // registered here, such as OPTIONS, never reaches the log.
    state->server.Get(".*", handler);
    state->server.Post(".*", handler);
    state->server.Put(".*", handler);
    state->server.Patch(".*", handler);
    state->server.Delete(".*", handler);
    // As servers in service do: otherwise the body of an answer written after its
    // headers waits for the client's delayed ACK (40 ms) on every reused connection.
    state->server.set_tcp_nodelay(true);
    // Binding comes before the thread starts, so port() is known and no longer changes when other
    // threads can read it.
    state->port = state->server.bind_to_any_port("127.0.0.1");
    state->thread = std::thread([state] { state->server.listen_after_bind(); });
    while (!state->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// stopping is set first so that delayed and trickled answers give up; then the server stops and
// the join waits for its workers. A handler blocked on a latch would keep the join waiting, so the
// test must open it first.
FakeServer::~FakeServer()
{
    m_state->stopping = true;
    m_state->server.stop();
    if (m_state->thread.joinable())
        m_state->thread.join();
}

int FakeServer::port() const
{
    return m_state->port;
}

QString FakeServer::baseURL() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_state->port);
}

QUrl FakeServer::url(const QString &path) const
{
    return QUrl(baseURL() + path);
}

// Replaces only the handler: the route keeps its place in the order and its queued replies.
void FakeServer::on(const QByteArray &method, const QString &pattern, Handler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->routeFor(method, pattern).handler = std::move(handler);
}

void FakeServer::reply(const QByteArray &method, const QString &pattern, const Reply &reply)
{
    on(method, pattern, [reply](const Request &) { return reply; });
}

// Creates the route when needed, even without a handler; such a route stops answering once its
// queue is empty.
void FakeServer::enqueue(const QByteArray &method, const QString &pattern, const Reply &reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->routeFor(method, pattern).queue.push_back(reply);
}

void FakeServer::onCognito(const QString &action, Handler handler)
{
    std::lock_guard lock(m_state->mutex);
    m_state->cognito.insert(action, std::move(handler));
}

void FakeServer::enqueueCognito(const QString &action, const Reply &reply)
{
    std::lock_guard lock(m_state->mutex);
    m_state->cognitoQueue[action].push_back(reply);
}

// Returns a copy taken under the lock, so requests arriving later don't show up in it.
QList<FakeServer::Request> FakeServer::requests() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->log;
}

QList<FakeServer::Request> FakeServer::requests(const QByteArray &method, const QString &path) const
{
    QList<Request> out;
    for (const Request &request : requests()) {
        if (request.method == method && request.path == path)
            out.append(request);
    }
    return out;
}

QList<FakeServer::Request> FakeServer::cognitoRequests(const QString &action) const
{
    QList<Request> out;
    for (const Request &request : requests()) {
        if (request.cognitoAction() == action)
            out.append(request);
    }
    return out;
}

int FakeServer::count(const QByteArray &method, const QString &path) const
{
    return int(requests(method, path).size());
}

// Forgets the log only; routes, handlers and replies still queued stay.
void FakeServer::clearRequests()
{
    std::lock_guard lock(m_state->mutex);
    m_state->log.clear();
}
