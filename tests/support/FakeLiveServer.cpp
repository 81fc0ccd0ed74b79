/*
 * Answers live-transcription clients through a plain TCP listener placed in front of a WebSocket
 * server that never listens itself. A new connection's request head is peeked at, its details are
 * stored under the client's port, and the untouched socket is then handed over for the upgrade.
 * When the upgraded socket appears, those details become an entry in m_connections, and its index
 * is the handle for the scripted sends and the signals. The token provider at the end shares
 * nothing with the server and guards its own state with a mutex.
 */
#include "support/FakeLiveServer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QUrlQuery>
#include <QWebSocket>

FakeLiveServer::FakeLiveServer(QObject *parent)
    : QObject(parent), m_ws(QStringLiteral("fake-live"), QWebSocketServer::NonSecureMode)
{
    m_ws.setMaxPendingConnections(1000);
    connect(&m_tcp, &QTcpServer::newConnection, this, &FakeLiveServer::onTcpConnection);
    connect(&m_ws, &QWebSocketServer::newConnection, this, &FakeLiveServer::onWebSocket);
    // Port 0 lets the system pick a free port, which baseUrl() and socketUrl() read back from the
    // listener.
    m_tcp.listen(QHostAddress::LocalHost, 0);
    m_clock.start();
}

FakeLiveServer::~FakeLiveServer()
{
    // The list is still alive here, so a disconnected signal raised by abort() can still index it
    // in the handler.
    for (Connection &c : m_connections) {
        if (c.socket)
            c.socket->abort();
    }
}

QString FakeLiveServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_tcp.serverPort());
}

QUrl FakeLiveServer::socketUrl(const QString &language, qint64 offsetMs) const
{
    return QUrl(QStringLiteral("ws://127.0.0.1:%1/v1/live?language=%2&offset_ms=%3")
                    .arg(m_tcp.serverPort())
                    .arg(language)
                    .arg(offsetMs));
}

void FakeLiveServer::onTcpConnection()
{
    while (QTcpSocket *tcp = m_tcp.nextPendingConnection()) {
        connect(tcp, &QTcpSocket::readyRead, this, [this, tcp] { onHandshakeData(tcp); });
        // Bytes that came in before the connect above raise no new readyRead for themselves, so
        // they are looked at by hand.
        if (tcp->bytesAvailable() > 0)
            onHandshakeData(tcp);
    }
}

void FakeLiveServer::onHandshakeData(QTcpSocket *tcp)
{
    // Peeking leaves the request in the socket's buffer, because handleConnection() has to read
    // the same bytes again for the upgrade. An incomplete head just waits for the next readyRead.
    const QByteArray head = tcp->peek(tcp->bytesAvailable());
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0)
        return;
    // The head is complete, so this must not run again for later data on the same socket, which
    // would be recorded as a second handshake.
    disconnect(tcp, &QTcpSocket::readyRead, this, nullptr);

    const QList<QByteArray> lines = head.left(end).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    // The target is the second word of the request line, as in "GET
    // /v1/live?language=de&offset_ms=500 HTTP/1.1". A made-up host turns it into a full URL that
    // QUrlQuery can take apart.
    const QUrl url(QStringLiteral("http://host") + QString::fromUtf8(requestLine.value(1)));
    const QUrlQuery query(url);
    Connection c;
    c.language = query.queryItemValue(QStringLiteral("language"), QUrl::FullyDecoded);
    bool ok = false;
    const qint64 offset = query.queryItemValue(QStringLiteral("offset_ms")).toLongLong(&ok);
    // A missing or non-numeric offset is kept as -1. Offset and time are recorded before any
    // refusal, so refused handshakes count too.
    c.offsetMs = ok ? offset : -1;
    m_handshakeOffsets.append(c.offsetMs);
    m_handshakeTimes.append(now());
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        // Header names are case-insensitive, hence the lower-casing; trimming also removes the
        // "\r" left by splitting at "\n".
        if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization") {
            const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
            c.token = value.startsWith(QLatin1String("Bearer ")) ? value.mid(7) : value;
        }
    }

    auto refuse = [tcp](const QByteArray &status) {
        tcp->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        // Pending bytes are still written before the connection closes, so the client gets the
        // status line.
        tcp->disconnectFromHost();
        connect(tcp, &QTcpSocket::disconnected, tcp, &QObject::deleteLater);
    };
    // This comes before the token check, so a scripted 503 is used up whether or not the token was
    // good.
    if (m_rejectHandshakes > 0) {
        --m_rejectHandshakes;
        refuse("503 Service Unavailable");
        return;
    }
    const bool tokenOk = m_acceptedToken.isEmpty() || c.token == m_acceptedToken;
    if (!tokenOk && m_badToken == BadToken::rejectHandshake) {
        refuse("401 Unauthorized");
        return;
    }
    c.closeCode = tokenOk ? -1 : -2; // -2 marks a socket to be refused by message once accepted
    // The upgraded socket reports the same peer port, which is how onWebSocket() finds these
    // details. They must be stored before the handover.
    m_pending.insert(tcp->peerPort(), c);
    m_ws.handleConnection(tcp);
}

