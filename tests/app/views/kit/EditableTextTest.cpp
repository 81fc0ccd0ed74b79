/*
 * Builds small QML windows around EditableText elements that share one InlineEdits, and checks
 * when an edit opens, saves or is dropped. The shared key names the element being edited, and an
 * empty key means none. A table of steps replays clicks and keys and compares the emitted saves
 * and the final key; separate tests set the key from C++, have it set while the scene loads, and
 * remove an element in the middle of an edit. Loading must succeed before items are looked up, and
 * the window must be exposed before keys are sent.
 */
#include "support/app/QmlScene.h"
#include "model/note/InlineEdits.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Gives the QML source with the first element's text and the initially open key filled in. Without
// openKey the key is an empty string, so no edit is open at the start.
QByteArray scene(const QString &firstText, const QString &openKey = {})
{
    QByteArray qml = R"(
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

Window {
    width: 420
    height: 260
    visible: true
    color: Look.bg

    InlineEdits { id: theEdits; objectName: "edits"; key: OPEN }
    EndsInlineEdit { objectName: "background"; anchors.fill: parent; z: -1; edits: theEdits }

    Column {
        x: 20
        y: 20
        width: 300
        spacing: 16
        EditableText {
            objectName: "first"; width: parent.width; edits: theEdits; editKey: "seg:1"
            text: FIRST; placeholder: "Nothing yet"
        }
        EditableText {
            objectName: "second"; width: parent.width; edits: theEdits; editKey: "seg:2"
            text: "Second"
        }
        TextField { objectName: "elsewhere"; width: 200 }
    }
}
)";
    QString literal = firstText;
    // A raw line break may not stand inside a quoted QML string, so it becomes the two characters
    // \n, which QML reads back as a break. Quotes and backslashes are not escaped, so texts given
    // here must not contain them.
    literal.replace(QLatin1String("\n"), QLatin1String("\\n"));
    // The replacement is case-sensitive and hits each occurrence, so the capital words FIRST and
    // OPEN may stand in the template only where a value belongs. The element name "first" is left
    // alone.
    qml.replace("FIRST", ("\"" + literal + "\"").toUtf8());
    qml.replace("OPEN", ("\"" + openKey + "\"").toUtf8());
    return qml;
}

// Searches below the given element only: both elements have a child called inlineField, so a
// search from the window could return the wrong one. Null if there is none.
QQuickItem *fieldOf(QQuickItem *editable)
{
    return editable->findChild<QQuickItem *>(QStringLiteral("inlineField"));
}

} // namespace

