/*
 * Drives three library controls, each in a small window of its own written inside its test. The
 * window holds the state a control is bound to, and its handlers record what the control asks for,
 * so a check follows the path from click or key through the signal to a window property. For the
 * search panel the test also supplies the result model and switches the searching state by hand.
 * English and the light look are set before every test and given back once at the end.
 */
#include "support/app/QmlScene.h"
#include "model/library/RecordingListModel.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/app/ItemFind.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// Searches below one item only. The rows of a list repeat the same names, so a search from the
// window could find the "owner" of the wrong row.
QQuickItem *child(QQuickItem *in, const QString &name)
{
    return itemNamed(in, name);
}

// A failed QVERIFY returns from this helper only. The test is marked as failed and no click is
// sent, but the caller runs on to its next line.
void click(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(item));
}

// Triggers a menu entry the way a click on it does.
void trigger(QObject *menuItem)
{
    QVERIFY(menuItem);
    // Calls the signal by name, so the entry needs no position on the screen. It does not look at
    // `enabled` either, which is why the blocked import is checked through that property and not
    // by triggering it.
    QMetaObject::invokeMethod(menuItem, "triggered");
}

// A search hit whose title and snippet time may be missing. Everything else is fixed, so the
// expected texts in searchPanel depend on these values.
Recording result(const QString &id, const std::optional<QString> &title, std::optional<qint64> snippetMs)
{
    Recording r;
    r.id = id;
    r.kind = u"meeting"_qs;
    r.title = title;
    r.snippet = u"the budget for next quarter"_qs;
    r.snippetMs = snippetMs;
    // 1,500,000 ms divided by 60,000 is 25, shown as "25 min" in the result row.
    r.durationMs = 1'500'000;
    return r;
}

} // namespace

