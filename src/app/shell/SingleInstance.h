#pragma once

#include "store/StoreLock.h"

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <memory>

// One program per store. The first launch for a store root claims it (StoreLock,
// held until the process ends) and listens on a local socket named after the
// root; a later launch for the same root finds the claim taken, asks the running
// program over that socket to raise its main window, and leaves without having
// read or written anything of the store. Launches for different roots
// (RADEZ_ARA_STORE) never meet.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Role {
        owner,       // this process holds the store: go on starting
        handedOver,  // the running program raised its window: leave
        unreachable, // another process holds the store but did not answer: leave
    };

    explicit SingleInstance(const QString &storeRoot, QObject *parent = nullptr);

    // Claims the store, or hands over to the program that holds it. A holder that is
    // still starting gets up to `waitMs` to answer.
    Role claim(int waitMs = 5000);

    // What a launch that is not the owner tells the person who started it, ready to show.
    static QString unreachableText();

    // The local socket of a store root: one per root and user, in the user's runtime
    // folder (XDG_RUNTIME_DIR) when there is one.
    static QString socketName(const QString &storeRoot);

Q_SIGNALS:
    // A later launch asked for the main window (emitted on this object's thread).
    void raiseRequested();

private:
    void listen();
    bool askToRaise(int waitMs);

    QString m_root;
    std::shared_ptr<StoreLock> m_claim;
    QLocalServer m_server;
};
