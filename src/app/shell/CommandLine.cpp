/*
 * Decides, before any window exists, whether a launch goes on, and gives the exit code and text
 * when it does not. Arguments are parsed first; a help, version or refusal answer ends the launch
 * without touching the display. Otherwise the display variables are resolved to socket addresses
 * and tried with a bare connect that is closed at once, with no Wayland or X11 exchange. One
 * display that accepts is enough. No state is kept between calls, and text is printed only in the
 * last step, so the parsing and the display check can be called on their own.
 */
#include "shell/CommandLine.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The options QGuiApplication and QApplication take from the same arguments
// ("-platform offscreen", "-reverse"): not the program's, but not unknown.
const char *const qtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                      "qwindowgeometry", "qwindowtitle", "qwindowicon", "display",
                                      "geometry", "title", "name", "session", "style", "stylesheet",
                                      "qmljsdebugger"};
// Kept apart from the options with a value: a flag must not swallow the argument after it, so
// "-reverse --help" still shows the help.
const char *const qtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "testability"};

// Applies to each address a host name resolves to, not to the whole attempt.
constexpr int connectTimeoutMs = 3000;

// Connects to a unix socket (a leading NUL names an abstract one); true when a
// server accepts.
bool unixSocketAnswers(const QByteArray &path)
{
    sockaddr_un address{};
    // An oversized path is refused rather than cut, since a cut one would name another socket.
    // Refusing equality too leaves room for a closing NUL in the zeroed array.
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // The length covers just the bytes of the name. For an abstract socket each byte counted is
    // part of the name, so passing the full structure size would add trailing NULs and match no
    // server listening on the short name.
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + size_t(path.size()));
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0;
    ::close(fd);
    return ok;
}

// Connects to host:port within the timeout; a display on another machine may
// hang rather than refuse.
bool tcpAnswers(const QByteArray &host, int port)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return false;
    bool ok = false;
    for (addrinfo *a = found; a && !ok; a = a->ai_next) {
        // Non-blocking, so that connect returns at once and the wait below is bounded by poll
        // instead of the system's own, much longer, limit.
        const int fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            ok = true;
        } else if (errno == EINPROGRESS) {
            // A socket turns writable when the attempt ends, whether it succeeded or failed, so
            // poll alone proves nothing; SO_ERROR tells the two apart, 0 meaning connected. A
            // timeout makes poll return 0 and counts as no answer.
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t size = sizeof error;
            ok = poll(&p, 1, connectTimeoutMs) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0
                 && error == 0;
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return ok;
}

bool waylandAnswers(const QString &display)
{
    // A relative name is looked up in the runtime folder: "wayland-0" with
    // XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/wayland-0. An absolute path is used as
    // it stands and needs no runtime folder.
    QString path = display;
    if (!QFileInfo(display).isAbsolute()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        path = runtime + QLatin1Char('/') + display;
    }
    return unixSocketAnswers(QFile::encodeName(path));
}

// DISPLAY is [host]:number[.screen]; no host (or "unix") is a local server.
bool x11Answers(const QString &display, const QString &socketDir)
{
    // The last colon, because a host may contain colons itself. "localhost:10.0" splits into host
    // "localhost" and number 10, the screen being dropped, and is tried on TCP port 6010; ":0" has
    // no host and becomes the local socket X0.
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString host = display.left(colon);
    bool numeric = false;
    const int number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0).toInt(&numeric);
    if (!numeric || number < 0)
        return false;
    if (host.isEmpty() || host == QLatin1String("unix")) {
        const QByteArray path = QFile::encodeName(socketDir + QStringLiteral("/X") + QString::number(number));
        // X servers on Linux also listen on the abstract name of the same path.
        return unixSocketAnswers(path) || unixSocketAnswers('\0' + path);
    }
    return tcpAnswers(host.toLocal8Bit(), 6000 + number);
}

} // namespace

