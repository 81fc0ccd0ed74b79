/*
 * Drives the sheet pages with synthetic mouse and key input and checks what they hand out. Apart
 * from the router test, each builds its scene with sceneFor, acts on items found by object name,
 * and reads the outcome from the window's `calls` list and `kind` property. The router test works
 * the other way round: it changes the shared model's sheet state and watches the QML follow. One
 * model rig serves the whole class, while look and language are process-wide and are put back
 * after each test.
 */
#include "support/app/ModelRig.h"
#include "support/app/QmlScene.h"
#include "support/app/ItemFind.h"

#include "model/LangStore.h"
#include "model/SheetKind.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QQuickItem>
#include <QStandardItemModel>
#include <QTest>

namespace {

// One sheet in the real host: `page` is its QML (a SheetPage), `kind` its
// SheetKind. The window records what the page asks for in `calls` and closes
// the sheet when the host is dismissed.
QByteArray sceneFor(SheetKind::Kind kind, const QByteArray &page)
{
    // The QML is joined from pieces, so `page` lands inside the window's scope and its handlers
    // can call win.record directly. record assigns a new array from concat, because changing a var
    // property's array in place raises no change signal. The kind goes in as its plain number and
    // drives both the host's kind and its sheetId.
    return R"(
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

Window {
    id: win
    width: 900
    height: 760
    visible: true
    color: Look.bg
    property int kind: )" + QByteArray::number(int(kind)) + R"(
    property var calls: []
    property var names: null
    function record(what) { win.calls = win.calls.concat([what]) }

    SheetHost {
        objectName: "host"
        kind: win.kind
        sheetId: SheetKind.id(win.kind, "p1")
        content: Component { )" + page + R"( }
        onDismissed: win.kind = SheetKind.None
    }
}
)";
}

} // namespace

// The general sheets in the host: what enables their primary button, what they
// hand on, and that Esc and Cancel change nothing. Rendered in every look.
class SheetViewsTest : public QObject
{
    Q_OBJECT

    static QStringList calls(const QmlScene &qml)
    {
        // A snapshot: record replaces the list, so read it again after every action.
        return qml.window()->property("calls").toStringList();
    }
    static void click(const QmlScene &qml, const QString &name)
    {
        // Does not wait, so the item must already be shown and laid out; callers poll for it
        // first. The press goes to the window at the item's centre, so an item covering that point
        // would get it instead. A failed check here returns only from this helper, and the calling
        // test runs on, already marked as failed.
        QQuickItem *item = findItem(qml.window(), name);
        QVERIFY2(item && item->isVisible(), qPrintable(name));
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, QmlScene::centre(item));
    }
    // Fits only scenes from sceneFor: it reads the window's own `kind`, which the dismissed
    // handler sets to None, and not the model's sheet state.
    static bool open(const QmlScene &qml) { return qml.window()->property("kind").toInt() != SheetKind::None; }

    // The sheets that read the model's window state see an idle model.
    std::unique_ptr<ModelRig> rig;