// The in-place editor as the user drives it: mouse clicks and keys on the
// real QML component, offscreen, with every QML warning failing the test.
class EditableTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysAndClicks_data()
    {
        // text fills the first element, steps are replayed in order, saves lists the expected save
        // signals, and key is the edit left open at the end.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("saves");
        QTest::addColumn<QString>("key");
        const QString first = QStringLiteral("First");
        const QStringList none;
        // Steps: click (the first text), type:X, return, shift-return, esc,
        // background, second, elsewhere (a click into another field).
        QTest::newRow("Return without typing") << first << QStringList{"click", "return"} << none << "";
        QTest::newRow("typed at the end, then Return")
            << first << QStringList{"click", "type: more", "return"} << QStringList{"First more"} << "";
        QTest::newRow("typed, then Esc") << first << QStringList{"click", "type:xyz", "esc"} << none << "";
        // Esc saves nothing. The blanks matter because comparing a trimmed draft with " First "
        // would see a change that the user never made.
        QTest::newRow("Esc on a text with blanks at its edges") << " First " << QStringList{"click", "esc"} << none
                                                                << "";
        // Leaving by a click does save changes, but here nothing was typed, so the trailing line
        // break alone must not cause a save.
        QTest::newRow("plain click away from a text with blanks at its edges")
            << "First\n" << QStringList{"click", "background"} << none << "";
        QTest::newRow("typed, then a click on the background")
            << first << QStringList{"click", "type:!", "background"} << QStringList{"First!"} << "";
        // Return alone ends the edit, while Shift+Return puts a break into the draft, so the
        // single save is "First", a break and "x".
        QTest::newRow("Shift+Return breaks the line")
            << first << QStringList{"click", "shift-return", "type:x", "return"} << QStringList{"First\nx"} << "";
        // One click does two things: it saves the first draft and opens the second element, so the
        // key ends as seg:2 instead of empty.
        QTest::newRow("typed, then the second text clicked")
            << first << QStringList{"click", "type:!", "second"} << QStringList{"First!"} << "seg:2";
        QTest::newRow("typed, then focus moved elsewhere")
            << first << QStringList{"click", "type:!", "elsewhere"} << QStringList{"First!"} << "";
        QTest::newRow("empty text opens an empty field") << "" << QStringList{"click", "type:New", "return"}
                                                         << QStringList{"New"} << "";
    }

    void keysAndClicks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, saves);
        QFETCH(QString, key);

        QmlWarnings warnings;
        QmlScene qml(scene(text));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickWindow *window = qml.window();
        // Keys and focus need an exposed window, so no step runs before this.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *edits = qml.find<InlineEdits>(QStringLiteral("edits"));
        QQuickItem *first = qml.find(QStringLiteral("first"));
        QQuickItem *second = qml.find(QStringLiteral("second"));
        QVERIFY(edits && first && second);
        // The string form of the signal is needed because save belongs to the QML component and
        // has no C++ member to point to.
        QSignalSpy saved(first, SIGNAL(save(QString)));

        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("click")) {
                QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(first));
                // Typing may start only once the field has the focus, otherwise the next step's
                // keys would go elsewhere.
                QTRY_VERIFY(fieldOf(first)->hasActiveFocus());
            } else if (step.startsWith(QLatin1String("type:"))) {
                // Skips the five characters of "type:" and keeps the rest as it is: "type: more"
                // types " more" with its space, which turns First into "First more".
                QmlScene::type(window, step.mid(5));
            } else if (step == QLatin1String("return")) {
                QTest::keyClick(window, Qt::Key_Return);
            } else if (step == QLatin1String("shift-return")) {
                QTest::keyClick(window, Qt::Key_Return, Qt::ShiftModifier);
            } else if (step == QLatin1String("esc")) {
                QTest::keyClick(window, Qt::Key_Escape);
            } else if (step == QLatin1String("background")) {
                // The column ends at x 320, so x 400 lies to its right, inside the 420 by 260
                // window, and hits only the background item.
                QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(400, 240));
            } else if (step == QLatin1String("second")) {
                QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(second));
            } else if (step == QLatin1String("elsewhere")) {
                QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(qml.find(QStringLiteral("elsewhere"))));
                // The edit may end a little after the click returns, so wait for it before the
                // saves are read.
                QTRY_VERIFY_WITH_TIMEOUT(!first->property("editing").toBool(), 2000);
            }
        }
        QStringList got;
        for (const QList<QVariant> &args : std::as_const(saved))
            got << args.at(0).toString();
        // Comparing whole lists also catches a draft that is saved twice, or a save where none is
        // expected.
        QCOMPARE(got, saves);
        QCOMPARE(edits->key(), key);
        // A field is visible exactly when its element's key is the open one, so with an empty key
        // both must be hidden.
        QCOMPARE(fieldOf(first)->isVisible(), key == QLatin1String("seg:1"));
        QCOMPARE(fieldOf(second)->isVisible(), key == QLatin1String("seg:2"));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Setting the key from outside opens the element with its text in the field.
    void keySetFromOutsideOpens()
    {
        QmlWarnings warnings;
        QmlScene qml(scene(QStringLiteral("First")));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        auto *edits = qml.find<InlineEdits>(QStringLiteral("edits"));
        QQuickItem *field = fieldOf(qml.find(QStringLiteral("second")));
        edits->setKey(QStringLiteral("seg:2"));
        // Checked without waiting: setting the key must open the field at once. Only the focus is
        // allowed to come later.
        QVERIFY(field->isVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("Second"));
        QTRY_VERIFY(field->hasActiveFocus());
        // The cursor stands after the last of the six letters of "Second", so typing continues the
        // text.
        QCOMPARE(field->property("cursorPosition").toInt(), 6);
        qml.shoot(QStringLiteral("editable-open"));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // A key set before the element is made opens it once made, with its text.
    void openBeforeMade()
    {
        QmlWarnings warnings;
        QmlScene qml(scene(QStringLiteral("First"), QStringLiteral("seg:2")));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickItem *field = fieldOf(qml.find(QStringLiteral("second")));
        // Checked before the window is exposed: the field must be open as soon as the scene is
        // made, without a change of key to trigger it.
        QVERIFY(field->isVisible());
        QCOMPARE(field->property("text").toString(), QStringLiteral("Second"));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // An open element that goes away saves its draft and leaves no edit open.
    void destroyedWhileOpenSaves()
    {
        QmlWarnings warnings;
        // The saves are collected in a property of the window, which outlives the element that the
        // Loader removes.
        QmlScene qml(R"(
import QtQuick
import Ostrel

Window {
    width: 300
    height: 100
    visible: true
    property var saved: []
    InlineEdits { id: theEdits; objectName: "edits" }
    Loader {
        objectName: "loader"
        width: 280
        sourceComponent: EditableText {
            edits: theEdits
            editKey: "item:7"
            text: "Old"
            onSave: value => saved.push(value)
        }
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        auto *edits = qml.find<InlineEdits>(QStringLiteral("edits"));
        QQuickItem *loader = qml.find(QStringLiteral("loader"));
        edits->setKey(QStringLiteral("item:7"));
        // The element is the Loader's item, so it is taken from there before the field is looked
        // up in it.
        QQuickItem *field = fieldOf(loader->property("item").value<QQuickItem *>());
        QTRY_VERIFY(field->hasActiveFocus());
        QmlScene::type(qml.window(), QStringLiteral(" new"));
        // Switching the Loader off drops the element. The checks below do not wait, so the draft
        // has to be saved and the key cleared by the time this call returns.
        loader->setProperty("active", false);
        // "Old" plus the typed " new" gives one save of "Old new".
        QCOMPARE(qml.window()->property("saved").toStringList(), QStringList{QStringLiteral("Old new")});
        QCOMPARE(edits->key(), QString());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(EditableTextTest)
#include "EditableTextTest.moc"
