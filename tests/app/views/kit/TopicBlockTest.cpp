/*
 * Tests the topic block first through the plain functions of TopicRules, with data rows for time
 * texts and edit keys, and then through QML blocks in a window. The blocks share one InlineEdits
 * object, whose key names the open field, or is empty when nothing is open. A finished edit
 * travels from the field through the block's `edited` signal into the window's `saves` list as
 * "position=text". Language and look are process-wide, so tests set the language they compare
 * against and cleanup resets both.
 */
#include "support/app/QmlScene.h"
#include "model/note/InlineEdits.h"
#include "views/kit/TopicRules.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// Two blocks: `plain` read-only, `edit` editable with a play button; the window
// records what their actions receive.
const QByteArray scene = R"(
import QtQuick
import Ostrel

Window {
    id: win
    width: 460
    height: 420
    visible: true
    color: Look.bg
    property var saves: []
    property int plays: 0

    InlineEdits { id: theEdits; objectName: "edits" }

    Column {
        x: 20
        y: 20
        width: 420
        spacing: 24
        TopicBlock {
            objectName: "plain"
            width: parent.width
            title: ""
            startMs: 65000
            endMs: 190000
            bullets: [LangStore.t("예산은 다음 주에 정합니다.", "The budget is set next week."),
                      LangStore.t("발표 자료는 민지가 맡습니다.", "Minji prepares the slides.")]
        }
        TopicBlock {
            objectName: "edit"
            width: parent.width
            title: LangStore.t("다음 분기 계획", "Plan for next quarter")
            startMs: 3723000
            endMs: 3900000
            bullets: [LangStore.t("채용 두 명", "Two hires"), LangStore.t("새 사무실 검토", "Look at a new office")]
            edits: theEdits
            editKey: "topic:t1"
            savesEdits: true
            onEdited: (position, text) => win.saves.push(position + "=" + text)
            playable: true
            onPlay: win.plays++
        }
        TopicBlock {
            objectName: "keyOnly"
            width: parent.width
            title: ""
            edits: theEdits
            editKey: "topic:t2"
        }
    }
}
)";

