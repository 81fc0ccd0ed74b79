#pragma once

#include "server/CancelToken.h"
#include "server/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    // When set, the body is streamed from this file instead of `body`.
    QString bodyFile;
    // Idle timeout in seconds: the call fails when nothing moves for this long (also
    // while connecting). A slow transfer that keeps moving is never cut off. When
    // absent, the client's own timeout applies.
    std::optional<double> timeout;

    // Replaces every header of that name (names match without regard to case).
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

// Blocking HTTP(S) client over libcurl: one easy handle per call, on the calling
// thread. Holds nothing that changes, so any number of calls may run at once from
// any thread. Speaks only http and https, follows redirects as a browser would,
// never logs.
class HttpClient
{
public:
    // `timeout`: the idle timeout in seconds for requests that carry none of their own.
    explicit HttpClient(double timeout = 60.0);

    // Every status counts as an answer; only a transport failure or a cancellation fails.
    Result<HttpResponse, HttpFailure> perform(const HttpRequest &request, const CancelToken &cancel = {}) const;

    double timeout() const { return m_timeout; }

private:
    double m_timeout;
};
