/*
 * Checks the panel parts on two levels. The static functions of PanelKit are called directly for
 * texts, symbols and chip widths, and the QML items built on them are clicked in a real window.
 * That window plays the owner: its handlers turn each signal into a property which the test then
 * reads. The language store is shared by the whole process, so a test that needs a language
 * applies it first and cleanup puts Korean back.
 */
#include "support/app/QmlScene.h"
#include "views/kit/PanelKit.h"
#include "model/LangStore.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The window keeps the state and the parts only report. `expanded` flows down into the bar by a
// binding and changes only in the window's handler. `onPicked` records the mode without assigning
// it, so the picker stays on "summary" through the whole test.
const QByteArray panelScene = R"(
import QtQuick
import Ostrel

Window {
    id: win
    width: 480
    height: 160
    visible: true
    color: Look.bg
    property bool expanded: false
    property int closes: 0
    property int tabClicks: 0
    property var picks: []

    Column {
        width: parent.width
        PanelTopBar {
            objectName: "bar"
            width: parent.width
            expanded: win.expanded
            onClose: win.closes++
            onToggleSize: win.expanded = !expanded
            Chip { ChipText { text: "12:04" } }
        }
        Row {
            x: 16
            spacing: 18
            TabUnderline { objectName: "liveTab"; text: "Live"; selected: true }
            TabUnderline {
                objectName: "offTab"; text: "Off"; disabled: true
                onClicked: win.tabClicks++
            }
        }
        PillPicker {
            objectName: "picker"
            x: 16
            mode: "summary"
            onPicked: mode => win.picks.push(mode)
        }
    }
}
)";

} // namespace

// The panel building blocks: their texts, and that clicks reach their owners.
class PanelKitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and data row, even when a check has ended the test early, so
    // English never leaks into the next test.
    void cleanup() { LangStore::instance()->apply(QStringLiteral("ko")); }

    void texts()
    {
        // The texts are looked up at each call: the same sizeHelp(false) gives English here and
        // Korean after the second apply.
        LangStore::instance()->apply(QStringLiteral("en"));
        QCOMPARE(PanelKit::sizeHelp(false), QStringLiteral("Expand"));
        QCOMPARE(PanelKit::sizeHelp(true), QStringLiteral("Restore size"));
        QCOMPARE(PanelKit::closeHelp(), QStringLiteral("Close note"));
        QCOMPARE(PanelKit::modeTitle(QStringLiteral("script")), QStringLiteral("Transcript"));
        LangStore::instance()->apply(QStringLiteral("ko"));
        QCOMPARE(PanelKit::sizeHelp(false), QStringLiteral("넓게 보기"));
        QCOMPARE(PanelKit::modeTitle(QStringLiteral("summary")), QStringLiteral("요약"));
        // Only the difference counts, so the symbols can be replaced without touching this test.
        QVERIFY(PanelKit::sizeSymbol(false) != PanelKit::sizeSymbol(true));
    }

    // Chips of natural widths sharing a row (spacing 10, floor 56).
    void chipWidths_data()
    {
        QTest::addColumn<QList<qreal>>("natural");
        QTest::addColumn<qreal>("room");
        QTest::addColumn<QList<qreal>>("widths");
        // 60 + 120 + 80 and two gaps of 10 make 280, so the room is used up to the last unit and
        // nothing is cut.
        QTest::newRow("all fit") << QList<qreal>{60, 120, 80} << qreal(280) << QList<qreal>{60, 120, 80};
        QTest::newRow("exactly fit") << QList<qreal>{60, 120} << qreal(190) << QList<qreal>{60, 120};
        // 420 of room less 20 of spacing: 60 stays, the two long ones share 340.
        QTest::newRow("the long ones are cut alike")
            << QList<qreal>{60, 500, 300} << qreal(420) << QList<qreal>{60, 170, 170};
        // Three gaps leave 470. The chips of 60, 90 and 70 keep their 220, and the long one gets
        // the other 250.
        QTest::newRow("one long chip takes the rest")
            << QList<qreal>{60, 90, 900, 70} << qreal(500) << QList<qreal>{60, 90, 250, 70};
        // Two gaps leave 80, too little for three chips. The long ones stop at the floor of 56 and
        // the row overflows; the chip of 40 is below the floor already and is not widened to it.
        QTest::newRow("no room: the floor, short chips whole")
            << QList<qreal>{40, 300, 300} << qreal(100) << QList<qreal>{40, 56, 56};
        QTest::newRow("no chips") << QList<qreal>{} << qreal(100) << QList<qreal>{};
    }
    void chipWidths()
    {
        QFETCH(QList<qreal>, natural);
        QFETCH(qreal, room);
        QFETCH(QList<qreal>, widths);
        // Only the spacing is passed in. The floor of 56 belongs to PanelKit, so changing it there
        // means new numbers in the "no room" row.
        QCOMPARE(PanelKit::chipWidths(natural, room, 10), widths);
    }

    void clicksReachTheOwner()
    {
        // Created ahead of the scene and checked as the last step, so it spans the loading as well
        // as the clicks.
        QmlWarnings warnings;
        QmlScene qml(panelScene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickWindow *window = qml.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // The size button follows `expanded`, also when the owner changes it.
        QQuickItem *size = qml.find(QStringLiteral("sizeButton"));
        QCOMPARE(size->property("symbol").toString(), PanelKit::sizeSymbol(false));
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(size));
        QVERIFY(window->property("expanded").toBool());
        QCOMPARE(size->property("symbol").toString(), PanelKit::sizeSymbol(true));
        // Written on the window, not on the bar. If the bar assigned its own `expanded` on a
        // click, the binding would be gone and the help would stay at "Restore size".
        window->setProperty("expanded", false);
        QCOMPARE(size->property("help").toString(), PanelKit::sizeHelp(false));

        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(qml.find(QStringLiteral("closeButton"))));
        QCOMPARE(window->property("closes").toInt(), 1);

        // A disabled tab is only dimmed: its click still reaches the owner.
        QQuickItem *offTab = qml.find(QStringLiteral("offTab"));
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(offTab));
        // `disabled` is the tab's own property. Item's `enabled` would keep the mouse events away,
        // and the owner could not react to the click.
        QCOMPARE(window->property("tabClicks").toInt(), 1);
        auto underline = [](QQuickItem *tab) {
            return tab->findChild<QQuickItem *>(u"underline"_qs)->property("color").value<QColor>();
        };
        // An unselected tab keeps its underline item at a height of 2 and only makes it
        // transparent, so the checks read the colour and not the visibility.
        QCOMPARE(underline(offTab).alpha(), 0);
        QVERIFY(underline(qml.find(QStringLiteral("liveTab"))).alpha() > 0);
        QCOMPARE(offTab->findChild<QQuickItem *>(u"underline"_qs)->height(), 2.0);

        // The chosen pill reports its mode again; the other one its own.
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(qml.find(QStringLiteral("pill-summary"))));
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(qml.find(QStringLiteral("pill-script"))));
        QCOMPARE(window->property("picks").toStringList(), (QStringList{u"summary"_qs, u"script"_qs}));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(PanelKitTest)
#include "PanelKitTest.moc"
