#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the program answers on its command line before any window or display is
// needed: usage for --help, name and version for --version, and a refusal for
// an option or argument it does not know. Qt's own options (-platform, -style
// and the like) pass through to the application object, which reads them.
struct CommandLineAnswer
{
    // Set when the process ends here with this code; unset when the program
    // goes on to start.
    std::optional<int> exitCode;
    QString out; // for stdout
    QString err; // for stderr
};

// `arguments` as in argv, the program's path first.
CommandLineAnswer answerCommandLine(const QStringList &arguments);

// Whether the window system the program would use answers. Qt aborts the
// process (with a hint to reinstall) when its platform plugin cannot connect,
// so the program checks first and says so plainly. Empty when a display answers
// or the platform asked for is not a window system (offscreen, say); else the
// sentence to print. `x11SocketDir` is where local X servers listen.
QString unreachableDisplay(const QString &x11SocketDir = QStringLiteral("/tmp/.X11-unix"));

// Answers the command line and checks the display, printing what there is to
// say; the exit code when the process ends here, unset when the program starts.
std::optional<int> answerBeforeStart(int argc, char *argv[]);