// Searched through the visual tree: a Repeater's rows are not QObject
// children of the block.
QQuickItem *part(QQuickItem *block, const char *name)
{
    // Lets calls be nested, as in part(part(block, "bullet1"), "editableBullet"): a missing outer
    // part gives null for the inner one too.
    if (!block)
        return nullptr;
    // Depth first, and the first match wins. Names such as "inlineField" occur once per editable
    // text, so the search has to start at the title or bullet that is meant, not at the whole
    // block.
    for (QQuickItem *child : block->childItems()) {
        if (child->objectName() == QLatin1String(name))
            return child;
        if (QQuickItem *found = part(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

// The topic block: its rules as tables, and the real QML driven by mouse and
// keys, offscreen, failing on any QML warning.
class TopicBlockTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row as well. The null option withdraws a forced look instead of
    // choosing light or dark, which matters after the rows of shots.
    void cleanup()
    {
        LangStore::instance()->apply(QStringLiteral("ko"));
        Look::instance()->forceDark(std::nullopt);
    }

    void timeText_data()
    {
        // The column types have to match the QFETCH types in timeText exactly; QTest stops on a
        // mismatch and does not convert.
        QTest::addColumn<double>("startMs");
        QTest::addColumn<double>("endMs");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<QString>("text");
        // 65000 ms are 65 s, so 01:05, and 190000 ms are 190 s, so 03:10. Below an hour the
        // minutes are padded to two digits.
        QTest::newRow("range") << 65000.0 << 190000.0 << false << u"01:05 \u2013 03:10"_qs;
        QTest::newRow("start alone when it plays") << 65000.0 << 190000.0 << true << u"01:05"_qs;
        // 3723 s are one hour, 2 minutes and 3 seconds. The hour has no leading zero, while the
        // minutes after it are still padded.
        QTest::newRow("past one hour") << 3723000.0 << 3800000.0 << false << u"1:02:03 \u2013 1:03:20"_qs;
        // Zero is a valid time and not a missing one, so the range is still written out.
        QTest::newRow("zero") << 0.0 << 0.0 << false << u"00:00 \u2013 00:00"_qs;
    }

    void timeText()
    {
        QFETCH(double, startMs);
        QFETCH(double, endMs);
        QFETCH(bool, playable);
        QFETCH(QString, text);
        QCOMPARE(TopicRules::timeText(startMs, endMs, playable), text);
    }

    void editableAndKeys_data()
    {
        // A plain literal streamed into a row is stored as a QString, so it fits this column
        // without a conversion.
        QTest::addColumn<QString>("editKey");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<bool>("editable");
        QTest::newRow("both") << "topic:t1" << true << true;
        QTest::newRow("key without action") << "topic:t1" << false << false;
        QTest::newRow("action without key") << "" << true << false;
    }

    void editableAndKeys()
    {
        QFETCH(QString, editKey);
        QFETCH(bool, hasAction);
        QFETCH(bool, editable);
        QCOMPARE(TopicRules::editable(editKey, hasAction), editable);
        // Bullets count from 0 and are not padded, so 12 becomes "b12". The QML tests below write
        // these keys out by hand, so a change of the format has to be made there as well.
        QCOMPARE(TopicRules::titleKey(u"topic:t1"_qs), u"topic:t1:title"_qs);
        QCOMPARE(TopicRules::bulletKey(u"topic:t1"_qs, 0), u"topic:t1:b0"_qs);
        QCOMPARE(TopicRules::bulletKey(u"topic:t1"_qs, 12), u"topic:t1:b12"_qs);
    }

    void titles()
    {
        LangStore::instance()->apply(QStringLiteral("en"));
        // The placeholder is made when the title is shown and follows the language; the stored
        // title stays empty.
        QCOMPARE(TopicRules::shownTitle({}), u"Untitled"_qs);
        QCOMPARE(TopicRules::shownTitle(u"Budget"_qs), u"Budget"_qs);
        QCOMPARE(TopicRules::playHelp(), u"Play from here"_qs);
        LangStore::instance()->apply(QStringLiteral("ko"));
        QCOMPARE(TopicRules::shownTitle({}), u"제목 없음"_qs);
    }

    void readOnlyBlock()
    {
        LangStore::instance()->apply(QStringLiteral("en"));
        QmlWarnings warnings;
        QmlScene qml(scene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QQuickItem *plain = qml.find(u"plain"_qs);
        // Both forms of the title exist in every block and visibility chooses between them. That
        // is why these checks ask isVisible() and not whether the item is there.
        QVERIFY(part(plain, "plainTitle")->isVisible());
        QCOMPARE(part(plain, "plainTitle")->property("text").toString(), u"Untitled"_qs);
        QVERIFY(!part(plain, "editableTitle")->isVisible());
        QVERIFY(part(plain, "timeRange")->isVisible());
        QVERIFY(!part(plain, "playFromHere")->isVisible());
        QCOMPARE(part(plain, "timeRange")->property("text").toString(), u"01:05 \u2013 03:10"_qs);
        // Bullets are created per entry, unlike the titles: two texts give bullet0 and bullet1,
        // and bullet2 must not exist.
        QVERIFY(part(plain, "bullet1"));
        QVERIFY(!part(plain, "bullet2"));
        // Clicking a read-only bullet opens no edit.
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, QmlScene::centre(part(plain, "bullet0")));
        // The key is the proof that no edit started, since an open field would have put its own
        // key here.
        QCOMPARE(qml.find<InlineEdits>(u"edits"_qs)->key(), QString());

        // A key without an action is read-only too; without bullets only the head.
        QQuickItem *keyOnly = qml.find(u"keyOnly"_qs);
        QVERIFY(part(keyOnly, "plainTitle")->isVisible());
        QVERIFY(!part(keyOnly, "editableTitle")->isVisible());
        // Its key set from outside opens nothing there.
        qml.find<InlineEdits>(u"edits"_qs)->setKey(u"topic:t2:title"_qs);
        // The shared object does hold this block's title key now, but `savesEdits` is not set on
        // the block, so the field stays hidden.
        QVERIFY(!part(keyOnly, "inlineField")->isVisible());
        QVERIFY(!part(keyOnly, "bullet0"));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void editableBlock()
    {
        LangStore::instance()->apply(QStringLiteral("en"));
        QmlWarnings warnings;
        QmlScene qml(scene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickWindow *window = qml.window();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *edits = qml.find<InlineEdits>(u"edits"_qs);
        QQuickItem *block = qml.find(u"edit"_qs);

        // The time is a button with the start alone; a click plays from there.
        QQuickItem *play = part(block, "playFromHere");
        QVERIFY(play->isVisible());
        QVERIFY(!part(block, "timeRange")->isVisible());
        // The end time of 3900000 is left out because the block is playable.
        QCOMPARE(play->property("text").toString(), u"1:02:03"_qs);
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(play));
        QCOMPARE(window->property("plays").toInt(), 1);

        // The second bullet saves with position 1, the title with -1.
        QQuickItem *second = part(part(block, "bullet1"), "editableBullet");
        QVERIFY(second);
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(second));
        QCOMPARE(edits->key(), u"topic:t1:b1"_qs);
        QQuickItem *field = part(second, "inlineField");
        QVERIFY(field);
        // The key changes with the click, but the focus may arrive a little later. Typing before
        // that would send the letters somewhere else.
        QTRY_VERIFY(field->hasActiveFocus());
        // The text is expected at the end of "Look at a new office", so this also checks that the
        // cursor starts behind the old text.
        QmlScene::type(window, u" soon"_qs);
        QTest::keyClick(window, Qt::Key_Return);
        // Return has to free the shared key here, so that the title edit below starts from a state
        // with nothing open.
        QCOMPARE(edits->key(), QString());

        QQuickItem *title = part(block, "editableTitle");
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(title));
        QCOMPARE(edits->key(), u"topic:t1:title"_qs);
        QVERIFY(part(title, "inlineField"));
        QTRY_VERIFY(part(title, "inlineField")->hasActiveFocus());
        QmlScene::type(window, u"!"_qs);
        QTest::keyClick(window, Qt::Key_Return);
        // The handler only records and never writes back to the block, so both entries are the old
        // text plus what was typed, in the order of the edits.
        QCOMPARE(window->property("saves").toStringList(),
                 (QStringList{u"1=Look at a new office soon"_qs, u"-1=Plan for next quarter!"_qs}));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // An editable block with an empty title shows the placeholder in its field.
    void editablePlaceholder()
    {
        LangStore::instance()->apply(QStringLiteral("en"));
        QmlWarnings warnings;
        // A scene of its own, because both titleless blocks in the shared one are read-only. No
        // input is sent, so there is no wait for the window to be exposed.
        QmlScene qml(R"(
import QtQuick
import Ostrel

Window {
    width: 300
    height: 100
    visible: true
    InlineEdits { id: theEdits }
    TopicBlock {
        objectName: "block"
        width: 280
        edits: theEdits
        editKey: "topic:t3"
        savesEdits: true
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickItem *title = part(qml.find(u"block"_qs), "editableTitle");
        QVERIFY(title->isVisible());
        QCOMPARE(title->property("placeholder").toString(), u"Untitled"_qs);
        // The text itself must stay empty. If "Untitled" were put in as text, an edit could save
        // the placeholder as a real title.
        QCOMPARE(title->property("text").toString(), QString());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void shots_data() { LookRows::addLookRows(); }

    // Renders to <build>/shots/topic-<look>-<lang>.png for a person to look at.
    void shots()
    {
        // Applied before the scene is built, so the blocks are created with the row's look and
        // language. The returned name keeps the pictures of the rows apart.
        const QString look = LookRows::applyLookRow();
        QmlWarnings warnings;
        QmlScene qml(scene);
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        // Opens the first bullet by its key without a click, so that one picture shows an open
        // field beside closed and read-only texts.
        qml.find<InlineEdits>(u"edits"_qs)->setKey(u"topic:t1:b0"_qs);
        QTest::qWait(50); // let the open field take its focus before the picture
        qml.shoot(u"topic-"_qs + look);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(TopicBlockTest)
#include "TopicBlockTest.moc"
