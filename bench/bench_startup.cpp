// Start-up to the first frame and idle CPU of the main window, offscreen.
//   bench_startup bare|main            prints the milliseconds from main() to the first frame
//   bench_startup main --idle SECONDS  then stays idle and prints the CPU time used meanwhile
// `bare` starts a plain QML ApplicationWindow the same way (same binary, style,
// application object), so a whole-process comparison of the two shows what the
// program's own start-up adds. Run through bench/shell.sh.
#include "model/app/AppModel.h"
#include "model/app/CompositionRoot.h"
#include "shell/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <memory>

Q_IMPORT_QML_PLUGIN(OstrelPlugin)
Q_IMPORT_QML_PLUGIN(OstrelModelPlugin)

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    const int idleSeconds = argc > 3 && std::strcmp(argv[2], "--idle") == 0 ? std::atoi(argv[3]) : 0;

    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication::setOrganizationName(QStringLiteral("Wrenfold"));
    QApplication::setApplicationName(QStringLiteral("Ostrel"));
    QApplication app(argc, argv);

    std::unique_ptr<AppModel> model;
    QQmlApplicationEngine engine;
    if (bare) {
        engine.loadData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                        "ApplicationWindow { width: 1180; height: 760; visible: true }");
    } else {
        // OSTREL_BENCH_PHASES=1 prints when each start-up step ends.
        const bool phases = qEnvironmentVariableIsSet("OSTREL_BENCH_PHASES");
        const auto phase = [&](const char *name) {
            if (phases)
                std::printf("  %-10s %.1f ms\n", name, double(clock.nsecsElapsed()) / 1e6);
        };
        phase("app");
        model = CompositionRoot::makeModel();
        phase("model");
        AppModel::setQmlInstance(model.get());
        installAppFonts();
        phase("fonts");
        loadMainWindow(engine);
        phase("qml");
    }
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;

    bool first = true;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        if (!first)
            return;
        first = false;
        std::printf("first-frame-ms %.1f\n", double(clock.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
        if (idleSeconds <= 0) {
            QTimer::singleShot(0, &app, &QCoreApplication::quit);
            return;
        }
        // Let the start-up's own work (the first refresh) settle, then measure.
        QTimer::singleShot(5000, &app, [&app, idleSeconds] {
            const double cpu0 = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            QTimer::singleShot(idleSeconds * 1000, &app, [&app, cpu0, wall] {
                const double cpu = cpuSeconds() - cpu0;
                const double seconds = double(wall.nsecsElapsed()) / 1e9;
                std::printf("idle-cpu-seconds %.3f over %.1f s: %.3f %% of one core\n", cpu, seconds,
                            100.0 * cpu / seconds);
                app.quit();
            });
        });
    });
    const int code = app.exec();
    window = nullptr;
    AppModel::setQmlInstance(nullptr);
    return code;
}
