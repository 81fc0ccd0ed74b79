#pragma once

#include "shell/shots/ShotOptions.h"
#include "shell/shots/ShotScripts.h"

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoro/QCoroTask>

class AppModel;
class QQmlEngine;
class QQuickWindow;
class ShotStage;

// Runs one screenshot script through the running program: each scene's
// preparation, its fixed pauses, a wait until the views have settled, then one
// PNG of the main window (sheets are drawn inside it) or of a view rendered alone
// in a window of its own. Main thread only; one run per driver.
class ShotDriver : public QObject
{
    Q_OBJECT

public:
    ShotDriver(AppModel *model, ShotOptions options, QObject *parent = nullptr);
    ~ShotDriver() override;

    // Starts the script and returns at once; `finished` follows its end.
    void start();
    bool isFinished() const { return m_finished; }
    // The pictures written, and what went wrong (a statement that failed, views
    // that did not settle, a picture that could not be written), in order.
    QStringList written() const { return m_written; }
    QStringList problems() const { return m_problems; }

    // The program's main window: the first shown top-level Quick window that is
    // neither a tool window nor a popup.
    static QQuickWindow *mainWindow();

Q_SIGNALS:
    void finished();
    // A scene's picture was written; `window` still shows it (a test looks at
    // the views it was made from).
    void pictureWritten(const QString &scene, QQuickWindow *window);

private:
    QCoro::Task<> run();
    QCoro::Task<> pause(double seconds);
    // Waits until the views have settled and `ready` (if any) holds.
    QCoro::Task<> settle(const QString &scene, const QString &ready = {});
    // Runs `code` as a statement, or as an expression when `value` is true.
    QJSValue eval(const QString &scene, const QString &code, bool value);
    bool truth(const QString &scene, const QString &condition);
    void shot(const QString &name, QQuickWindow *window);
    QCoro::Task<> renderOffscreen(const ShotScene &scene);
    void problem(const QString &scene, const QString &what);

    AppModel *m_model;
    ShotOptions m_options;
    ShotStage *m_stage;
    QPointer<QQuickWindow> m_window;
    QQmlEngine *m_engine = nullptr;
    QJSValue m_kinds; // the sheet kinds
    QJSValue m_tabs;  // the note panel's tabs
    QStringList m_written;
    QStringList m_problems;
    bool m_finished = false;
};
