#include "live/LiveSocketWorker.h"

#include <QWebSocket>

namespace {

const QLatin1String endMessage(R"({"type":"end"})");
constexpr int closeGraceMs = 2000;

} // namespace

LiveTranscriber::Worker::Worker(LiveTranscriber &owner)
    : m_owner(owner), m_retry(this), m_watchdog(this), m_idle(this), m_connectTimeout(this)
{
    // Precise: a coarse timer may fire up to 5 % early (an idle close after 3.8 s).
    for (QTimer *t : {&m_retry, &m_watchdog, &m_idle, &m_connectTimeout}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    m_retry.setInterval(owner.m_timings.retryMs);
    m_watchdog.setInterval(owner.m_timings.endWatchdogMs);
    m_idle.setInterval(owner.m_timings.idleCloseMs);
    m_connectTimeout.setInterval(owner.m_timings.connectTimeoutMs);

    connect(&m_retry, &QTimer::timeout, this, [this] { openNext(); });
    connect(&m_connectTimeout, &QTimer::timeout, this, [this] { onSocketGone(m_serial); });
    // The server did not answer the end message, or never took the socket that
    // should carry it: close, and the run ends normally.
    connect(&m_watchdog, &QTimer::timeout, this, [this] {
        if (m_run && m_run->phase == Phase::streaming && !m_accepted)
            m_run->ended = true;
        onSocketGone(m_serial);
    });
    connect(&m_idle, &QTimer::timeout, this, [this] {
        if (m_run)
            m_owner.change(m_run->id, [](LiveUi &ui) { ui = ui.idleClosed(); });
    });
}

bool LiveTranscriber::Worker::stillCurrent()
{
    if (m_run && m_owner.isCurrent(m_run->id))
        return true;
    cancelRun();
    return false;
}

void LiveTranscriber::Worker::beginRun(quint64 run, const QString &language)
{
    cancelRun();
    m_run.emplace();
    m_run->id = run;
    m_run->language = language;
    openNext();
}

void LiveTranscriber::Worker::cancelRun()
{
    dropSocket(QWebSocketProtocol::CloseCodeGoingAway);
    m_run.reset();
    m_retry.stop();
    m_watchdog.stop();
    m_idle.stop();
}

void LiveTranscriber::Worker::shutdown()
{
    cancelRun();
}

void LiveTranscriber::Worker::wake()
{
    if (!m_run)
        return;
    if (m_run->phase == Phase::waitingForAudio)
        openNext();
    else if (m_run->phase == Phase::streaming) {
        boundTheHold();
        drain();
    }
}

void LiveTranscriber::Worker::retryIn(int ms)
{
    m_run->phase = Phase::waitingToRetry;
    m_retry.start(ms);
}

void LiveTranscriber::Worker::openNext()
{
    if (!m_run)
        return;
    Run &run = *m_run;
    Pcm first;
    if (run.pending) {
        first = std::move(*run.pending);
        run.pending.reset();
    } else {
        switch (m_owner.takeBlock(run.id, first)) {
        case Take::block:
            break;
        case Take::empty:
            run.phase = Phase::waitingForAudio;
            return;
        case Take::end: // a run that never had audio opens no socket
            finishRun();
            return;
        case Take::cancelled:
            cancelRun();
            return;
        }
    }

    // May wait on a token refresh; the run may be cancelled meanwhile.
    Result<QNetworkRequest, APIError> request = m_owner.m_api->liveRequest(run.language, first.startMs());
    if (!stillCurrent())
        return;
    if (!request) {
        const QString &code = request.error().code();
        // Nobody signed in, or an address that cannot (or must not) carry the token:
        // retrying would not help.
        if (code == QLatin1String("signed_out") || code == QLatin1String("bad_url")
            || code == QLatin1String("insecure_url")) {
            run.fatal = true;
            finishRun();
            return;
        }
        ++run.attempts;
        m_owner.change(run.id, [](LiveUi &ui) { ui.status = LiveStatus::reconnecting; });
        run.pending = std::move(first);
        retryIn(retryAfterRequestMs(run.attempts, m_owner.m_timings));
        return;
    }

    run.rejected = false;
    run.phase = Phase::connecting;
    m_request = request.value();
    m_first = std::move(first);
    m_accepted = false;
    m_canRenew = !run.renewed;
    m_receiving = true;
    const quint64 serial = ++m_serial;
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_socket->setMaxAllowedIncomingMessageSize(maxIncomingMessage);
    m_socket->setMaxAllowedIncomingFrameSize(maxIncomingMessage);
    // Queued, so that no handler runs inside a call on the socket, and tagged, so
    // that whatever an older socket still delivers is ignored.
    connect(m_socket, &QWebSocket::connected, this, [this, serial] { onConnected(serial); }, Qt::QueuedConnection);
    connect(m_socket, &QWebSocket::disconnected, this, [this, serial] { onSocketGone(serial); },
            Qt::QueuedConnection);
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            [this, serial](QAbstractSocket::SocketError) { onSocketGone(serial); }, Qt::QueuedConnection);
    connect(m_socket, &QWebSocket::textMessageReceived, this,
            [this, serial](const QString &text) { onText(serial, text); }, Qt::QueuedConnection);
    m_connectTimeout.start();
    m_socket->open(m_request);
}

