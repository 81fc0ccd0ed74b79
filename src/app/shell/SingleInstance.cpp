#include "shell/SingleInstance.h"

#include "text/Lang.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace {

const QByteArray raiseLine = "raise\n";
const QByteArray doneLine = "raised\n";

} // namespace

SingleInstance::SingleInstance(const QString &storeRoot, QObject *parent)
    : QObject(parent), m_root(storeRoot)
{
}

QString SingleInstance::socketName(const QString &storeRoot)
{
    const QFileInfo info(storeRoot);
    const QString canonical = info.canonicalFilePath();
    const QString root = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    const QByteArray key = QByteArray::number(qint64(::getuid())) + ':' + root.toUtf8();
    const QString name = QStringLiteral("ostrel-")
        + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24));
    // The user's runtime folder is where sockets belong, and unlike the temporary
    // folder it does not change with TMPDIR between two launches.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(name);
    return name;
}

QString SingleInstance::unreachableText()
{
    return T(QStringLiteral("다른 Ostrel 프로그램이 이 녹음 폴더를 쓰고 있지만 응답하지 않습니다. 그 프로그램을 닫은 뒤 다시 열어 주세요."),
             QStringLiteral("Another Ostrel program is using this recordings folder but isn't responding. Close it, "
                            "then open Ostrel again."));
}

SingleInstance::Role SingleInstance::claim(int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        m_claim = StoreLock::acquire(m_root);
        if (m_claim) {
            listen();
            return Role::owner;
        }
        if (askToRaise(int(std::max<qint64>(0, deadline.remainingTime()))))
            return Role::handedOver;
        if (deadline.hasExpired())
            return Role::unreachable;
        // The holder may be starting (not listening yet) or just ending (lock still held).
        QThread::msleep(100);
    }
}

void SingleInstance::listen()
{
    const QString name = socketName(m_root);
    // A socket file left by a program that crashed: the store is ours now, so is the name.
    QLocalServer::removeServer(name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(name))
        return; // later launches then cannot raise this window, but they still leave the store alone
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine(64) == raiseLine) {
                    Q_EMIT raiseRequested();
                    socket->write(doneLine);
                }
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askToRaise(int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketName(m_root));
    const QDeadlineTimer deadline(std::min(waitMs, 2000));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(raiseLine);
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return socket.readLine(64) == doneLine;
}
