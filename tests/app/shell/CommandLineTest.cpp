/*
 * Checks two answers with table-driven tests: what the command line leads to (start, or exit with
 * text), and whether the display named by the environment can be reached. The display rows run
 * against real listening sockets, and their placeholders are filled in once the folder and the
 * port are known. Environment variables belong to the whole process, so they are saved once before
 * the first test and put back after each row.
 */
#include "shell/CommandLine.h"
#include "support/TestRegistry.h"

#include <QLocalServer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// What the program answers before it starts: its command line, and whether the
// display it would open answers.
class CommandLineTest : public QObject
{
    Q_OBJECT

    const QByteArrayList m_vars{"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY", "XDG_RUNTIME_DIR"};
    // An empty optional means the variable was not set, which is not the same as set to an empty
    // value.
    QHash<QByteArray, std::optional<QByteArray>> m_saved;

private Q_SLOTS:
    void initTestCase()
    {
        for (const QByteArray &var : m_vars)
            m_saved.insert(var, qEnvironmentVariableIsSet(var) ? std::optional(qgetenv(var)) : std::nullopt);
    }

    // Called after every data row, failed ones included, so no row sees the variables of the one
    // before. A variable that was unset at the start is removed again, not left empty.
    void cleanup()
    {
        for (const QByteArray &var : m_vars) {
            if (m_saved.value(var))
                qputenv(var, *m_saved.value(var));
            else
                qunsetenv(var);
        }
    }

