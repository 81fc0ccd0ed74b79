/*
 * Drives the sidebar, main area and search panel in a real window with synthetic clicks and keys,
 * then checks both the QML items and the model behind them. Each test builds its own rig, starts
 * the model and hands it to QML before creating the scene; the tests that need notes also seed a
 * fake library on the rig's server. Items are found by object name, and state that settles later
 * is polled with a timeout. Rig and library are members, so cleanup() can release them in a fixed
 * order.
 */
#include "support/app/ModelRig.h"
#include "support/app/QmlScene.h"
#include "support/app/ItemFind.h"
#include "model/library/DayGroups.h"
#include "model/LangStore.h"
#include "views/library/NoteRows.h"
#include "shell/theme/Look.h"
#include "support/FakeLibrary.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The main window's content (sidebar, main area, search panel) over the real
// model; the root window around it belongs to the shell.
const QByteArray windowScene = R"(
import QtQuick
import QtQuick.Layouts
import Ostrel

LookWindow {
    width: 1280
    height: 800
    visible: true
    content: Component {
        RowLayout {
            spacing: 0
            NavSidebar {
                objectName: "sidebar"
                Layout.preferredWidth: 236
                Layout.fillHeight: true
            }
            MainArea {
                objectName: "mainArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
            }
            SearchView {}
        }
    }
}
)";

// Searches afresh on each call, so a QTRY_ macro around it can wait for an item that does not
// exist yet.
QQuickItem *find(QmlScene &qml, const QString &name)
{
    return itemNamed(qml.window()->contentItem(), name);
}

void click(QmlScene &qml, QQuickItem *item)
{
    // Returns from this helper alone: for a null item the failure is recorded, no click is sent,
    // and the calling test runs on.
    QVERIFY(item);
    QTest::mouseClick(qml.window(), Qt::LeftButton, {}, QmlScene::centre(item));
}

} // namespace

// The main window's views in a real window against the real model and the
// fake notes server: the library by day, opening notes, folders, waiting
// recordings, starting a recording and the search.
class MainWindowFlowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelRig> m_rig;
    // Built on the HTTP server of m_rig, so the rig has to exist first.
    std::unique_ptr<FakeLibrary> m_library;

