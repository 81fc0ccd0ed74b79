/*
 * Two tests load QML scenes that read the shared look and language singletons, and judge what
 * comes out. One pins the light look, opens a window, flips the look and compares colours before
 * and after; the other runs once for each row that LookRows supplies and saves a picture of the
 * whole set of pieces. Both start collecting QML warnings before the scene is built and check them
 * last, so loading and drawing are covered too. The singletons outlive each scene and are put back
 * only after the last test, so a test has to set the look it needs itself.
 */
#include "support/app/QmlScene.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"

#include <QTest>

// Renders the shared view pieces in the light and dark look, Korean and
// English, to <build>/shots/kit-<look>-<lang>.png for a person to look at,
// and fails on any QML warning while doing so.
class KitShotsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, after the last row of the last test, and not between rows.
    void cleanupTestCase()
    {
        // An empty optional takes the override away instead of choosing light, so the look follows
        // the desktop again. Leaving a forced value here would decide the look for whatever runs
        // next in this process.
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(QStringLiteral("ko"));
    }

    // A switch of the desktop's look recolours an open window at once.
    void lookSwitchesLive()
    {
        // Pinned before the scene is built: the light colours compared below would otherwise
        // depend on the desktop the test runs on.
        Look::instance()->forceDark(false);
        QmlWarnings warnings;
        QmlScene qml(R"(
import QtQuick
import Ostrel

LookWindow {
    width: 200
    height: 80
    visible: true
    content: Row {
        Text { objectName: "label"; text: "Aa"; color: Look.text; textFormat: Text.PlainText }
        PillButton { objectName: "pill"; kind: Look.Filled; text: "Go" }
    }
}
)");
        // A scene that fails to load has no window, and the lines below use the window without
        // asking. Stopping here also puts the QML errors into the failure message.
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QQuickItem *label = qml.window()->findChild<QQuickItem *>(QStringLiteral("label"));
        QQuickItem *pill = qml.window()->findChild<QQuickItem *>(QStringLiteral("pill"));
        // The background item is fetched again on each call and its colour read then, so the same
        // helper gives the fill before the switch and after it.
        const auto fill = [pill] {
            return pill->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        };
        // The starting values matter as much as the later ones: the fill has to go from 1F1F21 to
        // F2F2F3 and the ink from FFFFFF to 111113, so a pill stuck in either look fails one half.
        QCOMPARE(fill(), QColor(0x1F1F21));
        QCOMPARE(pill->property("ink").value<QColor>(), QColor(0xFFFFFF));
        QCOMPARE(qml.window()->color(), QColor(0xFFFFFF));
        QCOMPARE(label->property("color").value<QColor>(), QColor(0x111113));
        Look::instance()->forceDark(true);
        // Compared straight after the call, with no waiting macro. A recolouring that was queued
        // for a later turn of the event loop would fail here.
        QCOMPARE(qml.window()->color(), QColor(0x0D0D0E));
        QCOMPARE(label->property("color").value<QColor>(), QColor(0xF2F2F3));
        // Pills work their colours out in C++: they must be asked again.
        QCOMPARE(fill(), QColor(0xF2F2F3));
        QCOMPARE(pill->property("ink").value<QColor>(), QColor(0x111113));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void shots_data() { LookRows::addLookRows(); }

    void shots()
    {
        // Applied before the scene exists, so the first frame already has the row's look and
        // language. The string it returns goes into the picture's name and so has to differ from
        // row to row, or one picture would overwrite another.
        const QString look = LookRows::applyLookRow();

        QmlWarnings warnings;
        // The edits object's key is "seg:2", which matches the second EditableText, so that one is
        // drawn open between two closed ones. The third has no text and shows its placeholder.
        QmlScene qml(R"(
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

Window {
    width: 560
    height: 560
    visible: true
    color: Look.bg

    InlineEdits { id: theEdits; objectName: "edits"; key: "seg:2" }

    Column {
        x: 24
        y: 20
        width: 512
        spacing: 14

        Rectangle {
            width: parent.width
            height: bar.implicitHeight
            color: Look.paper
            border.color: Look.outline
            PanelTopBar {
                id: bar
                anchors.fill: parent
                Chip { ChipText { text: LangStore.t("녹음 중 · 12:04", "Recording · 12:04") } }
            }
        }
        Row {
            spacing: 18
            TabUnderline { text: LangStore.t("실시간", "Live"); selected: true }
            TabUnderline { text: LangStore.t("번역", "Translation") }
            TabUnderline { text: LangStore.t("메모", "Memo"); disabled: true }
        }
        PillPicker { mode: "script" }
        Text {
            text: LangStore.t("회의 노트", "Meeting notes")
            font: Look.display
            color: Look.text
            textFormat: Text.PlainText
        }
        Row {
            spacing: 8
            PillButton { text: LangStore.t("녹음", "Record"); kind: Look.Filled }
            PillButton { text: LangStore.t("취소", "Cancel") }
            PillButton { text: LangStore.t("삭제", "Delete"); kind: Look.Filled; destructive: true }
            PillButton { text: LangStore.t("끄기", "Off"); kind: Look.Filled; enabled: false }
            PillButton { text: LangStore.t("더 보기", "More"); kind: Look.Quiet }
            PillButton { text: LangStore.t("작게", "Small"); small: true }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: Look.outline
        }
        EditableText {
            width: parent.width; edits: theEdits; editKey: "seg:1"; font: Look.reading
            text: LangStore.t("오늘 회의에서는 다음 분기 계획과 예산을 나눴습니다.",
                              "Today we went over the plan for the next quarter and the budget.")
        }
        EditableText {
            width: parent.width; edits: theEdits; editKey: "seg:2"; font: Look.reading
            text: LangStore.t("열린 편집: 글자는 제자리에 머뭅니다.", "An open edit: the text keeps its place.")
        }
        EditableText {
            width: parent.width; edits: theEdits; editKey: "seg:3"; font: Look.reading
            placeholder: LangStore.t("메모 없음", "No memo")
        }
        Rectangle {
            width: parent.width
            height: 44
            radius: 8
            color: Look.cautionSoft
            Text {
                anchors.centerIn: parent
                text: LangStore.t("마이크 소리가 들리지 않습니다", "The microphone is silent")
                font: Look.captionStrong
                color: Look.caution
                textFormat: Text.PlainText
            }
        }
        Text {
            text: LangStore.t("보조 글 · 캡션", "Secondary text · caption")
            font: Look.caption
            color: Look.textSecondary
            textFormat: Text.PlainText
        }
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        // A window that is not yet exposed may have drawn nothing, and the picture would then be
        // empty.
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QTest::qWait(50); // let the open field take its focus before the picture
        qml.shoot(u"kit-"_qs + look);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(KitShotsTest)
#include "KitShotsTest.moc"
