// The anchor of the start-up benchmark: a bare QML ApplicationWindow as a
// separate, minimal program (Qt only, none of the program's libraries), started
// the way the program starts (Basic style, QApplication, offscreen from the
// environment). Prints the milliseconds from main() to its first frame and quits.
// Run through bench/shell.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QElapsedTimer clock;
    clock.start();
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nimport QtQuick.Controls.Basic\n"
                    "ApplicationWindow { width: 1180; height: 760; visible: true }");
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&] {
        std::printf("first-frame-ms %.1f\n", double(clock.nsecsElapsed()) / 1e6);
        std::fflush(stdout);
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }, Qt::SingleShotConnection);
    return app.exec();
}
