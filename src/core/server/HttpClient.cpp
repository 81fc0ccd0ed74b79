#include "server/HttpClient.h"

#include <QElapsedTimer>
#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

namespace {

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Transfer
{
    HttpResponse response;
    const CancelToken *cancel = nullptr;
    QFile *upload = nullptr;

    // The idle timeout: the last moment bytes moved either way.
    QElapsedTimer clock;
    qint64 idleLimitMs = 0;
    qint64 lastActivityMs = 0;
    curl_off_t lastDown = 0;
    curl_off_t lastUp = 0;
};

size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    transfer->response.body.append(data, qsizetype(size * count));
    return size * count;
}

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    // A new status line starts the headers of the next answer (a redirect or a 100).
    if (line.startsWith("HTTP/")) {
        transfer->response.headers.clear();
    } else if (const qsizetype colon = line.indexOf(':'); colon > 0) {
        transfer->response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

size_t onUploadRead(char *buffer, size_t size, size_t count, void *user)
{
    auto *transfer = static_cast<Transfer *>(user);
    const qint64 read = transfer->upload->read(buffer, qint64(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : size_t(read);
}

// libcurl rewinds the body when it has to send it again (an authentication
// round, a connection that died before the answer).
int onUploadSeek(void *user, curl_off_t offset, int origin)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (origin != SEEK_SET || !transfer->upload->seek(qint64(offset)))
        return CURL_SEEKFUNC_CANTSEEK;
    return CURL_SEEKFUNC_OK;
}

// Called by libcurl on every transfer step and about once a second while nothing
// moves; a non-zero answer aborts the transfer.
int onProgress(void *user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded)
{
    auto *transfer = static_cast<Transfer *>(user);
    if (transfer->cancel->isCancelled())
        return 1;
    const qint64 now = transfer->clock.elapsed();
    if (downloaded != transfer->lastDown || uploaded != transfer->lastUp) {
        transfer->lastDown = downloaded;
        transfer->lastUp = uploaded;
        transfer->lastActivityMs = now;
        return 0;
    }
    return now - transfer->lastActivityMs > transfer->idleLimitMs ? 1 : 0;
}

struct ListDeleter
{
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

// The share's lock callbacks; `user` is the pool's array of one mutex per kind of data.
void lockShared(CURL *, curl_lock_data data, curl_lock_access, void *user)
{
    static_cast<std::mutex *>(user)[data].lock();
}

void unlockShared(CURL *, curl_lock_data data, void *user)
{
    static_cast<std::mutex *>(user)[data].unlock();
}

QByteArray findHeader(const HttpHeaders &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

} // namespace

// The client's libcurl handles. A handle serves one call at a time; between calls it
// waits here, its options cleared, still holding its connection cache (at most
// libcurl's default of 5 open connections, each closed after about two idle
// minutes), so the next call to the same scheme, host and port goes out on a
// connection already open. Connections stay with their handle: libcurl does not
// support sharing its connection cache between threads. DNS answers and TLS
// sessions are shared by all handles of the client, under `sharedLocks`.
struct HttpClient::Pool
{
    // More handles than this are made when calls overlap, and closed when they end.
    static constexpr size_t maxIdle = 4;

    std::mutex sharedLocks[CURL_LOCK_DATA_LAST];
    std::once_flag shareMade;
    CURLSH *share = nullptr;
    std::mutex mutex; // guards `idle`
    std::vector<CURL *> idle; // the most recently used, with the freshest connections, last

    // libcurl's global set-up (TLS's among it) takes tens of milliseconds: the
    // first call does it, on its own thread, not the program's start that makes
    // the clients.
    void makeShare()
    {
        initCurlOnce();
        share = curl_share_init();
        if (!share)
            return;
        curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &lockShared);
        curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &unlockShared);
        curl_share_setopt(share, CURLSHOPT_USERDATA, static_cast<void *>(sharedLocks));
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        curl_share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    }

    ~Pool()
    {
        for (CURL *easy : idle)
            curl_easy_cleanup(easy);
        if (share)
            curl_share_cleanup(share);
    }

    // A handle with every option at its default (and this pool's share); null when
    // libcurl cannot make one.
    CURL *take()
    {
        std::call_once(shareMade, [this] { makeShare(); });
        {
            std::lock_guard lock(mutex);
            if (!idle.empty()) {
                CURL *easy = idle.back();
                idle.pop_back();
                return easy;
            }
        }
        CURL *easy = curl_easy_init();
        if (easy && share)
            curl_easy_setopt(easy, CURLOPT_SHARE, share);
        return easy;
    }

    // Takes the handle back once its call is over. Its options are cleared at once, so
    // that it points at nothing of the finished call. A handle whose call failed is
    // closed: it has nothing worth keeping.
    void give(CURL *easy, bool keep)
    {
        curl_easy_reset(easy); // keeps the connections and the share
        {
            std::lock_guard lock(mutex);
            if (keep && idle.size() < maxIdle) {
                idle.push_back(easy);
                return;
            }
        }
        curl_easy_cleanup(easy);
    }
};

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    headers.removeIf([&](const auto &pair) { return pair.first.compare(name, Qt::CaseInsensitive) == 0; });
    headers.append({name, value});
}