private Q_SLOTS:
    void init()
    {
        // Look and language are shared singletons; they are pinned before each test because
        // startButtonAndPill() compares English text.
        Look::instance()->forceDark(false);
        LangStore::instance()->apply(u"en"_qs);
    }
    void cleanup()
    {
        // The model comes from the rig, so QML's pointer to it is cleared before the rig goes. The
        // scene, a local of the test, is already destroyed by now.
        AppModel::setQmlInstance(nullptr);
        m_rig.reset();
        m_library.reset();
    }
    void cleanupTestCase()
    {
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_qs);
    }

    void libraryByDayFoldersAndPanel()
    {
        if (AppModel::staticMetaObject.indexOfProperty("library") < 0)
            QSKIP("the library side is not wired into the model yet");
        m_rig = std::make_unique<ModelRig>();
        m_library = std::make_unique<FakeLibrary>(m_rig->server.http());
        // Ten minutes before now, so the day boundaries depend on when the test runs: at 00:05 the
        // newest note already belongs to yesterday. The expected headers are therefore computed
        // from the notes, not written down.
        const QDateTime newest = QDateTime::currentDateTime().addSecs(-600);
        m_library->seed(300, 60, newest, {u"Physics"_qs, u"Product"_qs, u"Budget"_qs});
        AppModel &model = m_rig->start();
        AppModel::setQmlInstance(&model);

        // Declared before the scene, so it exists while the QML loads and outlives the scene.
        QmlWarnings warnings;
        QmlScene qml(windowScene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QQuickItem *list = find(qml, u"notesList"_qs);
        QVERIFY(list);
        QQuickItem *view = itemNamed(list, u"notesView"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 300, 10000);

        // The visible rows carry a header exactly where their day changes.
        const QList<FakeLibrary::Note> notes = m_library->notes();
        for (int row = 0; row < 8; ++row) {
            QQuickItem *entry = delegateAt(view, row);
            QVERIFY(entry);
            // Row 0 always opens a day, and the short circuit keeps notes[-1] from being read.
            // Notes at 00:10 and 23:50 the evening before differ in date, so the second one gets a
            // header. This relies on notes() having the list's order.
            const bool opens = row == 0 || notes[row].startedAt.date() != notes[row - 1].startedAt.date();
            QCOMPARE(itemNamed(entry, u"dayHeader"_qs)->isVisible(), opens);
        }

        // A click opens the note: it is selected and its panel slides in.
        QQuickItem *area = find(qml, u"mainArea"_qs);
        QQuickItem *panel = find(qml, u"panel"_qs);
        click(qml, itemNamed(delegateAt(view, 2), u"title"_qs));
        QCOMPARE(model.window()->selection(), notes[2].id);
        // Open, the panel's left edge lies one panel width in from the area's right edge; closed,
        // it lies at the area's full width, just outside. The slide takes time, so x is polled
        // while the selection is compared at once.
        const qreal shownX = area->width() - NoteRows::panelWidth(area->width(), false);
        QTRY_COMPARE(panel->x(), shownX);
        // The scrim closes it again; the list kept its place.
        const qreal contentY = view->property("contentY").toReal();
        // The point is in the area's coordinates, near its left edge and clear of the panel.
        // Mapping adds the area's offset: beside a 236 px sidebar, x 20 becomes 256.
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, area->mapToScene(QPointF(20, 300)).toPoint());
        QTRY_VERIFY(model.window()->selection().isEmpty());
        QTRY_COMPARE(panel->x(), area->width());
        QCOMPARE(view->property("contentY").toReal(), contentY);

        // A folder narrows the list to as many notes as its row counts.
        QQuickItem *physics = find(qml, u"folder-Physics"_qs);
        QTRY_VERIFY(physics);
        // toInt() gives 0 for empty or non-numeric text, so the check for a positive count also
        // catches a missing label.
        const int counted = itemNamed(physics, u"trailing"_qs)->property("text").toInt();
        QVERIFY(counted > 0);
        click(qml, physics);
        QTRY_COMPARE(list->property("count").toInt(), counted);
        QVERIFY(physics->property("selected").toBool());
        QVERIFY(!find(qml, u"allNotesRow"_qs)->property("selected").toBool());
        click(qml, find(qml, u"allNotesRow"_qs));
        QTRY_COMPARE(list->property("count").toInt(), 300);
        qml.shoot(u"main-window-library"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Typing fast shows the results of the last text only; opening one
    // closes the panel, selects the note and leaves a folder that hides it.
    void searchOpensAndLeavesHidingFolder()
    {
        m_rig = std::make_unique<ModelRig>();
        m_library = std::make_unique<FakeLibrary>(m_rig->server.http());
        m_library->seed(40, 10, QDateTime::currentDateTime().addSecs(-600), {u"Physics"_qs});
        AppModel &model = m_rig->start();
        AppModel::setQmlInstance(&model);
        QmlWarnings warnings;
        QmlScene qml(windowScene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QQuickItem *list = find(qml, u"notesList"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(list->property("count").toInt(), 40, 10000);
        QQuickItem *physics = nullptr;
        // The assignment sits inside the macro so that the lookup is repeated until the folder's
        // row appears.
        QTRY_VERIFY((physics = find(qml, u"folder-Physics"_qs)));
        click(qml, physics);
        QTRY_COMPARE(model.library()->folderFilterText(), u"Physics"_qs);

        click(qml, find(qml, u"searchRow"_qs));
        QTRY_VERIFY(model.library()->searchOpen());
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = qml.window()->findChild<QQuickItem *>(u"searchField"_qs)));
        // Key events go to the item with active focus, so typing has to wait for it.
        QTRY_VERIFY(field->hasActiveFocus());
        QmlScene::type(qml.window(), u"rec-0001"_qs);
        QQuickItem *results = qml.window()->findChild<QQuickItem *>(u"resultList"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(results->property("count").toInt(), 1, 5000);
        // "rec-000", typed on the way, would match ten notes.
        QTRY_VERIFY(!model.library()->searching());
        // Compared again once no search is running, when a late answer for a shorter text would
        // show.
        QCOMPARE(results->property("count").toInt(), 1);

        QTest::keyClick(qml.window(), Qt::Key_Return);
        QTRY_VERIFY(!model.library()->searchOpen());
        QCOMPARE(model.window()->selection(), u"rec-0001"_qs);
        QTRY_COMPARE(model.library()->folderFilterText(), QString());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The start button records the last kind, each menu entry its own way;
    // while recording the pill replaces them and brings the panel back.
    void startButtonAndPill()
    {
        m_rig = std::make_unique<ModelRig>();
        // No library is seeded here; m_library stays null, and resetting it in cleanup() does
        // nothing.
        AppModel &model = m_rig->ready();
        AppModel::setQmlInstance(&model);
        QmlWarnings warnings;
        QmlScene qml(R"(
import QtQuick
import Ostrel

LookWindow {
    width: 900
    height: 200
    visible: true
    content: Component {
        ListTopBar { objectName: "bar"; width: 900 }
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        // Opens the menu with a real click, then invokes the entry's "triggered" by name instead
        // of clicking the entry.
        const auto startWith = [&](const QString &entry) {
            click(qml, find(qml, u"startArrow"_qs));
            QObject *item = qml.window()->findChild<QObject *>(entry);
            QVERIFY(item);
            QMetaObject::invokeMethod(item, "triggered");
        };
        // Waits for the recording to be active before stopping it, and for it to end before
        // returning, so the next start does not meet a running session.
        const auto stop = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(model.session()->active(), 10000);
            model.stopRecording();
            QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        };

        click(qml, find(qml, u"startMain"_qs)); // the last kind: lecture
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->active(), 10000);
        QCOMPARE(model.session()->kind(), u"lecture"_qs);
        QTRY_VERIFY(find(qml, u"recordingPill"_qs)->isVisible());
        QVERIFY(!find(qml, u"startButton"_qs)->isVisible());
        // Hidden from code first, so that the click on the pill has a panel to bring back.
        model.window()->setRecordingPanelHidden(true);
        click(qml, find(qml, u"recordingPill"_qs));
        QVERIFY(!model.window()->recordingPanelHidden());
        stop();

        startWith(u"recordMeeting"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->active(), 10000);
        QCOMPARE(model.session()->kind(), u"meeting"_qs);
        stop();
        // The main button now names the kind just recorded.
        QTRY_COMPARE(find(qml, u"startTitle"_qs)->property("text").toString(), u"Record meeting"_qs);

        startWith(u"recordOffline"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->active(), 10000);
        QCOMPARE(model.session()->kind(), u"meeting"_qs);
        // The kind is "meeting" here too; only liveOn() tells this entry from the previous one.
        QVERIFY(!model.session()->liveOn());
        stop();

        // Connected before the entry is triggered, and by signature string because the bar is
        // known here only as a QQuickItem.
        QSignalSpy imports(find(qml, u"bar"_qs), SIGNAL(importRequested()));
        startWith(u"importFile"_qs);
        QCOMPARE(imports.count(), 1);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(MainWindowFlowTest)
#include "MainWindowFlowTest.moc"