    // The out and err columns hold a part of the expected text; an empty one means that nothing
    // may be written there.
    void answers_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode"); // -1: the program starts
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("none") << QStringList{} << -1 << "" << "";
        QTest::newRow("--help") << QStringList{u"--help"_qs} << 0 << "Usage: " << "";
        QTest::newRow("-h") << QStringList{u"-h"_qs} << 0 << "--version" << "";
        QTest::newRow("--version") << QStringList{u"--version"_qs} << 0 << "Ostrel " OSTREL_VERSION "\n" << "";
        QTest::newRow("unknown option") << QStringList{u"--record-now"_qs} << 2 << ""
                                        << "ostrel: Unknown option 'record-now'.\nTry 'ostrel --help'";
        QTest::newRow("unknown short option") << QStringList{u"-x"_qs} << 2 << "" << "Unknown option 'x'";
        QTest::newRow("an argument") << QStringList{u"notes.txt"_qs} << 2 << ""
                                     << "ostrel: unexpected argument 'notes.txt'";
        // Qt's own options are read by the application object.
        QTest::newRow("-platform") << QStringList{u"-platform"_qs, u"offscreen"_qs} << -1 << "" << "";
        // Covers an option with its value after the equals sign and one that takes no value, so
        // neither may be reported as unknown or incomplete.
        QTest::newRow("--style=") << QStringList{u"--style=Basic"_qs, u"-reverse"_qs} << -1 << "" << "";
        QTest::newRow("-platform without its value") << QStringList{u"-platform"_qs} << 2 << ""
                                                     << "Missing value after '-platform'";
    }

    void answers()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // The program's own path goes first, as in argv, so the row's arguments start at index 1.
        const CommandLineAnswer answer = answerCommandLine(QStringList{u"/usr/bin/ostrel"_qs} + arguments);
        QCOMPARE(answer.exitCode.value_or(-1), exitCode);
        // Only the --version row matches the prefix and is compared in full. For the row without
        // arguments, value(0) gives an empty string instead of reading out of range.
        if (exitCode == 0 && arguments.value(0).startsWith(u"--v"_qs))
            QCOMPARE(answer.out, out);
        QVERIFY2(answer.out.contains(out), qPrintable(answer.out));
        QVERIFY2(answer.err.contains(err), qPrintable(answer.err));
        // Every text contains the empty string, so the checks above pass whenever nothing is
        // expected; comparing the emptiness catches unexpected output.
        QCOMPARE(answer.out.isEmpty(), out.isEmpty());
        QCOMPARE(answer.err.isEmpty(), err.isEmpty());
    }

    // Values: "@dir" is a temporary folder holding "live" (a listening socket)
    // and the X server sockets "X5" (listening) and "X6" (gone); "@tcp" is a
    // display number whose TCP port on 127.0.0.1 listens.
    void display_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QString>("x11");
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("problem"); // a part of the sentence; empty: none

        // Also expected when xcb is asked for and only WAYLAND_DISPLAY is set, since that variable
        // then does not count.
        const QString none = u"neither WAYLAND_DISPLAY nor DISPLAY is set"_qs;
        QTest::newRow("offscreen needs none") << "offscreen" << "" << "" << "" << "";
        QTest::newRow("nothing set") << "" << "" << "" << "" << none;
        QTest::newRow("wayland by path") << "" << "@dir/live" << "" << "" << "";
        // The bare name is completed with the runtime folder: "live" and "@dir" lead to the same
        // socket as "@dir/live" above.
        QTest::newRow("wayland in the runtime folder") << "" << "live" << "" << "@dir" << "";
        QTest::newRow("wayland name without a runtime folder")
            << "" << "live" << "" << "" << "cannot reach the display (WAYLAND_DISPLAY=live)";
        QTest::newRow("wayland gone") << "" << "@dir/gone" << "" << ""
                                      << "cannot reach the display (WAYLAND_DISPLAY=@dir/gone)";
        QTest::newRow("x11 local") << "" << "" << ":5" << "" << "";
        // Names the same socket X5 as ":5"; the ".0" is the screen and is no part of the socket's
        // name.
        QTest::newRow("x11 local with a screen") << "" << "" << "unix:5.0" << "" << "";
        QTest::newRow("x11 gone") << "" << "" << ":6" << "" << "cannot reach the display (DISPLAY=:6)";
        QTest::newRow("x11 over tcp") << "" << "" << "127.0.0.1:@tcp" << "" << "";
        QTest::newRow("x11 nonsense") << "" << "" << "nonsense" << "" << "(DISPLAY=nonsense)";
        // The Wayland socket is missing but X5 listens, and one display that answers is enough for
        // no problem to be reported.
        QTest::newRow("either answering will do") << "" << "@dir/gone" << ":5" << "" << "";
        QTest::newRow("both gone, both named") << "" << "@dir/gone" << ":6" << ""
                                               << "(WAYLAND_DISPLAY=@dir/gone, DISPLAY=:6)";
        QTest::newRow("xcb asked: wayland does not count")
            << "xcb" << "@dir/live" << ":6" << "" << "cannot reach the display (DISPLAY=:6)";
        QTest::newRow("xcb asked, nothing for it") << "xcb" << "@dir/live" << "" << "" << none;
        QTest::newRow("a list of both") << "wayland;xcb" << "@dir/gone" << ":5" << "" << "";
        // The part after the colon holds options for the platform plugin and must not keep
        // "wayland" from being recognised.
        QTest::newRow("wayland with options") << "wayland:nodecor" << "@dir/live" << "" << "" << "";
    }

    void display()
    {
        QFETCH(QString, platform);
        QFETCH(QString, wayland);
        QFETCH(QString, x11);
        QFETCH(QString, runtime);
        QFETCH(QString, problem);

        QTemporaryDir dir;
        // Only "live" and "X5" are created; "gone" and "X6" never exist, which is what the failing
        // rows rely on. Both servers must stay in scope until the check is done.
        QLocalServer live, x5;
        QVERIFY(live.listen(dir.filePath(u"live"_qs)));
        QVERIFY(x5.listen(dir.filePath(u"X5"_qs)));
        QTcpServer tcp;
        int tcpDisplay = 60;
        // X display n listens on TCP port 6000 + n, so the search starts at port 6060. If that is
        // taken, it tries display 61 on port 6061 and so on, up to display 400.
        while (!tcp.listen(QHostAddress::LocalHost, quint16(6000 + tcpDisplay)) && tcpDisplay < 400)
            ++tcpDisplay;
        auto fill = [&](QString value) {
            return value.replace(u"@dir"_qs, dir.path()).replace(u"@tcp"_qs, QString::number(tcpDisplay));
        };
        // An empty column stands for a variable that is not set, so it is removed rather than set
        // to nothing.
        auto set = [](const char *var, const QString &value) {
            if (value.isEmpty())
                qunsetenv(var);
            else
                qputenv(var, value.toLocal8Bit());
        };
        set("QT_QPA_PLATFORM", platform);
        set("WAYLAND_DISPLAY", fill(wayland));
        set("DISPLAY", fill(x11));
        set("XDG_RUNTIME_DIR", fill(runtime));

        // The folder passed in is where the X sockets are looked for, so ":5" finds the X5 made
        // above and not a real display.
        const QString said = unreachableDisplay(dir.path());
        // The expected part is filled in as well, because the message repeats the variable's value
        // with the real folder in it.
        QVERIFY2(said.contains(fill(problem)), qPrintable(said));
        QCOMPARE(said.isEmpty(), problem.isEmpty());
    }
};

OSTREL_TEST(CommandLineTest)
#include "CommandLineTest.moc"
