#pragma once

#include "base/CancelToken.h"
#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <utility>

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // When set, the body is streamed from this file instead of `body`, with its exact
    // length as Content-Length (never chunked), and never held in memory whole.
    QString bodyFile;
    // When false a 3xx answer is returned as it is. When true, redirects are followed
    // within http/https; from https only to https.
    bool followRedirects = true;
    // Idle timeout in seconds: the call fails when nothing moves for this long (also
    // while connecting). A slow transfer that keeps moving is never cut off. When
    // absent, the client's own timeout applies.
    std::optional<double> timeout;

    // Replaces every header of that name (names match without regard to case). A
    // header with an empty value is sent empty, not left out.
    void setHeader(const QByteArray &name, const QByteArray &value);
    QByteArray header(const QByteArray &name) const;
};

struct HttpResponse
{
    int status = 0;
    HttpHeaders headers; // of the final answer, after any redirect
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
};

// Why no answer came. `detail` is libcurl's text, for tests and diagnostics only.
struct HttpFailure
{
    enum class Kind { transport, cancelled };
    Kind kind = Kind::transport;
    QString detail;

    bool cancelled() const { return kind == Kind::cancelled; }
};

// Blocking HTTP(S) client over libcurl, each call on the calling thread. Any number
// of calls may run at once from any thread: each borrows a libcurl handle of its own
// from the client's pool and gives it back afterwards with every option cleared, so
// the open connections (and DNS answers, TLS sessions) of earlier calls are reused
// while nothing of an earlier request (method, headers, body, callbacks) is. Speaks
// only http and https, follows redirects as a browser would, never logs. A request
// whose header names are not HTTP tokens, or whose header values hold CR, LF or
// NUL, is refused before anything is sent.
class HttpClient
{
public:
    // `timeout`: the idle timeout in seconds for requests that carry none of their own.
    explicit HttpClient(double timeout = 60.0);
    // No call may still run on this client.
    ~HttpClient();
    HttpClient(const HttpClient &) = delete;
    HttpClient &operator=(const HttpClient &) = delete;

    // Every status counts as an answer; only a transport failure or a cancellation fails.
    Result<HttpResponse, HttpFailure> perform(const HttpRequest &request, const CancelToken &cancel = {}) const;

    // Whether a header can go on the wire as it is: the name an HTTP token, the value
    // without CR, LF or NUL (which would split it into headers of the sender's choosing).
    static bool isHeaderName(const QByteArray &name);
    static bool isHeaderValue(const QByteArray &value);

    double timeout() const { return m_timeout; }

private:
    struct Pool;

    double m_timeout;
    const std::unique_ptr<Pool> m_pool;
};
