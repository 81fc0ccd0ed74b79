pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The names check: each suggested correction with its field, "Add to
// Vocabulary", Keep and Change, and the batch of the sure ones (Return). Return
// in a correction field applies that row only. `names` is the check's list
// model (roles heard, suggestion, kind, kindLabel, confidence, sure, reason,
// count, spots, state) with `checking` and `partial`; `working` is true while
// an edit of the note runs.
SheetFrame {
    id: sheet

    property var names: null
    property bool working: false
    readonly property bool checking: sheet.names !== null && sheet.names.checking === true

    signal apply(var picks)
    signal dismiss(string heard)
    signal checkAgain
    signal jump(real ms)

    NamesSheetState {
        id: choices

        source: sheet.names
    }

    primaryEnabled: choices.sureCount > 0 && !sheet.working
    onPrimaryRequested: sheet.apply(choices.batch())

    Item {
        width: parent.width
        height: Math.max(title.implicitHeight, showDone.implicitHeight)

        Row {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Look.space8

            SheetTitle {
                id: title

                width: implicitWidth
                text: LangText.t("이름 확인", "Check names")
            }
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.checking
                running: sheet.checking
                width: 16
                height: 16
                padding: 0
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: sheet.checking
                text: LangText.t("점검하는 중…", "Checking…")
                font: Look.callout
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
        TickBox {
            id: showDone

            objectName: "namesShowDone"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: LangText.t("처리한 것도 보기", "Show handled")
            font: Look.callout
            checked: choices.showDone
            onToggled: choices.showDone = checked
        }
    }
    Text {
        width: parent.width
        text: LangText.t("전사에서 잘못 받아 적은 듯한 사람·작품·기관 이름과 용어입니다. 모델의 짐작이니 맞는지 보고 고르세요. 바꾸면 전사와 문서가 함께 바뀌고(Alt+Ctrl+Z로 하나씩 되돌림), 체크한 바른 표기는 단어장에 들어가 다음 녹음을 바로잡을 때 쓰입니다.",
                          "Names of people, works, organizations, and terms that look mistranscribed. These are the model's guesses, so check before choosing. Changing updates both the transcript and document (undo one at a time with Alt+Ctrl+Z), and checked spellings go into Vocabulary for future recordings.")
        font: Look.callout
        color: Look.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Text {
        width: parent.width
        visible: sheet.names !== null && sheet.names.partial === true
        text: LangText.t("녹음이 길어 앞부분만 점검했습니다.", "The recording is long, so only the first part was checked.")
        font: Look.caption
        color: Look.caution
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    ScrollView {
        width: parent.width
        height: 380
        clip: true
        contentWidth: availableWidth

        Column {
            id: list

            width: parent.width

            Text {
                objectName: "namesEmpty"
                width: list.width
                visible: choices.listedCount === 0
                topPadding: Look.space20
                bottomPadding: Look.space20
                text: LangText.follow(NamesTexts.emptyText(sheet.checking))
                font: Look.body
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            Repeater {
                model: sheet.names

                NameRow {
                    width: list.width
                    sheetState: choices
                    working: sheet.working
                    onApply: picks => sheet.apply(picks)
                    onDismiss: heard => sheet.dismiss(heard)
                    onJump: ms => sheet.jump(ms)
                }
            }
        }
    }
    Item {
        width: parent.width
        height: Math.max(checkAgain.implicitHeight, batch.implicitHeight)

        PillButton {
            id: checkAgain

            objectName: "namesCheckAgain"
            anchors.verticalCenter: parent.verticalCenter
            enabled: !sheet.checking
            text: LangText.t("다시 점검", "Check again")
            onClicked: sheet.checkAgain()
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: Look.space8

            PillButton {
                objectName: "namesClose"
                text: LangText.t("닫기", "Close")
                onClicked: sheet.closeRequested()
            }
            PillButton {
                id: batch

                objectName: "namesBatch"
                kind: Look.Filled
                enabled: sheet.primaryEnabled
                text: LangText.follow(NamesTexts.batchLabel(choices.sureCount))
                onClicked: sheet.primaryRequested()
            }
        }
    }
}
