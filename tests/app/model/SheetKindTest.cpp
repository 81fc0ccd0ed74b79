/*
 * Tests the SheetKind functions for identity, size and key actions as tables, then a SheetHost in
 * a real window with key events. The window owns the state: it hands the host a kind, an identity
 * and a content component, and the host only reports a dismissal. The sheet closes because the
 * window answers by setting the kind to None. The identity decides whether the content on show is
 * kept or built again.
 */
#include "support/app/QmlScene.h"
#include "model/LangStore.h"
#include "model/SheetKind.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// A host in a window, with two contents: a form with a one-line and a
// multi-line field whose primary action needs a name, and a plain page. The
// window counts primaries and dismissals and clears the sheet when dismissed.
const QByteArray hostScene = R"(
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

Window {
    id: win
    width: 1000
    height: 700
    visible: true
    property int kind: SheetKind.EditItem
    property string sheetId: SheetKind.id(kind, "a1")
    property int primaries: 0
    property int dismissals: 0
    property bool plain: false

    Component {
        id: form
        SheetPage {
            objectName: "form"
            implicitHeight: column.implicitHeight + 44
            primaryEnabled: name.text.length > 0
            onPrimaryRequested: win.primaries++
            Column {
                id: column
                x: 22
                y: 22
                spacing: 12
                TextField { id: name; objectName: "name"; focus: true; width: 300 }
                TextArea { objectName: "notes"; width: 300; height: 80 }
            }
        }
    }
    Component {
        id: page
        SheetPage { objectName: "page"; implicitHeight: 120 }
    }

    SheetHost {
        objectName: "host"
        kind: win.kind
        sheetId: win.sheetId
        content: win.plain ? page : form
        onDismissed: {
            win.dismissals++
            win.kind = SheetKind.None
        }
    }
}
)";

} // namespace

