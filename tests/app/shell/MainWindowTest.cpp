/*
 * Loads the main window in a fresh engine while a message handler collects warning, critical and
 * fatal messages, checks the window's title, minimum size and exposure, and then requires the
 * collected list to be empty.
 */
#include "shell/Application.h"
#include "support/TestRegistry.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTest>

namespace {

QStringList qmlProblems;
QtMessageHandler previousHandler = nullptr;

void collectProblems(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg)
        qmlProblems << message;
    // The earlier handler still gets each message, so collecting them takes nothing out of the
    // test log.
    if (previousHandler)
        previousHandler(type, context, message);
}

} // namespace

// Loads the real main window offscreen; any QML warning (a ReferenceError is
// only a warning at run time) fails the test.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        qmlProblems.clear();
        previousHandler = qInstallMessageHandler(collectProblems);
    }
    void cleanup() { qInstallMessageHandler(previousHandler); }

    void loadsWithoutWarnings()
    {
        QQmlApplicationEngine engine;
        QVERIFY(loadMainWindow(engine));
        auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
        QVERIFY(window);
        QCOMPARE(window->title(), QStringLiteral("Ostrel"));
        QVERIFY(window->minimumWidth() >= 980);
        QVERIFY(window->minimumHeight() >= 620);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Runs what is still queued after the exposure, so that warnings raised there are in the
        // list before it is checked.
        QCoreApplication::processEvents();
        QVERIFY2(qmlProblems.isEmpty(), qPrintable(qmlProblems.join(QLatin1Char('\n'))));
    }
};

OSTREL_TEST(MainWindowTest)
#include "MainWindowTest.moc"