QByteArray HttpRequest::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

QByteArray HttpResponse::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

bool HttpClient::isHeaderName(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    static const QByteArray marks = "!#$%&'*+-.^_`|~";
    return std::all_of(name.cbegin(), name.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || marks.contains(c);
    });
}

bool HttpClient::isHeaderValue(const QByteArray &value)
{
    return std::none_of(value.cbegin(), value.cend(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

HttpClient::HttpClient(double timeout) : m_timeout(timeout), m_pool(std::make_unique<Pool>())
{
}

HttpClient::~HttpClient() = default;

Result<HttpResponse, HttpFailure> HttpClient::perform(const HttpRequest &request, const CancelToken &cancel) const
{
    if (cancel.isCancelled())
        return HttpFailure{HttpFailure::Kind::cancelled, QStringLiteral("cancelled before sending")};
    for (const auto &[name, value] : request.headers) {
        if (!isHeaderName(name) || !isHeaderValue(value))
            return HttpFailure{HttpFailure::Kind::transport, QStringLiteral("a header cannot be sent as it is")};
    }

    Transfer transfer;
    transfer.cancel = &cancel;
    QFile upload(request.bodyFile);
    std::unique_ptr<curl_slist, ListDeleter> headers;

    // Declared after what the handle's options point at, so that the handle is cleared
    // before those go.
    struct Lease
    {
        Pool &pool;
        CURL *easy;
        bool keep = false;
        ~Lease()
        {
            if (easy)
                pool.give(easy, keep);
        }
    } lease{*m_pool, m_pool->take()};
    if (!lease.easy)
        return HttpFailure{HttpFailure::Kind::transport, QStringLiteral("libcurl could not start a transfer")};
    CURL *curl = lease.easy;

    const QByteArray url = request.url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may leave plain http only when the request itself was plain http
    // (which the callers allow for loopback addresses alone).
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR,
                     request.url.scheme() == QLatin1String("https") ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");

    // The timeout is an idle timeout: connecting may take that long, and afterwards
    // the transfer fails only when no byte moved either way for that long (checked in
    // onProgress, to within a second). Waiting for the server's answer counts as idle;
    // a large upload on a slow line is never cut off while it moves.
    const double timeout = request.timeout.value_or(m_timeout);
    transfer.idleLimitMs = std::llround(timeout * 1000.0);
    transfer.clock.start();
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(transfer.idleLimitMs));

    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    const QByteArray method = request.method.toUpper();
    if (!request.bodyFile.isEmpty()) {
        if (!upload.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return HttpFailure{HttpFailure::Kind::transport, QStringLiteral("cannot read the file to send")};
        transfer.upload = &upload;
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &onUploadRead);
        curl_easy_setopt(curl, CURLOPT_READDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_SEEKFUNCTION, &onUploadSeek);
        curl_easy_setopt(curl, CURLOPT_SEEKDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.size()));
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method == "GET" && request.body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    } else if (method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method == "DELETE" && request.body.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    auto addHeader = [&headers](const QByteArray &line) {
        headers.reset(curl_slist_append(headers.release(), line.constData()));
    };
    bool hasContentType = false;
    for (const auto &[name, value] : request.headers) {
        hasContentType = hasContentType || name.compare("Content-Type", Qt::CaseInsensitive) == 0;
        // "Name;" is libcurl's form for a header sent with an empty value ("Name:" would remove it).
        addHeader(value.isEmpty() ? name + ";" : name + ": " + value);
    }
    // libcurl would otherwise label a body as a form and wait for a 100 before sending it.
    if (!hasContentType && (!request.body.isEmpty() || !request.bodyFile.isEmpty()))
        addHeader("Content-Type:");
    addHeader("Expect:");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(curl);
    if (code != CURLE_OK) {
        if (code == CURLE_ABORTED_BY_CALLBACK && cancel.isCancelled())
            return HttpFailure{HttpFailure::Kind::cancelled, QStringLiteral("cancelled")};
        if (code == CURLE_ABORTED_BY_CALLBACK)
            return HttpFailure{HttpFailure::Kind::transport, QStringLiteral("idle timeout")};
        return HttpFailure{HttpFailure::Kind::transport, QString::fromUtf8(curl_easy_strerror(code))};
    }
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    transfer.response.status = int(status);
    lease.keep = true;
    return std::move(transfer.response);
}