// The sheet kinds' rules as tables, and the host driven by keys, offscreen,
// failing on any QML warning.
class SheetKindTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // hostContent leaves the shared store in English; putting Korean back here also covers a case
    // that stops at a failed check.
    void cleanup() { LangStore::instance()->apply(QStringLiteral("ko")); }

    void ids_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariant>("payload");
        QTest::addColumn<QString>("id");
        QTest::newRow("item") << int(SheetKind::EditItem) << QVariant(u"d7"_qs) << "item-d7";
        QTest::newRow("segment") << int(SheetKind::EditSegment) << QVariant(12) << "seg-12";
        // A number from JavaScript can arrive as a double. 12.0 has to give the same "seg-12" as
        // the integer 12, or one segment would count as two different sheets.
        QTest::newRow("segment number from QML") << int(SheetKind::EditSegment) << QVariant(12.0) << "seg-12";
        // The prefix keeps two sheets on one segment apart: "spk-12" differs from "seg-12", so
        // going from one to the other counts as a new identity.
        QTest::newRow("speaker of the same segment") << int(SheetKind::RenameSpeaker) << QVariant(12) << "spk-12";
        QTest::newRow("regenerate") << int(SheetKind::Regenerate) << QVariant(u"meeting"_qs) << "regen-meeting";
        QTest::newRow("replace") << int(SheetKind::Replace) << QVariant() << "replace";
        QTest::newRow("templates") << int(SheetKind::Templates) << QVariant() << "templates";
        QTest::newRow("shortcuts") << int(SheetKind::Shortcuts) << QVariant() << "shortcuts";
        // Kinds without a subject ignore the payload: "x" does not show up in the id.
        QTest::newRow("new folder") << int(SheetKind::NewFolder) << QVariant(u"x"_qs) << "folder";
        QTest::newRow("vocabulary") << int(SheetKind::Vocabulary) << QVariant() << "vocabulary";
        QTest::newRow("names") << int(SheetKind::Names) << QVariant() << "names";
        QTest::newRow("context") << int(SheetKind::Context) << QVariant() << "context";
        QTest::newRow("none") << int(SheetKind::None) << QVariant(u"x"_qs) << "";
        // Kinds travel as plain ints, so a value outside the known ones can be passed; it gets an
        // empty id, as None does.
        QTest::newRow("out of range") << int(SheetKind::count) << QVariant() << "";
    }

    void ids()
    {
        QFETCH(int, kind);
        QFETCH(QVariant, payload);
        QFETCH(QString, id);
        QCOMPARE(SheetKind::id(kind, payload), id);
    }

    void sizes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        // A height of 0 stands for a height that the kind does not fix; in this table only the
        // template manager has one of its own.
        QTest::newRow("item") << int(SheetKind::EditItem) << 520 << 0;
        QTest::newRow("speaker") << int(SheetKind::RenameSpeaker) << 440 << 0;
        QTest::newRow("templates, fixed both ways") << int(SheetKind::Templates) << 860 << 580;
        QTest::newRow("new folder") << int(SheetKind::NewFolder) << 380 << 0;
        QTest::newRow("names") << int(SheetKind::Names) << 620 << 0;
        QTest::newRow("context") << int(SheetKind::Context) << 460 << 0;
        QTest::newRow("none") << int(SheetKind::None) << 0 << 0;
    }

    void sizes()
    {
        QFETCH(int, kind);
        QFETCH(int, width);
        QFETCH(int, height);
        QCOMPARE(SheetKind::width(kind), width);
        QCOMPARE(SheetKind::height(kind), height);
    }

    void keys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("primaryEnabled");
        QTest::addColumn<bool>("multiLine");
        QTest::addColumn<int>("onReturn");
        QTest::newRow("primary") << int(SheetKind::Replace) << true << false << int(SheetKind::Primary);
        // A disabled primary passes the key on and does not close the sheet, so Return on an
        // incomplete form loses nothing.
        QTest::newRow("disabled primary") << int(SheetKind::Replace) << false << false << int(SheetKind::Pass);
        // The primary is enabled here, so the row shows that the multi-line field outranks it.
        QTest::newRow("multi-line field keeps Return") << int(SheetKind::Context) << true << true
                                                        << int(SheetKind::Pass);
        // The same flags as the disabled primary above, yet the result is Close: here the kind
        // decides, not the flags.
        QTest::newRow("shortcuts close") << int(SheetKind::Shortcuts) << false << false << int(SheetKind::Close);
        QTest::newRow("no sheet") << int(SheetKind::None) << true << false << int(SheetKind::Pass);
    }

    void keys()
    {
        QFETCH(int, kind);
        QFETCH(bool, primaryEnabled);
        QFETCH(bool, multiLine);
        QFETCH(int, onReturn);
        QCOMPARE(SheetKind::returnAction(kind, primaryEnabled, multiLine), onReturn);
        // Escape depends on the kind alone, so its expected value is worked out here and needs no
        // column; neither a disabled primary nor a multi-line field holds it back.
        QCOMPARE(SheetKind::escapeAction(kind), kind == SheetKind::None ? int(SheetKind::Pass) : int(SheetKind::Close));
    }

    // Return runs the primary only while it is enabled and never from the
    // multi-line field; Esc dismisses, and the owner's clearing closes it.
    void hostKeys()
    {
        QmlWarnings warnings;
        QmlScene qml(hostScene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickWindow *window = qml.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject *host = qml.find<QObject>(u"host"_qs);
        QTRY_VERIFY(host->property("opened").toBool());
        // The form is an EditItem sheet, so this is the 520 from the sizes table, now seen on the
        // real item.
        QCOMPARE(host->property("width").toReal(), 520.0);
        QQuickItem *name = qml.find(u"name"_qs);
        // Needed before any key is sent: without focus in the field, the next check would find 0
        // primaries merely because Return went elsewhere.
        QTRY_VERIFY(name->hasActiveFocus());

        // The name is still empty, so primaryEnabled is false and the count stays at 0.
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(window->property("primaries").toInt(), 0);
        // Three letters make name.text.length 3, which enables the primary through its binding;
        // the next Return counts once.
        QmlScene::type(window, u"Kim"_qs);
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(window->property("primaries").toInt(), 1);

        QQuickItem *notes = qml.find(u"notes"_qs);
        // The name still holds "Kim", so the primary remains enabled and only the focused field
        // can be what stops Return.
        notes->forceActiveFocus();
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(window->property("primaries").toInt(), 1);
        // The line break proves that the key reached the text area and was not just swallowed.
        QCOMPARE(notes->property("text").toString(), u"\n"_qs);

        // Pressed while the multi-line field has focus, which keeps Return for itself but not
        // Escape.
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(window->property("dismissals").toInt(), 1);
        QTRY_VERIFY(!host->property("visible").toBool());
        // The content is gone once the sheet has closed, not merely hidden, so the next opening
        // cannot show old input.
        QVERIFY(!qml.find(u"form"_qs));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Another identity builds the content afresh; the same identity and a
    // language change keep it and what was typed; the shortcuts list closes on Return and the template
    // manager has its fixed size.
    void hostContent()
    {
        QmlWarnings warnings;
        QmlScene qml(hostScene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickWindow *window = qml.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QObject *host = qml.find<QObject>(u"host"_qs);
        // The field may not exist yet on the first tries, so the pointer is tested before its
        // focus is read.
        QTRY_VERIFY(qml.find(u"name"_qs) && qml.find(u"name"_qs)->hasActiveFocus());
        QmlScene::type(window, u"abc"_qs);

        // Equal to what SheetKind.id(EditItem, "a1") already gave, so the typed "abc" must
        // survive.
        window->setProperty("sheetId", u"item-a1"_qs); // the same identity again
        QCOMPARE(qml.find(u"name"_qs)->property("text").toString(), u"abc"_qs);
        // Kind and component stay the same and only the subject changes, from a1 to b2. That alone
        // must give an empty field, or a draft for one item would turn up in another.
        window->setProperty("sheetId", u"item-b2"_qs);
        QTRY_COMPARE(qml.find(u"name"_qs)->property("text").toString(), QString());

        // A language change re-labels it and keeps what was typed.
        QTRY_VERIFY(qml.find(u"name"_qs)->hasActiveFocus());
        QmlScene::type(window, u"x"_qs);
        // Kept to compare objects: the same pointer after the switch shows that the field itself
        // survived, not just that its text was carried over.
        QObject *field = qml.find(u"name"_qs);
        LangStore::instance()->apply(QStringLiteral("en"));
        // Gives a rebuild that is queued on the event loop time to happen; without the pause the
        // checks could pass before it.
        QTest::qWait(50);
        QCOMPARE(qml.find(u"name"_qs), field);
        QCOMPARE(field->property("text").toString(), u"x"_qs);

        window->setProperty("plain", true);
        window->setProperty("kind", int(SheetKind::Shortcuts));
        window->setProperty("sheetId", SheetKind::id(SheetKind::Shortcuts));
        QTRY_VERIFY(qml.find(u"page"_qs));
        // Return is sent to the focused item, so the page must hold focus before the key is
        // pressed.
        QTRY_VERIFY(qml.find(u"page"_qs)->hasActiveFocus());
        QTest::keyClick(window, Qt::Key_Return);
        // This scene is new and nothing was dismissed in it before, so the first Return on the
        // shortcuts brings the count to 1.
        QCOMPARE(window->property("dismissals").toInt(), 1);
        QTRY_VERIFY(!host->property("visible").toBool());

        // The dismissal left the kind at None; setting a new one opens the same host again.
        window->setProperty("kind", int(SheetKind::Templates));
        window->setProperty("sheetId", SheetKind::id(SheetKind::Templates));
        QTRY_VERIFY(host->property("opened").toBool());
        QCOMPARE(host->property("width").toReal(), 860.0);
        // The plain page asks for an implicit height of 120, but the fixed 580 of this kind wins.
        QCOMPARE(host->property("height").toReal(), 580.0);
        qml.shoot(u"sheet-host"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(SheetKindTest)
#include "SheetKindTest.moc"