// The split start button, the to-do row and the search panel, driven by
// mouse and keys in a real window.
class ControlViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so no test relies on what the one before it left behind. The reset
    // for other test classes is needed only once, after the last test.
    void init()
    {
        Look::instance()->forceDark(false);
        LangStore::instance()->apply(u"en"_qs);
    }
    void cleanupTestCase()
    {
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_qs);
    }

    // Each way to start asks for its kind; import is off while one runs.
    void startButtonMenu()
    {
        QmlWarnings warnings;
        // `asked` is replaced by a new array from concat for each request, with "/offline"
        // appended when that flag is set, so a single list shows kind, flag and order.
        QmlScene qml(R"(
import QtQuick
import Ostrel

Window {
    id: root
    width: 400
    height: 300
    visible: true
    property var asked: []
    property int imports: 0
    property bool importing: false
    StartButton {
        objectName: "start"
        x: 150
        y: 20
        lastKind: "meeting"
        importing: root.importing
        onRecord: (kind, offline) => root.asked = root.asked.concat([kind + (offline ? "/offline" : "")])
        onImportRequested: root.imports++
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QCOMPARE(itemNamed(qml.window()->contentItem(), u"startTitle"_qs)->property("text").toString(), u"Record meeting"_qs);
        // The main part starts at once with `lastKind`, without the menu; this gives the first
        // "meeting" in the list below.
        click(qml.window(), itemNamed(qml.window()->contentItem(), u"startMain"_qs));
        click(qml.window(), itemNamed(qml.window()->contentItem(), u"startArrow"_qs));
        // Looked up as a QObject from the window, not with itemNamed, because a popup menu is not
        // an item in the window's visual tree.
        QObject *menu = qml.window()->findChild<QObject *>(u"startMenu"_qs);
        // Opening may take some time, so this polls and does not read the state once.
        QTRY_VERIFY(menu->property("opened").toBool());
        // The check mark stands before the kind that was used last, here "meeting" from
        // `lastKind`.
        QCOMPARE(qml.window()->findChild<QObject *>(u"recordMeeting"_qs)->property("text").toString(),
                 u"\u2713 Record meeting"_qs);
        trigger(qml.window()->findChild<QObject *>(u"recordLecture"_qs));
        trigger(qml.window()->findChild<QObject *>(u"recordMeeting"_qs));
        trigger(qml.window()->findChild<QObject *>(u"recordOffline"_qs));
        trigger(qml.window()->findChild<QObject *>(u"importFile"_qs));
        // Four requests: the main button, lecture, meeting and offline. The offline entry asks for
        // a meeting with the flag set and is not a kind of its own; the import is missing here
        // because it has its own signal.
        QCOMPARE(qml.window()->property("asked").toStringList(),
                 QStringList({u"meeting"_qs, u"lecture"_qs, u"meeting"_qs, u"meeting/offline"_qs}));
        QCOMPARE(qml.window()->property("imports").toInt(), 1);

        qml.window()->setProperty("importing", true);
        QObject *importEntry = qml.window()->findChild<QObject *>(u"importFile"_qs);
        QVERIFY(!importEntry->property("enabled").toBool());
        // A running import blocks only another import; recording stays possible meanwhile.
        QVERIFY(qml.window()->findChild<QObject *>(u"recordOffline"_qs)->property("enabled").toBool());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void todoRow()
    {
        QmlWarnings warnings;
        // Every look and text arrives as a role of the model, so the row decides nothing about
        // status, wording or dates. The two entries differ in each flag: t1 is struck and cannot
        // be toggled, t2 is the reverse and needs its owner checked.
        QmlScene qml(R"(
import QtQuick
import Ostrel

Window {
    id: root
    width: 600
    height: 300
    visible: true
    property string toggled
    property string opened
    Column {
        width: parent.width
        Repeater {
            // The rows as the to-do model gives them, its looks and texts included.
            model: ListModel {
                ListElement { todoId: "t1"; recordingId: "r1"; text: "Send slides"; ownerNeedsReview: false;
                              statusSymbol: "minus.circle"; statusAccent: false; canToggle: false; struck: true;
                              ownerText: "Owner TBD"; dueText: "Due next week"; reviewText: "Check owner";
                              recordingButton: "Open recording" }
                ListElement { todoId: "t2"; recordingId: "r2"; text: "Book room"; ownerNeedsReview: true;
                              statusSymbol: "circle"; statusAccent: false; canToggle: true; struck: false;
                              ownerText: "Owner Kim"; dueText: "Due TBD"; reviewText: "Check owner";
                              recordingButton: "Standup" }
            }
            TodoRow {
                objectName: "row-" + todoId
                width: parent.width
                onToggled: id => root.toggled = id
                onOpenRecording: id => root.opened = id
            }
        }
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QQuickItem *dropped = itemNamed(qml.window()->contentItem(), u"row-t1"_qs);
        QQuickItem *open = itemNamed(qml.window()->contentItem(), u"row-t2"_qs);
        QVERIFY(dropped && open);
        QCOMPARE(child(dropped, u"owner"_qs)->property("text").toString(), u"Owner TBD"_qs);
        QCOMPARE(child(dropped, u"due"_qs)->property("text").toString(), u"Due next week"_qs);
        QVERIFY(child(dropped, u"todoText"_qs)->property("font").value<QFont>().strikeOut());
        QVERIFY(!child(open, u"todoText"_qs)->property("font").value<QFont>().strikeOut());
        // Both entries carry the same `reviewText`, so what hides it here is `ownerNeedsReview`
        // and not an empty text.
        QVERIFY(!child(dropped, u"checkOwner"_qs)->isVisible());
        QVERIFY(child(open, u"checkOwner"_qs)->isVisible());
        QCOMPARE(child(open, u"owner"_qs)->property("text").toString(), u"Owner Kim"_qs);

        // A dropped to-do cannot be ticked, but its recording still opens.
        click(qml.window(), child(dropped, u"statusButton"_qs));
        // Still the initial empty string, so the click on the status button sent no `toggled`
        // signal at all.
        QCOMPARE(qml.window()->property("toggled").toString(), QString());
        QCOMPARE(child(dropped, u"openRecording"_qs)->property("text").toString(), u"Open recording"_qs);
        click(qml.window(), child(dropped, u"openRecording"_qs));
        // Opening reports the recording's id, while ticking reports the id of the to-do. The
        // different prefixes, r and t, would show a mix-up.
        QCOMPARE(qml.window()->property("opened").toString(), u"r1"_qs);
        click(qml.window(), child(open, u"statusButton"_qs));
        QCOMPARE(qml.window()->property("toggled").toString(), u"t2"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The body follows the field's text and the search state; Return opens
    // the first result, nothing without results.
    void searchPanel()
    {
        QmlWarnings warnings;
        // Declared before the scene on purpose: locals are destroyed in reverse order, so the
        // model outlives the window that points to it.
        RecordingListModel results(false);
        QmlScene qml(R"(
import QtQuick
import Ostrel

Window {
    id: root
    width: 620
    height: 460
    visible: true
    color: Look.bg
    property var results: null
    property bool searching: false
    property string text
    property string opened
    SearchPanel {
        objectName: "panel"
        anchors.fill: parent
        text: root.text
        results: root.results
        searching: root.searching
        onEdited: t => root.text = t
        onOpened: id => root.opened = id
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        // Handed over after loading, so the panel also has to cope with `results` being null at
        // first. The cast to QObject pointer stores it in a form that a QML `var` property can
        // use.
        qml.window()->setProperty("results", QVariant::fromValue<QObject *>(&results));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        auto *body = itemNamed(qml.window()->contentItem(), u"bodyText"_qs);
        QCOMPARE(body->property("text").toString(), u"Type something to search."_qs);

        QQuickItem *field = itemNamed(qml.window()->contentItem(), u"searchField"_qs);
        // Key events go to the item with the active focus, and the typing and both Return presses
        // below depend on it.
        field->forceActiveFocus();
        QmlScene::type(qml.window(), u"plan"_qs);
        // The panel does not own the text. It travels from the field through `edited` to the
        // window and comes back by the binding.
        QCOMPARE(qml.window()->property("text").toString(), u"plan"_qs);
        // There is text, no search is running and the model is empty; only these three together
        // give this message.
        QCOMPARE(body->property("text").toString(), u"No recordings found."_qs);
        QTest::keyClick(qml.window(), Qt::Key_Return);
        QCOMPARE(qml.window()->property("opened").toString(), QString());

        qml.window()->setProperty("searching", true);
        // While searching, the busy sign replaces the message, so "No recordings found." is not
        // shown before the answer is in.
        QVERIFY(!body->isVisible());
        QVERIFY(itemNamed(qml.window()->contentItem(), u"searchBusy"_qs)->isVisible());
        // The first hit has no title and a time, the second a title and no time. 3,725,000 ms are
        // 3725 s, so 1:02:05.
        results.setRecordings({result(u"r1"_qs, std::nullopt, 3'725'000), result(u"r2"_qs, u"Budget"_qs, {})});
        qml.window()->setProperty("searching", false);
        auto *list = itemNamed(qml.window()->contentItem(), u"resultList"_qs);
        // The delegates are made by the view after the model changes, so the count is awaited
        // before the first row is fetched.
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QQuickItem *first = delegateAt(list, 0);
        QVERIFY(first);
        // Without a title the row falls back to a text made from the kind, which is "meeting" for
        // these hits.
        QCOMPARE(child(first, u"title"_qs)->property("text").toString(), u"Untitled meeting"_qs);
        QCOMPARE(child(first, u"meta"_qs)->property("text").toString(), u"25 min"_qs);
        // The time of the hit comes before the snippet, separated by two spaces.
        QCOMPARE(child(first, u"snippet"_qs)->property("text").toString(), u"1:02:05  the budget for next quarter"_qs);
        // The focus never left the search field, so the same key that did nothing without results
        // now opens the first one.
        QTest::keyClick(qml.window(), Qt::Key_Return);
        QCOMPARE(qml.window()->property("opened").toString(), u"r1"_qs);

        // Spaces only: back to the prompt.
        qml.window()->setProperty("text", u"   "_qs);
        // The model still holds two hits, so the check for blank text has to come before the look
        // at the results.
        QCOMPARE(body->property("text").toString(), u"Type something to search."_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

// Q_OBJECT in a .cpp file needs its moc output included in that same file, after the complete
// class.
OSTREL_TEST(ControlViewsTest)
#include "ControlViewsTest.moc"
