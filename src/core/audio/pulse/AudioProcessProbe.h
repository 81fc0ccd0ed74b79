#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Which other programs record audio now. One connection to the sound server,
// made on the first call and kept, follows the recording streams by the
// server's events; a call reads the list it keeps (asking every two seconds
// with a new connection each time cost a share of a core at rest). Any thread;
// the first call after a (re)connection waits at most about two seconds for
// the server's answer. While there is no server the connection is tried again
// every two seconds and the list is empty.
namespace AudioProcessProbe {

// One recording client of the sound server.
struct Proc
{
    QString bundle; // application id, else the binary name; empty when unknown
    QString path;   // the executable's path (from /proc), empty when unknown; never run
    qint64 pid = 0; // 0 when unknown
    bool running = false; // it has an uncorked recording stream now
    bool operator==(const Proc &) const = default;
};

enum class State { notRunning, idle, capturing };

// The latest list, one entry per (bundle, pid); empty when the server cannot be
// reached. A stream that has just started or stopped shows once the server's
// event for it has come in. Streams without application properties (the server's own) are left out.
QList<Proc> processes();

QSet<QString> capturingBundles();
// A process matches when its bundle starts with `bundlePrefix`, or when its path
// contains `appPath` (case-sensitive).
State state(const QString &bundlePrefix, const std::optional<QString> &appPath);

// The rules over a given list.
QSet<QString> capturingBundles(const QList<Proc> &procs);
State state(const QList<Proc> &procs, const QString &bundlePrefix, const std::optional<QString> &appPath);

} // namespace AudioProcessProbe