void LiveTranscriber::Worker::onConnected(quint64 serial)
{
    if (serial != m_serial || !m_run || m_run->phase != Phase::connecting)
        return;
    m_connectTimeout.stop();
    // The first block goes out at once, without waiting for "ready"; the rest
    // waits for it (onAccepted), so that a socket the server refuses takes only
    // one block with it, and that one is sent again.
    if (m_socket->state() != QAbstractSocket::ConnectedState
        || m_socket->sendBinaryMessage(m_first.bytes) != m_first.bytes.size()) {
        // Closed meanwhile: still `connecting`, so the first block is sent again.
        // Whatever the socket received before it went (an "unauthorized", say) is
        // still queued: let that be read first.
        const quint64 serial = m_serial;
        QMetaObject::invokeMethod(this, [this, serial] { onSocketGone(serial); }, Qt::QueuedConnection);
        return;
    }
    m_nextByte = m_first.startByte + m_first.bytes.size();
    m_run->phase = Phase::streaming;
    boundTheHold();
}

void LiveTranscriber::Worker::boundTheHold()
{
    if (!m_accepted && !m_watchdog.isActive() && m_owner.audioEnded(m_run->id))
        m_watchdog.start();
}

void LiveTranscriber::Worker::onAccepted()
{
    if (m_accepted || m_run->phase != Phase::streaming)
        return;
    m_accepted = true;
    m_first = Pcm();
    m_run->attempts = 0;
    m_watchdog.stop();
    drain();
}

void LiveTranscriber::Worker::drain()
{
    while (m_run && m_run->phase == Phase::streaming && m_accepted && !m_unsent) {
        Pcm block;
        switch (m_owner.takeBlock(m_run->id, block)) {
        case Take::empty:
            return;
        case Take::cancelled:
            cancelRun();
            return;
        case Take::end:
            if (m_socket->state() != QAbstractSocket::ConnectedState) {
                m_run->ended = true;
                afterSocket(std::nullopt, 0);
                return;
            }
            m_socket->sendTextMessage(endMessage);
            m_run->phase = Phase::ending;
            m_watchdog.start();
            return;
        case Take::block:
            break;
        }
        if (block.startByte != m_nextByte) {
            // Blocks were dropped while no socket took them. The server places a
            // socket's audio by its offset alone, so continuing here would shift every
            // later line: open a new socket at this block's own time instead.
            m_run->pending = std::move(block);
            dropSocket(QWebSocketProtocol::CloseCodeNormal);
            openNext();
            return;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState
            || m_socket->sendBinaryMessage(block.bytes) != block.bytes.size()) {
            // The send fails. What the socket received before it went is still
            // queued (an "unauthorized", say): let that be read first, then fail.
            m_unsent = std::move(block);
            const quint64 serial = m_serial;
            QMetaObject::invokeMethod(this, [this, serial] { onSocketGone(serial); }, Qt::QueuedConnection);
            return;
        }
        m_nextByte += block.bytes.size();
    }
}