void FakeLiveServer::onWebSocket()
{
    while (QWebSocket *ws = m_ws.nextPendingConnection()) {
        ws->setParent(this);
        // Taking the entry out frees the port number for a later connection.
        Connection c = m_pending.take(ws->peerPort());
        const bool badToken = c.closeCode == -2;
        // The -2 marker has done its work; from here on the field holds a real close code or -1
        // for none.
        c.closeCode = -1;
        c.refused = badToken || m_closeAccepted > 0;
        c.socket = ws;
        // The handlers capture the index, not a reference, because appending to the list can move
        // its elements. Entries are never removed, so an index stays valid.
        const int index = int(m_connections.size());
        m_connections.append(c);

        connect(ws, &QWebSocket::binaryMessageReceived, this, [this, index](const QByteArray &bytes) {
            Connection &conn = m_connections[index];
            // 32 bytes count as one millisecond. With offset 5000 and 6400 bytes already held, a
            // 3200-byte block runs from 5200 to 5300. The start must be taken before the block is
            // appended.
            const qint64 startMs = conn.offsetMs + conn.pcm.size() / 32;
            conn.pcm += bytes;
            ++conn.blocks;
            if (m_echoLanguage) {
                // The sequence number is shared by all connections, so echoed ids do not repeat
                // between sockets.
                transcript(index, QStringLiteral("e%1").arg(++m_echoSeq), conn.language, startMs,
                           startMs + bytes.size() / 32, true);
            }
        });
        connect(ws, &QWebSocket::textMessageReceived, this, [this, index](const QString &text) {
            Connection &conn = m_connections[index];
            // The match is on the exact text; the same JSON with other spacing would land in
            // texts.
            if (text == QLatin1String(R"({"type":"end"})")) {
                conn.gotEnd = true;
                // The signal goes out before the answer, so a directly connected slot can still
                // send transcripts ahead of "closed".
                Q_EMIT endReceived(index);
                if (m_answerEnd && conn.socket) {
                    closed(index);
                    conn.socket->close();
                }
                return;
            }
            conn.texts.append(text);
        });
        connect(ws, &QWebSocket::disconnected, this, [this, index] {
            Connection &conn = m_connections[index];
            if (conn.socket)
                conn.closeCode = conn.socket->closeCode();
        });

        // The handlers are already connected, so a close from here on is recorded. A bad token
        // wins over closeAccepted() and does not use up its count.
        if (badToken) {
            error(index, QStringLiteral("unauthorized"));
            closed(index);
            ws->close();
        } else if (m_closeAccepted > 0) {
            --m_closeAccepted;
            ws->close();
        } else if (m_autoReady) {
            ready(index);
        }
        // Emitted for refused sockets too, and after any automatic "ready" has been sent.
        Q_EMIT connected(index);
    }
}

void FakeLiveServer::sendText(int i, const QByteArray &text)
{
    // value() gives an empty Connection for an index out of range, and the QPointer is null once
    // the socket is deleted. Both cases send nothing; sendBinary(), close() and drop() work the
    // same way.
    if (QWebSocket *ws = m_connections.value(i).socket)
        ws->sendTextMessage(QString::fromUtf8(text));
}

void FakeLiveServer::sendBinary(int i, const QByteArray &bytes)
{
    if (QWebSocket *ws = m_connections.value(i).socket)
        ws->sendBinaryMessage(bytes);
}

void FakeLiveServer::ready(int i)
{
    sendText(i, R"({"type":"ready"})");
}

void FakeLiveServer::transcript(int i, const QString &id, const QString &text, qint64 startMs, qint64 endMs,
                                bool final)
{
    QJsonObject o{{QStringLiteral("type"), QStringLiteral("transcript")},
                  {QStringLiteral("id"), id},
                  {QStringLiteral("text"), text},
                  {QStringLiteral("start_ms"), startMs},
                  {QStringLiteral("end_ms"), endMs}};
    // The key is left out for an interim line instead of being sent as false.
    if (final)
        o.insert(QStringLiteral("final"), true);
    sendText(i, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void FakeLiveServer::error(int i, const QString &code)
{
    sendText(i, QJsonDocument(QJsonObject{{QStringLiteral("type"), QStringLiteral("error")},
                                          {QStringLiteral("code"), code}})
                    .toJson(QJsonDocument::Compact));
}

void FakeLiveServer::closed(int i)
{
    sendText(i, R"({"type":"closed"})");
}

void FakeLiveServer::close(int i)
{
    if (QWebSocket *ws = m_connections.value(i).socket)
        ws->close();
}

void FakeLiveServer::drop(int i)
{
    if (QWebSocket *ws = m_connections.value(i).socket)
        ws->abort();
}

Result<QString, APIError> TestTokens::accessToken(const QString &, const CancelToken &)
{
    std::lock_guard lock(m_lock);
    ++m_requests;
    // Scripted failures come before the token and count down one per call; the request was already
    // counted above.
    if (m_failures > 0) {
        --m_failures;
        return m_failure;
    }
    return m_token;
}

std::optional<QString> TestTokens::renew(const QString &rejected, const QString &, const CancelToken &)
{
    std::lock_guard lock(m_lock);
    m_renewedAfter.append(rejected);
    // The scripted renewal is not used up, so repeated calls give the same token until
    // setRenewal() changes it. With none set, the current token stays as it was.
    if (m_renewal)
        m_token = *m_renewal;
    return m_renewal;
}

void TestTokens::setToken(const QString &token)
{
    std::lock_guard lock(m_lock);
    m_token = token;
}

void TestTokens::setRenewal(const std::optional<QString> &token)
{
    std::lock_guard lock(m_lock);
    m_renewal = token;
}

void TestTokens::failNext(int count, const APIError &error)
{
    std::lock_guard lock(m_lock);
    // Replaces what was left of an earlier count; it does not add to it.
    m_failures = count;
    m_failure = error;
}

int TestTokens::requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

QStringList TestTokens::renewedAfter() const
{
    std::lock_guard lock(m_lock);
    return m_renewedAfter;
}
