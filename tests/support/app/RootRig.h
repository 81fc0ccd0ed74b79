#pragma once

#include "support/app/ItemFind.h"
#include "support/app/ModelRig.h"
#include "support/app/QmlScene.h"
#include "views/note/NotePresenter.h"

#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <memory>

// The real program's windows for view tests: Main.qml loaded through the app's
// QML module, exactly as the program loads it, over a real AppModel (ModelRig:
// production wiring, the fake notes server, fake audio) and shown offscreen.
// Every message logged while the rig lives is collected; end each test with
// QVERIFY_NO_QML_WARNINGS(rig.warnings).
//
//     RootRig rig;
//     rig.models.server.http().reply(...);   // shape the server first
//     QVERIFY(rig.load());                   // model ready (profile loaded), window shown
//     QTest::keyClick(rig.window(), Qt::Key_N, Qt::ControlModifier);
//     auto *item = rig.find<QQuickItem>("someObjectName");
//     rig.shoot("main-" + LookRows::applyLookRow());   // <build>/shots/*.png
//     QVERIFY_NO_QML_WARNINGS(rig.warnings);
//
// The model's settings start in English; popups are found with find<QObject>.
class RootRig
{
public:
    RootRig();
    ~RootRig();

    // Starts the model (waiting for its profile unless `waitReady` is false),
    // loads the root window and waits until it is exposed.
    bool load(bool waitReady = true);

    QmlWarnings warnings;
    ModelRig models;

    AppModel &model() const { return *models.model; }
    QQuickWindow *window() const { return m_window; }
    // The note panel's presenter the window made.
    NotePresenter *note() const { return m_window->findChild<NotePresenter *>(QStringLiteral("openNote")); }
    // Whether the note panel shows its loaded note: the panel is made over
    // several frames, so its parts show a moment after the note has loaded.
    bool noteShown() const
    {
        QQuickItem *body = item(QStringLiteral("noteBody"));
        return body && body->isVisible();
    }
    QQmlApplicationEngine &engine() const { return *m_engine; }
    template <typename T = QQuickItem>
    T *find(const QString &name) const
    {
        return m_window ? m_window->findChild<T *>(name) : nullptr;
    }
    // An item by objectName: along the visual tree first (delegates, popups'
    // content), else among the window's QObject children.
    QQuickItem *item(const QString &name) const
    {
        if (QQuickItem *found = findItem(m_window, name))
            return found;
        return find<QQuickItem>(name);
    }
    // Another top-level window of the engine by its objectName (the settings window).
    QQuickWindow *topLevel(const QString &name) const;
    // The centre of an item in its window, for QTest mouse events.
    static QPoint centre(const QQuickItem *item) { return QmlScene::centre(item); }
    // Clicks an item with the left button in its own window.
    static void click(const QQuickItem *item);
    // Writes a window to <build>/shots/<name>.png and fails the test on the
    // layout faults it shows (LayoutCheck); returns the path.
    static QString shoot(QQuickWindow *window, const QString &name);
    QString shoot(const QString &name) const { return shoot(m_window, name); }

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};