private Q_SLOTS:
    void initTestCase()
    {
        // Set before the first scene loads, so that pages reading the model find this one.
        rig = std::make_unique<ModelRig>();
        AppModel::setQmlInstance(&rig->ready());
    }
    void cleanupTestCase()
    {
        // The QML pointer is cleared before the rig goes, so it never refers to a destroyed model.
        AppModel::setQmlInstance(nullptr);
        rig.reset();
    }

    void cleanup()
    {
        // Qt Test runs this after every test function and every data row, failed ones included, so
        // a test can switch language or look without restoring it.
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_qs);
    }

    // Replace: the same text on both sides is no replacement; Return sends it.
    void replace()
    {
        // Stands before the scene so that loading the page falls within its span; the other tests
        // keep the same order.
        QmlWarnings warnings;
        LangStore::instance()->apply(u"en"_qs);
        QmlScene qml(sceneFor(SheetKind::Replace, R"(ReplaceSheet {
            onReplaceAll: (find, replacement) => win.record(find + "=>" + replacement) })"));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        // The text that follows is typed without a click, so the find field must hold the focus by
        // itself. The lookup is repeated because it yields null until the page is built.
        QTRY_VERIFY(findItem(qml.window(), u"replaceFind"_qs) && findItem(qml.window(), u"replaceFind"_qs)->hasActiveFocus());
        QmlScene::type(qml.window(), u"kim"_qs);
        click(qml, u"replaceWith"_qs);
        QmlScene::type(qml.window(), u"kim"_qs);
        // With "kim" on both sides the button is off, and Return must not get round that.
        QVERIFY(!findItem(qml.window(), u"sheetPrimary"_qs)->isEnabled());
        QTest::keyClick(qml.window(), Qt::Key_Return);
        QVERIFY(calls(qml).isEmpty());
        // The focus is still in the second field, so "a" makes it "kima" and the two sides differ.
        QmlScene::type(qml.window(), u"a"_qs);
        QTest::keyClick(qml.window(), Qt::Key_Return);
        QCOMPARE(calls(qml), QStringList{u"kim=>kima"_qs});
        // The handler only records, so the sheet is still there to cancel. The count staying at 1
        // shows that Cancel sent nothing.
        click(qml, u"sheetCancel"_qs);
        QTRY_VERIFY(!open(qml));
        QCOMPARE(calls(qml).size(), 1);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The item sheet: a hidden due date never blocks Save, an unchanged Save
    // sends nothing, a bad shown due date does block it.
    void editItem_data()
    {
        QTest::addColumn<QString>("sectionType");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("enabled");
        // "next week" is no valid date, but only the action type shows the field, so it must not
        // count here. The next two rows differ only in zero padding: 2026-1-5 is refused and
        // 2026-01-05 accepted.
        QTest::newRow("bullets with a stray due date") << u"bullets"_qs << u"next week"_qs << true;
        QTest::newRow("to-do, bad date") << u"action"_qs << u"2026-1-5"_qs << false;
        QTest::newRow("to-do, good date") << u"action"_qs << u"2026-01-05"_qs << true;
    }
    void editItem()
    {
        QFETCH(QString, sectionType);
        QFETCH(QString, due);
        QFETCH(bool, enabled);
        QmlWarnings warnings;
        // The two-argument arg fills %1 and %2 in one pass, so a percent sign in the due text is
        // not substituted again. The values land inside QML string literals unescaped, so a row
        // must not contain quotes or backslashes.
        const QByteArray page = QStringLiteral(R"(EditItemSheet {
            item: ({ id: "i1", text: "Send notes", owner: "Kim", due: "%1", cells: [] })
            sectionType: "%2"
            onSaveItem: (id, text, owner, due, cells) => win.record(id + "|" + text + "|" + owner + "|" + due)
            onDeleteItem: id => win.record("delete " + id) })")
                                    .arg(due, sectionType)
                                    .toUtf8();
        QmlScene qml(sceneFor(SheetKind::EditItem, page));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QTRY_VERIFY(findItem(qml.window(), u"sheetPrimary"_qs));
        QCOMPARE(findItem(qml.window(), u"itemDue"_qs)->isVisible(), sectionType == u"action"_qs);
        QCOMPARE(findItem(qml.window(), u"sheetPrimary"_qs)->isEnabled(), enabled);
        // A blocked Save leaves nothing more to drive, and since this row returns early it needs
        // its own warnings check.
        if (!enabled) {
            QVERIFY_NO_QML_WARNINGS(warnings);
            return;
        }
        // Unchanged: Save closes the sheet and sends nothing.
        click(qml, u"sheetPrimary"_qs);
        QTRY_VERIFY(!open(qml));
        QVERIFY(calls(qml).isEmpty());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void editItemSendsTheEdit()
    {
        QmlWarnings warnings;
        QmlScene qml(sceneFor(SheetKind::EditItem, R"(EditItemSheet {
            item: ({ id: "i1", text: "Send notes", owner: "Kim", due: "", cells: [] })
            sectionType: "action"
            onSaveItem: (id, text, owner, due, cells) => win.record(id + "|" + text + "|" + owner + "|" + due + "|" + cells)
            onDeleteItem: id => win.record("delete " + id) })"));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QTRY_VERIFY(findItem(qml.window(), u"itemOwner"_qs));
        // The click may put the cursor anywhere in "Kim"; End makes sure " Lee" is appended.
        click(qml, u"itemOwner"_qs);
        QTest::keyClick(qml.window(), Qt::Key_End);
        QmlScene::type(qml.window(), u" Lee"_qs);
        QTest::keyClick(qml.window(), Qt::Key_Return);
        // The empty fourth part is the due date, which may be blank even on a to-do. The last part
        // shows that cells is left undefined for a section that is no table: the item's empty
        // array would have been joined as an empty string.
        QCOMPARE(calls(qml), QStringList{u"i1|Send notes|Kim Lee||undefined"_qs});
        click(qml, u"itemDelete"_qs);
        // The saved edit is still first in the list, hence last().
        QCOMPARE(calls(qml).last(), u"delete i1"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Table cells: labels from the section's columns, then numbered.
    void tableCells()
    {
        QmlWarnings warnings;
        LangStore::instance()->apply(u"en"_qs);
        QmlScene qml(sceneFor(SheetKind::EditItem, R"(EditItemSheet {
            item: ({ id: "i2", text: "", cells: ["a", "b", "c"] })
            sectionType: "table"
            columns: ["Topic", "Owner"]
            onSaveItem: (id, text, owner, due, cells) => win.record(String(owner) + "|" + cells.join(",")) })"));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        // Cells count from 0, so cell2 is the third one, beyond the two named columns; it must get
        // a field all the same.
        QTRY_VERIFY(findItem(qml.window(), u"cell2"_qs));
        // The click aims at where the item is at that moment, so the host has to have finished
        // opening.
        QTRY_VERIFY(qml.window()->findChild<QObject *>(u"host"_qs)->property("opened").toBool());
        QVERIFY(!findItem(qml.window(), u"itemText"_qs)->isVisible());
        click(qml, u"cell2"_qs);
        QTRY_VERIFY(findItem(qml.window(), u"cell2"_qs)->hasActiveFocus());
        QTest::keyClick(qml.window(), Qt::Key_End);
        QmlScene::type(qml.window(), u"d"_qs);
        click(qml, u"sheetPrimary"_qs);
        // "c" plus the typed "d" gives "cd" and the other cells pass through unchanged. A table
        // row has no owner, which String() turns into "undefined".
        QCOMPARE(calls(qml), QStringList{u"undefined|a,b,cd"_qs});
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void renameSpeaker()
    {
        QmlWarnings warnings;
        LangStore::instance()->apply(u"en"_qs);
        QmlScene qml(sceneFor(SheetKind::RenameSpeaker, R"(RenameSpeakerSheet {
            segment: ({ idx: 7 })
            current: "Speaker 1"
            onRename: (idx, name, scope) => win.record(idx + "|" + name + "|" + scope) })"));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QTRY_VERIFY(findItem(qml.window(), u"speakerName"_qs) && findItem(qml.window(), u"speakerName"_qs)->hasActiveFocus());
        // The label quotes the current name.
        QCOMPARE(findItem(qml.window(), u"scope-all"_qs)->property("text").toString(), u"Everything 'Speaker 1' said"_qs);
        // Selecting all first makes typing replace the name. Three spaces count as no name; the
        // second Ctrl+A removes them, so that exactly "Kim" is sent.
        QTest::keyClick(qml.window(), Qt::Key_A, Qt::ControlModifier);
        QmlScene::type(qml.window(), u"   "_qs);
        QVERIFY(!findItem(qml.window(), u"sheetPrimary"_qs)->isEnabled());
        QTest::keyClick(qml.window(), Qt::Key_A, Qt::ControlModifier);
        QmlScene::type(qml.window(), u"Kim"_qs);
        click(qml, u"scope-from"_qs);
        click(qml, u"sheetPrimary"_qs);
        // 7 is the segment's idx, and the scope equals the suffix of the clicked item's name.
        QCOMPARE(calls(qml), QStringList{u"7|Kim|from"_qs});
        QTest::keyClick(qml.window(), Qt::Key_Escape);
        QTRY_VERIFY(!open(qml));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Context: the counter and the limit; the save goes to the note the sheet
    // was opened for.
    void contextLimit()
    {
        QmlWarnings warnings;
        LangStore::instance()->apply(u"en"_qs);
        // Starts one character below the limit, so that two typed characters cross it.
        QmlScene qml(sceneFor(SheetKind::Context, QStringLiteral(R"(ContextSheet {
            startText: "%1"
            onSaveSession: text => win.record("session " + text.length)
            onSaveNote: (id, text) => win.record("note " + id + " " + text.length) })")
                                                      .arg(QString(1999, u'a'))
                                                      .toUtf8()));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QTRY_VERIFY(findItem(qml.window(), u"contextCounter"_qs));
        QCOMPARE(findItem(qml.window(), u"contextCounter"_qs)->property("text").toString(), u"1999/2000"_qs);
        click(qml, u"contextText"_qs);
        QTest::keyClick(qml.window(), Qt::Key_End, Qt::ControlModifier);
        // 1999 + 2 = 2001: the text is not cut at the limit, but the counter turns to the danger
        // colour and Save is blocked. One Backspace gives 2000, which is still allowed.
        QmlScene::type(qml.window(), u"bc"_qs);
        QCOMPARE(findItem(qml.window(), u"contextCounter"_qs)->property("text").toString(), u"2001/2000"_qs);
        QCOMPARE(findItem(qml.window(), u"contextCounter"_qs)->property("color").value<QColor>(), Look::instance()->danger());
        QVERIFY(!findItem(qml.window(), u"sheetPrimary"_qs)->isEnabled());
        QTest::keyClick(qml.window(), Qt::Key_Backspace);
        QVERIFY(findItem(qml.window(), u"sheetPrimary"_qs)->isEnabled());
        // The record is "note ", the id, a space and the length, so an empty id leaves two spaces
        // in a row.
        click(qml, u"sheetPrimary"_qs);
        // No recording runs and nothing is open here: the note target is empty.
        QCOMPARE(calls(qml), QStringList{u"note  2000"_qs});
        QTRY_VERIFY(!open(qml));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void vocabularyWaitsForTheProfile()
    {
        // With `loaded` false the sheet has no list to edit yet, and saving would send one that
        // does not come from the profile.
        QmlWarnings warnings;
        QmlScene qml(sceneFor(SheetKind::Vocabulary, R"(VocabularySheet {
            loaded: false
            onSaveList: list => win.record(list.join(",")) })"));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QTRY_VERIFY(findItem(qml.window(), u"sheetPrimary"_qs));
        QVERIFY(!findItem(qml.window(), u"sheetPrimary"_qs)->isEnabled());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Return in a correction field changes that row only; Return elsewhere
    // runs the batch of the sure ones.
    void namesReturn()
    {
        QmlWarnings warnings;
        LangStore::instance()->apply(u"en"_qs);
        // Declared before the scene so that it outlives the window, which holds only a pointer to
        // it.
        QStandardItemModel names;
        // The sheet's rows reach their data by these names; the numbers only have to match those
        // used in `add`.
        names.setItemRoleNames({{Qt::UserRole + 1, "heard"},
                                {Qt::UserRole + 2, "suggestion"},
                                {Qt::UserRole + 3, "kind"},
                                {Qt::UserRole + 4, "kindLabel"},
                                {Qt::UserRole + 5, "confidence"},
                                {Qt::UserRole + 6, "sure"},
                                {Qt::UserRole + 7, "reason"},
                                {Qt::UserRole + 8, "count"},
                                {Qt::UserRole + 9, "spots"},
                                {Qt::UserRole + 10, "state"}});
        // Only "high" confidence makes a row sure. Each row gets one spot whatever its count, so a
        // count of 3 still has a single quote.
        const auto add = [&names](const QString &heard, const QString &to, const QString &confidence, int count) {
            auto *item = new QStandardItem;
            item->setData(heard, Qt::UserRole + 1);
            item->setData(to, Qt::UserRole + 2);
            item->setData(u"person"_qs, Qt::UserRole + 3);
            item->setData(u"Person"_qs, Qt::UserRole + 4);
            item->setData(confidence, Qt::UserRole + 5);
            item->setData(confidence == u"high"_qs, Qt::UserRole + 6);
            item->setData(QString(), Qt::UserRole + 7);
            item->setData(count, Qt::UserRole + 8);
            item->setData(QVariantList{QVariantMap{{u"startMs"_qs, 61000}, {u"quote"_qs, u"said "_qs + heard}}},
                          Qt::UserRole + 9);
            item->setData(QString(), Qt::UserRole + 10);
            names.appendRow(item);
        };
        add(u"Kim Minsoo"_qs, u"Kim Min-su"_qs, u"high"_qs, 3);
        add(u"Seul"_qs, u"Seoul"_qs, u"medium"_qs, 1);
        QmlScene qml(sceneFor(SheetKind::Names, R"(NamesSheet {
            names: win.names
            onApply: picks => win.record(picks.map(p => p.heard + "=" + p.replacement + "/" + p.vocabulary).join(";"))
            onDismiss: heard => win.record("keep " + heard) })"));
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        // The window starts with null names; the page's binding to win.names picks the model up
        // here, after loading.
        qml.window()->setProperty("names", QVariant::fromValue(static_cast<QObject *>(&names)));
        QTRY_VERIFY(findItem(qml.window(), u"correction-Seul"_qs));
        // One of the two rows is sure, hence (1).
        QCOMPARE(findItem(qml.window(), u"namesBatch"_qs)->property("text").toString(), u"Change all sure ones (1)"_qs);
        QVERIFY(!findItem(qml.window(), u"namesEmpty"_qs)->isVisible());
        // The click puts the focus in this row's field, so Return sends it alone, although its
        // medium confidence keeps it out of the batch.
        click(qml, u"correction-Seul"_qs);
        QTest::keyClick(qml.window(), Qt::Key_Return);
        QCOMPARE(calls(qml), QStringList{u"Seul=Seoul/true"_qs});
        // The box starts ticked, as the "/true" of the first record shows for the other row, so
        // this click makes the batch send "/false".
        click(qml, u"vocab-Kim Minsoo"_qs);
        // The last click lies outside the correction fields, so Return now means the batch, which
        // holds only the sure row.
        click(qml, u"namesShowDone"_qs);
        QTest::keyClick(qml.window(), Qt::Key_Return);
        QCOMPARE(calls(qml).last(), u"Kim Minsoo=Kim Min-su/false"_qs);
        // The handlers never touch the model, so the row already applied is still there to be
        // kept.
        click(qml, u"keep-Seul"_qs);
        QCOMPARE(calls(qml).last(), u"keep Seul"_qs);
        qml.shoot(u"names-sheet"_qs);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Every kind opens its page from the model's sheet state; Esc closes it
    // and clears the state; another identity replaces the open page.
    void router()
    {
        QmlWarnings warnings;
        QmlScene qml(R"(
import QtQuick
import Ostrel
Window {
    width: 1000
    height: 760
    visible: true
    SheetRouter { objectName: "router" }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        // The router follows the shared model's sheet state, so the test opens sheets there and
        // not through a window property.
        SheetState *sheet = rig->model->sheet();
        QObject *router = qml.window()->findChild<QObject *>(u"router"_qs);
        QVERIFY(router);
        for (int kind = 0; kind < SheetKind::count; ++kind) {
            // The payload holds nothing but a key, so every page must also load without warnings
            // when its other data is absent.
            sheet->open(kind, {{u"key"_qs, u"k1"_qs}});
            QTRY_VERIFY2(router->property("page").value<QQuickItem *>(), qPrintable(sheet->id()));
            QTRY_VERIFY(router->property("opened").toBool());
            // Escape goes to whatever holds the focus, so the page must have it before the key is
            // sent.
            QTRY_VERIFY2(router->property("page").value<QQuickItem *>()->hasActiveFocus(), qPrintable(sheet->id()));
            QTest::keyClick(qml.window(), Qt::Key_Escape);
            QTRY_COMPARE(sheet->kind(), int(SheetKind::None));
            // The state clears before the sheet is gone from view; waiting for both keeps the next
            // kind from opening into a closing one.
            QTRY_VERIFY(!router->property("visible").toBool());
        }
        sheet->open(SheetKind::EditSegment, {{u"key"_qs, 1}, {u"idx"_qs, 1}, {u"text"_qs, u"one"_qs}});
        QTRY_VERIFY(findItem(qml.window(), u"segmentText"_qs));
        QTRY_COMPARE(findItem(qml.window(), u"segmentText"_qs)->property("text").toString(), u"one"_qs);
        // Same kind but key 2 instead of 1, with no close in between: the text has to change from
        // "one" to "two".
        sheet->open(SheetKind::EditSegment, {{u"key"_qs, 2}, {u"idx"_qs, 2}, {u"text"_qs, u"two"_qs}});
        QTRY_COMPARE(findItem(qml.window(), u"segmentText"_qs)->property("text").toString(), u"two"_qs);
        // The rig is shared, so the sheet state is left empty for the tests that follow.
        sheet->close();
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Every sheet rendered in every look, for a person to check.
    void shots_data() { LookRows::addLookRows(); }
    void shots()
    {
        // The look is applied before any scene is built, and its name ends each picture's file
        // name.
        const QString look = LookRows::applyLookRow();
        const QList<std::pair<SheetKind::Kind, QByteArray>> sheets{
            {SheetKind::Shortcuts, "ShortcutsSheet {}"},
            {SheetKind::EditItem, R"(EditItemSheet { item: ({ id: "i1", text: "Send the minutes to the team", owner: "Kim", due: "2026-1-5", cells: [] }); sectionType: "action" })"},
            {SheetKind::EditSegment, R"(EditSegmentSheet { segment: ({ idx: 3, startMs: 187000, text: "We meet on Friday.", original: "We meat on Friday." }) })"},
            {SheetKind::RenameSpeaker, R"(RenameSpeakerSheet { segment: ({ idx: 3 }); current: "Speaker 2" })"},
            {SheetKind::Regenerate, R"(RegenerateSheet { template: ({ id: "t1", displayName: "Weekly meeting" }); preview: ({ kept: 2, dropped: 1, isCurrent: false }) })"},
            {SheetKind::Replace, "ReplaceSheet {}"},
            {SheetKind::NewFolder, "NewFolderSheet {}"},
            {SheetKind::Vocabulary, R"(VocabularySheet { vocabulary: ["Radez", "Kim Min-su"] })"},
            {SheetKind::Context, R"(ContextSheet { startText: "Attendees: Kim, Lee" })"},
        };
        // A fresh scene and warnings counter for each sheet ties a warning to the page that caused
        // it. A failure ends the row, so the later sheets are not drawn.
        for (const auto &[kind, page] : sheets) {
            QmlWarnings warnings;
            QmlScene qml(sceneFor(kind, page));
            QVERIFY2(qml.window(), qPrintable(qml.errors()));
            // Waits for the host to finish opening, so the picture does not catch a half-shown
            // sheet.
            QTRY_VERIFY(qml.window()->findChild<QObject *>(u"host"_qs)->property("opened").toBool());
            qml.shoot(u"sheet-"_qs + SheetKind::id(kind, u"x"_qs) + u'-' + look);
            QVERIFY_NO_QML_WARNINGS(warnings);
        }
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
OSTREL_TEST(SheetViewsTest)
#include "SheetViewsTest.moc"