CommandLineAnswer answerCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Records lectures and meetings, with live captions and notes."));
    // Without this mode "-platform" would be read as a cluster of one-letter options, -p -l -a and
    // so on, and be refused.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Not addHelpOption(): its --help-all offers Qt's options, which are not the
    // program's to explain.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the name and version."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char *name : qtValueOptions) {
        // The value name is what makes the option take a value. Without it "offscreen" in
        // "-platform offscreen" would be left as a positional argument and refused below.
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : qtFlagOptions) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    const QString program = QFileInfo(arguments.value(0, QStringLiteral("ostrel"))).fileName();
    const QString tryHelp = QStringLiteral("Try '%1 --help' for more information.\n").arg(program);
    // parse() only reports a failure, while process() would print and exit by itself.
    if (!parser.parse(arguments))
        return {2, {}, QStringLiteral("%1: %2\n").arg(program, parser.errorText()) + tryHelp};
    if (parser.isSet(help)) {
        // Without an application object the usage line names "<executable_name>".
        static const QRegularExpression usage(QStringLiteral("^Usage: \\S+"));
        return {0, parser.helpText().replace(usage, QStringLiteral("Usage: ") + program), {}};
    }
    if (parser.isSet(version))
        return {0, QStringLiteral("Ostrel %1\n").arg(QStringLiteral(OSTREL_VERSION)), {}};
    if (!parser.positionalArguments().isEmpty()) {
        const QString first = parser.positionalArguments().constFirst();
        return {2, {}, QStringLiteral("%1: unexpected argument '%2'\n").arg(program, first) + tryHelp};
    }
    return {};
}

QString unreachableDisplay(const QString &x11SocketDir)
{
    // A platform list such as "wayland;xcb" is tried in order; one that is not a
    // window system (offscreen, vnc) needs no display.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    // With no platform asked for, both window systems are candidates.
    bool wayland = platform.isEmpty(), x11 = platform.isEmpty();
    for (const QString &entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Arguments after a colon are not part of the plugin's name: "vnc:size=800x600" is
        // compared as "vnc".
        const QString name = entry.section(QLatin1Char(':'), 0, 0);
        if (name.startsWith(QLatin1String("wayland")))
            wayland = true;
        else if (name == QLatin1String("xcb"))
            x11 = true;
        else
            return {};
    }
    const QString waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString x11Display = qEnvironmentVariable("DISPLAY");
    // Collects the displays that were tried and failed, for the message at the end.
    QStringList named;
    if (wayland && !waylandDisplay.isEmpty()) {
        if (waylandAnswers(waylandDisplay))
            return {};
        named << QStringLiteral("WAYLAND_DISPLAY=") + waylandDisplay;
    }
    if (x11 && !x11Display.isEmpty()) {
        if (x11Answers(x11Display, x11SocketDir))
            return {};
        named << QStringLiteral("DISPLAY=") + x11Display;
    }
    if (named.isEmpty())
        return QStringLiteral("no graphical session: neither WAYLAND_DISPLAY nor DISPLAY is set; "
                              "start Ostrel from your desktop.");
    return QStringLiteral("cannot reach the display (%1): the graphical session it names is not "
                          "running or not reachable from here; start Ostrel from your desktop.")
        .arg(named.join(QStringLiteral(", ")));
}

std::optional<int> answerBeforeStart(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineAnswer answer = answerCommandLine(arguments);
    std::fputs(answer.out.toLocal8Bit().constData(), stdout);
    std::fputs(answer.err.toLocal8Bit().constData(), stderr);
    // Tests whether a code is set, not its value: help and version end the process with code 0.
    if (answer.exitCode)
        return answer.exitCode;
    if (const QString problem = unreachableDisplay(); !problem.isEmpty()) {
        std::fprintf(stderr, "ostrel: %s\n", problem.toLocal8Bit().constData());
        return 1;
    }
    return std::nullopt;
}
