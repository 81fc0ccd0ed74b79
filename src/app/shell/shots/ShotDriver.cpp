/*
 * Plays a list of scenes as one coroutine on the event loop, so the program keeps running between
 * steps. start() launches run(), which finds the window and its QML engine, then for each scene
 * waits for the views, tests the condition, performs the preparation and takes the picture. Script
 * text goes through eval(), and truth() turns its result into a yes or no. Failures are collected
 * by problem() and do not end the run.
 */
#include "shell/shots/ShotDriver.h"

#include "model/app/AppModel.h"
#include "model/SheetKind.h"
#include "model/library/DetailState.h"
#include "shell/shots/ShotStage.h"
#include "shell/theme/Look.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMetaEnum>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <QCoro/QCoroSignal>

#include <memory>

namespace {

// A scene is written only once the views are settled; this bounds the wait.
constexpr int settleLimitMs = 30000;
constexpr int settlePollMs = 50;

QCoro::Task<> sleepMs(int ms)
{
    QTimer timer;
    timer.setSingleShot(true);
    // Even a wait of 0 goes through the event loop; a negative one is raised to 0.
    timer.start(std::max(ms, 0));
    co_await qCoro(&timer, &QTimer::timeout);
}

// An enum's keys and values as a script object, so a script names them.
template <typename Enum>
QJSValue enumObject(QJSEngine *engine)
{
    QJSValue object = engine->newObject();
    const QMetaEnum keys = QMetaEnum::fromType<Enum>();
    for (int i = 0; i < keys.keyCount(); ++i)
        object.setProperty(QString::fromLatin1(keys.key(i)), keys.value(i));
    return object;
}

} // namespace

ShotDriver::ShotDriver(AppModel *model, ShotOptions options, QObject *parent)
    : QObject(parent), m_model(model), m_options(std::move(options)), m_stage(new ShotStage(model, this))
{
}

ShotDriver::~ShotDriver() = default;

QQuickWindow *ShotDriver::mainWindow()
{
    for (QWindow *w : QGuiApplication::topLevelWindows()) {
        auto *quick = qobject_cast<QQuickWindow *>(w);
        const Qt::WindowType type = w->type();
        if (quick && w->isVisible() && type != Qt::Tool && type != Qt::Popup && type != Qt::ToolTip)
            return quick;
    }
    return nullptr;
}

void ShotDriver::start()
{
    if (m_options.dark)
        Look::instance()->forceDark(true);
    QDir().mkpath(m_options.folder); // a failure shows as missing pictures
    // The coroutine starts at once and outlives the discarded task. The driver is passed as a
    // parameter because parameters are copied into the coroutine's frame, while a capture would
    // die with the temporary lambda.
    [](ShotDriver *self) -> QCoro::Task<> { co_await self->run(); }(this);
}

