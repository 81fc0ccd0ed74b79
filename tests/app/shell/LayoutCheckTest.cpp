/*
 * Each row holds a scrap of QML and the beginning of the fault it should cause, or an empty string
 * when it should cause none. The test wraps the scrap in a window of 300 by 200, shows it, and
 * hands the window to LayoutCheck::faults(). Many rows come in pairs with nearly the same
 * geometry, one broken and one sound, so they guard against false alarms as well as missed faults.
 */
#include "support/TestRegistry.h"
#include "support/app/LayoutCheck.h"
#include "support/app/QmlScene.h"

#include <QTest>

// The layout check on small windows, each with one thing a person would see as
// broken, or with the same thing done right.
class LayoutCheckTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void finds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("fault"); // how every fault found starts; empty for none
        // About 150 wide: more than the boxes below, less than the window.
        const QByteArray longText = "\"Too long for its box\"";

        QTest::newRow("text in its box") << QByteArray("Text { width: 200; text: \"Fits\" }") << QString();
        // The fault names the item as its type, a hash and its objectName. The next two rows use
        // the same width and text but elide or wrap it, which keeps the text inside its 60 pixels
        // and must not be reported.
        QTest::newRow("text wider than its box")
            << QByteArray("Text { objectName: \"t\"; width: 60; text: " + longText + " }")
            << u"text wider than its box: Text#t"_qs;
        QTest::newRow("elided") << QByteArray("Text { width: 60; elide: Text.ElideRight; text: " + longText + " }")
                                << QString();
        QTest::newRow("wrapped") << QByteArray("Text { width: 60; wrapMode: Text.Wrap; text: " + longText + " }")
                                 << QString();
        QTest::newRow("a box of no width still draws its text")
            << QByteArray("Text { width: -20; text: \"Cut\" }") << u"text wider than its box"_qs;
        // The box runs from 250 to 350, so its last 50 pixels lie beyond the window's width of
        // 300. The row after it has the same geometry with nothing to see, and stays silent.
        QTest::newRow("outside the window")
            << QByteArray("Rectangle { x: 250; width: 100; height: 20; color: \"red\" }") << u"outside the window"_qs;
        QTest::newRow("a transparent box draws nothing")
            << QByteArray("Rectangle { x: 250; width: 100; height: 20; color: \"transparent\" }") << QString();
        // The text is about 150 wide in a clipping box of 100, and a plain Item gives the user no
        // way to reach the rest.
        QTest::newRow("cut by a box that does not scroll")
            << QByteArray("Item { objectName: \"box\"; width: 100; height: 50; clip: true;"
                          " Text { text: " + longText + " } }")
            << u"cut by the edge of Item#box"_qs;
        // Content of 200 in a height of 40 is cut too, but downwards, where scrolling brings it
        // into view.
        QTest::newRow("cut along a scroll area's axis")
            << QByteArray("Flickable { width: 200; height: 40; contentHeight: 200; clip: true;"
                          " Column { Repeater { model: 8; Text { text: \"Row \" + index } } } }")
            << QString();
        // The same clipping across the scroll direction: the list moves up and down, so the right
        // end of a text of about 150 in a width of 100 can't be reached.
        QTest::newRow("cut across a list that scrolls down")
            << QByteArray("ListView { objectName: \"list\"; width: 100; height: 60; clip: true; model: 3;"
                          " delegate: Text { text: " + longText + " } }")
            << u"cut by the edge of ListView#list"_qs;
        // Joining undefined to a string gives "Due undefined" on screen. The object two rows below
        // turns into "[object Object]" in the same way.
        QTest::newRow("a value spelt out") << QByteArray("Text { text: \"Due \" + undefined }")
                                           << u"a value spelt out"_qs;
        QTest::newRow("NaN") << QByteArray("Text { text: \"NaN min\" }") << u"a value spelt out"_qs;
        QTest::newRow("an object") << QByteArray("Text { text: \"\" + ({}) }") << u"a value spelt out"_qs;
        QTest::newRow("a code") << QByteArray("Text { text: \"consent_required\" }") << u"a raw id"_qs;
        QTest::newRow("a uuid") << QByteArray("Text { text: \"Note 3f2b8c1e-9a4d-4c2e-8f61-0b7d5e2a9c14\" }")
                                << u"a raw id"_qs;
        // This id is in the list that finds() passes to the check. The row after it has a hyphen
        // as well but is ordinary language, so a hyphen alone must not count as an id.
        QTest::newRow("a known id") << QByteArray("Text { text: \"rec-econ-07\" }") << u"a raw id"_qs;
        QTest::newRow("words with a hyphen") << QByteArray("Text { text: \"follow-up\" }") << QString();
        QTest::newRow("a field scrolled to its end")
            << QByteArray("TextInput { width: 60; text: " + longText + " }") << u"field shows its text cut"_qs;
        // A loader with nothing loaded but a fixed size still takes 40 pixels of the column. The
        // fault gives the path through the parent, since the loader itself shows nothing to
        // recognise it by.
        QTest::newRow("an emptied loader keeps room")
            << QByteArray("Column { Loader { objectName: \"slot\"; width: 100; height: 40 } }")
            << u"an empty loader keeps room: Column/Loader#slot"_qs;
        // A header sits above the first row, here from -40 to 0 in content coordinates. Resting at
        // -10 shows just its last 10 pixels, while a list at its top rests at -40. The move is put
        // off with Qt.callLater so that it comes after the component has been completed. The line
        // breaks in the string end one QML binding before the next begins.
        QTest::newRow("a list resting inside its header")
            << QByteArray("ListView { id: list; width: 200; height: 100; clip: true; model: 20;"
                          " Component.onCompleted: Qt.callLater(() => list.contentY = -10)"
                          "\n header: Text { height: 40; text: \"Title\" }\n delegate: Text { text: \"Row\" } }")
            << u"a list rests inside its header"_qs;
        QTest::newRow("a list at its top")
            << QByteArray("ListView { width: 200; height: 100; clip: true; model: 20;"
                          "\n header: Text { height: 40; text: \"Title\" }\n delegate: Text { text: \"Row\" } }")
            << QString();
    }
    void finds()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, fault);
        QmlScene qml("import QtQuick\nWindow { width: 300; height: 200; visible: true\n" + body + "\n}\n");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        const QStringList found = LayoutCheck::faults(qml.window(), {u"rec-econ-07"_qs});
        if (fault.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
        } else {
            QVERIFY(!found.isEmpty());
            // Every fault has to match, not just the first, so a row also fails when its scrap
            // sets off a second kind of fault.
            for (const QString &f : found)
                QVERIFY2(f.startsWith(fault), qPrintable(f));
        }
    }
};

OSTREL_TEST(LayoutCheckTest)
#include "LayoutCheckTest.moc"
