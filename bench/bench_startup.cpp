// Start-up to the first frame and idle CPU of the main window, offscreen.
//   bench_startup bare|main            prints the milliseconds from main() to the first frame
//   bench_startup main --idle SECONDS  then stays idle and prints the CPU time used meanwhile
//   bench_startup main --waiting N     the first frame that shows N waiting recordings
//   bench_startup fill N               writes N ended recordings waiting for upload into
//                                      the store ($RADEZ_ARA_STORE) and exits
// `bare` starts a plain QML ApplicationWindow the same way (same binary, style,
// application object), so a whole-process comparison of the two shows what the
// program's own start-up adds. Run through bench/shell.sh.
#include "model/app/AppModel.h"
#include "model/app/CompositionRoot.h"
#include "shell/Application.h"
#include "store/LocalStore.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>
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

// Recordings that ended on this computer and wait for their upload, one 4 kB
// chunk each: every one is a row of the notes list's waiting section.
int fillStore(int count)
{
    LocalStore store(LocalStore::configuredRoot());
    const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), QTimeZone::utc());
    const QByteArray bytes(4000, 'a');
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'));
        const QDateTime at = start.addSecs(qint64(i) * 3600);
        store.create(LocalRecording(id, QStringLiteral("meeting"), QStringLiteral("주간 회의 %1").arg(i),
                                    QStringLiteral("both"), at.toString(Qt::ISODateWithMs)));
        QFile file(store.chunkFile(id, 0));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 1;
        store.update(id, [&](LocalRecording &r) {
            r.chunks.append(LocalChunk{0, bytes.size(), 1000, false});
            r.endedAt = at.addSecs(1).toString(Qt::ISODateWithMs);
        });
    }
    return 0;
}

int objectsUnder(QObject *object)
{
    int count = 1;
    for (QObject *child : object->children())
        count += objectsUnder(child);
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        for (QQuickItem *child : item->childItems()) {
            if (child->parent() != object)
                count += objectsUnder(child);
        }
    }
    return count;
}

// What the first frame made: the objects under each of the window's parts.
void printObjects(QQuickWindow *window)
{
    std::printf("objects in all: %d\n", objectsUnder(window));
    const auto print = [](QObject *part, int depth) {
        std::printf("%*s%-40s %-24s %6d\n", depth * 2, "", part->metaObject()->className(),
                    qPrintable(part->objectName()), objectsUnder(part));
    };
    for (QObject *child : window->children()) {
        print(child, 1);
        for (QObject *grand : child->children())
            if (objectsUnder(grand) > 50)
                print(grand, 2);
    }
    const std::function<void(QObject *, int)> walk = [&](QObject *part, int depth) {
        print(part, depth);
        QList<QObject *> parts = part->children();
        if (auto *item = qobject_cast<QQuickItem *>(part))
            for (QQuickItem *child : item->childItems())
                if (child->parent() != part)
                    parts.append(child);
        for (QObject *child : parts)
            if (objectsUnder(child) >= 40)
                walk(child, depth + 1);
    };
    walk(window->contentItem(), 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    const bool bare = argc > 1 && std::strcmp(argv[1], "bare") == 0;
    const int idleSeconds = argc > 3 && std::strcmp(argv[2], "--idle") == 0 ? std::atoi(argv[3]) : 0;
    const int waiting = argc > 3 && std::strcmp(argv[2], "--waiting") == 0 ? std::atoi(argv[3]) : 0;
    if (argc > 2 && std::strcmp(argv[1], "fill") == 0) {
        QCoreApplication app(argc, argv);
        return fillStore(std::atoi(argv[2]));
    }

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
        // As the program does: the fonts are read beside the model's start.
        std::future<QString> fonts = startAppFonts();
        model = CompositionRoot::makeModel();
        phase("model");
        AppModel::setQmlInstance(model.get());
        useAppFont(fonts.get());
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
        // The store is read on the model's pool: with waiting recordings the
        // frame that counts is the first one that shows them all.
        if (!first || (waiting > 0 && model->waiting()->count() < waiting))
            return;
        first = false;
        std::printf("first-frame-ms %.1f\n", double(clock.nsecsElapsed()) / 1e6);
        if (qEnvironmentVariableIsSet("OSTREL_BENCH_OBJECTS"))
            printObjects(window);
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