void LiveTranscriber::Worker::onText(quint64 serial, const QString &text)
{
    if (serial != m_serial || !m_run || !m_receiving)
        return;
    const std::optional<LiveMessage> message = LiveMessage::fromJson(text.toUtf8());
    if (!message)
        return;
    Run &run = *m_run;
    if (message->type == QLatin1String("ready")) {
        m_owner.change(run.id, [](LiveUi &ui) { ui.status = LiveStatus::on; });
        onAccepted();
    } else if (message->type == QLatin1String("transcript")) {
        m_owner.noteTranscript(run.id, *message);
        m_idle.start();
        // A server that never says "ready" is taken at its first text.
        onAccepted();
    } else if (message->type == QLatin1String("error")) {
        if (!message->code)
            return;
        if (*message->code == QLatin1String("unauthorized") && m_canRenew)
            run.rejected = true;
        else if (LiveRules::fatalCodes().contains(*message->code))
            run.fatal = true;
    } else if (message->type == QLatin1String("closed")) {
        m_receiving = false;
        if (run.phase == Phase::ending) {
            run.ended = true;
            afterSocket(std::nullopt, 0);
        } else if (!m_accepted) {
            afterFirstSendFailed();
        } else {
            // The server ended this socket in the middle of the run: nothing more
            // would come back on it, so replace it rather than keep streaming into it.
            afterSocket(takeUnsent(), 0);
        }
    }
}

void LiveTranscriber::Worker::afterFirstSendFailed()
{
    std::optional<Pcm> first = std::move(m_first);
    m_first = Pcm();
    afterSocket(std::move(first), m_run->attempts);
}

std::optional<LiveTranscriber::Pcm> LiveTranscriber::Worker::takeUnsent()
{
    std::optional<Pcm> block = std::move(m_unsent);
    m_unsent.reset();
    return block;
}

void LiveTranscriber::Worker::onSocketGone(quint64 serial)
{
    if (serial != m_serial || !m_run || !m_socket)
        return;
    switch (m_run->phase) {
    case Phase::connecting:
        afterFirstSendFailed();
        break;
    case Phase::streaming:
        if (m_accepted)
            afterSocket(takeUnsent(), 0);
        else
            afterFirstSendFailed();
        break;
    case Phase::ending:
        m_run->ended = true;
        afterSocket(std::nullopt, 0);
        break;
    case Phase::waitingForAudio:
    case Phase::waitingToRetry:
        break;
    }
}

void LiveTranscriber::Worker::afterSocket(std::optional<Pcm> failed, int continueFrom)
{
    dropSocket(QWebSocketProtocol::CloseCodeNormal);
    m_watchdog.stop();
    if (!stillCurrent())
        return;
    Run &run = *m_run;
    if (run.rejected && !run.fatal && !run.ended) {
        const bool renewed = m_owner.m_api->renewAfterRejected(m_request);
        if (!stillCurrent())
            return;
        if (renewed) {
            m_run->renewed = true;
            m_run->attempts = continueFrom;
            m_run->pending = std::move(failed);
            openNext();
            return;
        }
        m_run->fatal = true;
    }
    if (m_run->fatal || m_run->ended) {
        finishRun();
        return;
    }
    m_run->attempts = continueFrom + 1;
    m_owner.change(m_run->id, [](LiveUi &ui) { ui.status = LiveStatus::reconnecting; });
    m_run->pending = std::move(failed);
    retryIn(retryAfterSocketMs(m_run->attempts, m_owner.m_timings));
}

void LiveTranscriber::Worker::finishRun()
{
    const quint64 id = m_run->id;
    const bool fatal = m_run->fatal;
    cancelRun();
    m_owner.change(id, [fatal](LiveUi &ui) {
        ui.status = fatal ? LiveStatus::unavailable : LiveStatus::off;
        ui.partial.clear();
        ui.partialId.reset();
        ui = ui.closingOpen(true).groupingSections(true);
    });
}

void LiveTranscriber::Worker::dropSocket(QWebSocketProtocol::CloseCode code)
{
    m_connectTimeout.stop();
    m_receiving = false;
    m_unsent.reset();
    if (!m_socket)
        return;
    ++m_serial;
    QWebSocket *socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::ConnectedState) {
        // Kept until the close handshake is over (or a grace period ends) so that
        // the close frame reaches the server.
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(closeGraceMs, socket, &QObject::deleteLater);
        socket->close(code);
    } else {
        socket->abort();
        socket->deleteLater();
    }
}