QCoro::Task<> ShotDriver::run()
{
    // The driver may be deleted during any wait. This pointer then turns null, so it is checked
    // after a co_await before members are touched.
    QPointer<ShotDriver> self(this);
    co_await pause(3);
    if (!self)
        co_return;
    m_window = mainWindow();
    if (m_window) {
        m_stage->setWindow(m_window);
        m_window->resize(m_options.windowSize);
        m_engine = qmlEngine(m_window);
        // A window created from C++ may have no engine of its own; its first child item, made from
        // QML, can then supply one.
        if (!m_engine && m_window->contentItem())
            m_engine = qmlEngine(m_window->contentItem()->childItems().value(0));
    }
    if (m_engine) {
        m_stage->setEngine(m_engine);
        m_kinds = enumObject<SheetKind::Kind>(m_engine);
        m_tabs = enumObject<DetailState::NoteTab>(m_engine);
    } else {
        problem(QStringLiteral("start"), QStringLiteral("no main window with a QML engine"));
    }
    co_await pause(0.8);

    for (const ShotScene &scene : ShotScripts::script(m_options.script)) {
        if (!self)
            co_return;
        const QString name = scene.name.isEmpty() ? QStringLiteral("(end)") : scene.name;
        // A scene's condition and preparation read what the last step loaded.
        co_await settle(name);
        if (!self)
            co_return;
        // A false condition skips this scene only, whereas stopUnless below ends the whole script.
        if (!scene.when.isEmpty() && !truth(name, scene.when))
            continue;
        bool stop = false;
        for (const ShotAction &action : scene.prepare) {
            switch (action.kind) {
            case ShotAction::Kind::run:
                eval(name, action.text, false);
                break;
            case ShotAction::Kind::pause:
                co_await pause(action.seconds);
                break;
            case ShotAction::Kind::waitWhile:
                // The seconds are an upper limit on the rounds, cut to a whole number: 2.7 allows
                // two. Each round's pause is scaled by the pace.
                for (int i = 0; i < int(action.seconds) && self && truth(name, action.text); ++i)
                    co_await pause(1);
                break;
            case ShotAction::Kind::stopUnless:
                stop = !truth(name, action.text);
                break;
            }
            if (!self)
                co_return;
            // The break inside the switch leaves only the switch, so the flag is needed to leave
            // first this loop and then the scene loop. The run still finishes normally.
            if (stop)
                break;
        }
        if (stop)
            break;
        if (scene.capture == ShotScene::Capture::window) {
            co_await settle(name, scene.ready);
            if (self)
                shot(scene.name, m_window);
        } else if (scene.capture == ShotScene::Capture::offscreen) {
            co_await renderOffscreen(scene);
        }
    }
    // The last step's views finish loading before the program goes.
    co_await settle(QStringLiteral("(end)"));
    if (!self)
        co_return;
    m_finished = true;
    Q_EMIT finished();
    // Queued, so the handlers of finished() and this coroutine complete before the program quits.
    if (m_options.quitAtEnd)
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

QCoro::Task<> ShotDriver::pause(double seconds)
{
    // With a pace of 0.5, pause(3) waits 1500 ms. settle() is not scaled.
    co_await sleepMs(int(seconds * m_options.pace * 1000));
}

QCoro::Task<> ShotDriver::settle(const QString &scene, const QString &ready)
{
    QPointer<ShotDriver> self(this);
    // The views come first, so that a ready condition is evaluated only on settled ones.
    const auto done = [&] { return m_stage->settled() && (ready.isEmpty() || truth(scene, ready)); };
    // Testing self first keeps done() from using a deleted driver. With 50 ms a round, the limit
    // of 30000 is reached after 600 sleeps; time spent in the checks is not counted.
    for (int waited = 0; self && !done(); waited += settlePollMs) {
        if (waited >= settleLimitMs) {
            problem(scene, ready.isEmpty() ? QStringLiteral("the views did not settle")
                                           : QStringLiteral("the views did not settle with ") + ready);
            co_return;
        }
        co_await sleepMs(settlePollMs);
    }
}

QJSValue ShotDriver::eval(const QString &scene, const QString &code, bool value)
{
    if (!m_engine)
        return {};
    // newQObject() would otherwise let the script engine's garbage collector delete an object that
    // has no parent.
    QJSEngine::setObjectOwnership(m_model, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(m_stage, QJSEngine::CppOwnership);
    const QString body = value ? QStringLiteral("return (%1);").arg(code) : code;
    // The wrapper passes the four names as arguments instead of globals. Code that does not parse
    // makes evaluate() return an error rather than a function, and it is reported below like an
    // error thrown by the call.
    QJSValue fn = m_engine->evaluate(QStringLiteral("(function (app, stage, kinds, tabs) { %1 })").arg(body));
    QJSValue result = fn.isCallable()
        ? fn.call({m_engine->newQObject(m_model), m_engine->newQObject(m_stage), m_kinds, m_tabs})
        : fn;
    if (result.isError())
        problem(scene, code + QStringLiteral(": ") + result.toString());
    return result;
}

bool ShotDriver::truth(const QString &scene, const QString &condition)
{
    const QJSValue v = eval(scene, condition, true);
    // A failed condition counts as false, as does one evaluated without an engine, where the
    // result is undefined.
    return !v.isError() && v.toBool();
}

void ShotDriver::shot(const QString &name, QQuickWindow *window)
{
    if (!window) {
        problem(name, QStringLiteral("no window to photograph"));
        return;
    }
    const QString path = QDir(m_options.folder).filePath(name + QStringLiteral(".png"));
    if (window->grabWindow().save(path, "PNG")) {
        m_written.append(name);
        Q_EMIT pictureWritten(name, window);
    } else
        problem(name, QStringLiteral("could not write ") + path);
}

QCoro::Task<> ShotDriver::renderOffscreen(const ShotScene &scene)
{
    QPointer<ShotDriver> self(this);
    for (const ShotAction &action : scene.prepare) {
        if (action.kind == ShotAction::Kind::pause)
            co_await pause(action.seconds);
        else
            eval(scene.name, action.text, false);
        if (!self)
            co_return;
    }
    if (!m_engine)
        co_return;
    QQmlComponent component(m_engine);
    component.setData(QStringLiteral("import Ostrel\n%1 {}\n").arg(scene.view).toUtf8(), QUrl());
    std::unique_ptr<QObject> made(component.create());
    if (!made) {
        problem(scene.name, QStringLiteral("cannot make ") + scene.view + QStringLiteral(": ")
                                + component.errorString().trimmed());
        co_return;
    }
    // A view that is a window of its own is used as it is; an item gets a
    // borderless window, out of the way of the main window.
    std::unique_ptr<QQuickWindow> host;
    auto *window = qobject_cast<QQuickWindow *>(made.get());
    if (!window) {
        auto *item = qobject_cast<QQuickItem *>(made.get());
        if (!item) {
            problem(scene.name, scene.view + QStringLiteral(" is neither a window nor an item"));
            co_return;
        }
        // setParentItem() sets only the visual parent, so made still owns the item. The host,
        // declared later, is destroyed before it.
        host = std::make_unique<QQuickWindow>();
        host->setColor(Look::instance()->bg());
        item->setParentItem(host->contentItem());
        item->setSize(scene.size);
        window = host.get();
    }
    window->setFlags(window->flags() | Qt::FramelessWindowHint);
    window->setGeometry(-6000, -6000, scene.size.width(), scene.size.height());
    // The window has to be shown for its content to be laid out and rendered as on screen before
    // the grab.
    window->show();
    co_await pause(1);
    if (!self)
        co_return;
    co_await settle(scene.name, scene.ready);
    if (self)
        shot(scene.name, window);
    // Uses only the coroutine's own objects, so it needs no check of self.
    window->hide();
}

void ShotDriver::problem(const QString &scene, const QString &what)
{
    m_problems.append(scene + QStringLiteral(": ") + what);
}
