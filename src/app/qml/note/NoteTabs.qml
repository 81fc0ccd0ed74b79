pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The tab row of the note panel, with the memo button at its right end.
RowLayout {
    id: tabs

    required property NotePresenter note

    spacing: Look.space20

    Repeater {
        // `name` only names the button for tests and the screenshot mode.
        model: [
            { tab: DetailState.DocumentTab, name: "document", ko: "문서", en: "Document" },
            { tab: DetailState.OriginalTab, name: "original", ko: "원본", en: "Source" },
            { tab: DetailState.AskTab, name: "ask", ko: "묻기", en: "Ask" },
            { tab: DetailState.CompareTab, name: "compare", ko: "Tiro와 비교", en: "Compare with Tiro" }
        ]
        delegate: TabUnderline {
            required property var modelData
            objectName: "tab-" + modelData.name
            Layout.alignment: Qt.AlignBottom
            text: LangStore.t(modelData.ko, modelData.en)
            selected: tabs.note.detailTab === modelData.tab
            onClicked: tabs.note.detailTab = modelData.tab
        }
    }
    Item {
        Layout.fillWidth: true
    }
    AbstractButton {
        id: memoButton
        objectName: "memoButton"
        readonly property bool chosen: tabs.note.detailTab === DetailState.MemoTab
        Layout.alignment: Qt.AlignBottom
        Layout.bottomMargin: Look.space8
        hoverEnabled: true
        HoverHelp {
            visible: memoButton.hovered
            text: LangStore.t("메모와 녹음 중에 남긴 표시", "Memos and marks left while recording")
        }
        onClicked: tabs.note.detailTab = chosen ? DetailState.DocumentTab : DetailState.MemoTab
        contentItem: Row {
            spacing: Look.space5
            Symbol {
                name: "note.text"
                size: 13
                tint: memoButton.chosen ? Look.text : Look.textTertiary
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                text: LangStore.t("메모", "Memo")
                font: Look.font(13, memoButton.chosen ? Font.DemiBold : Font.Normal)
                color: memoButton.chosen ? Look.text : Look.textTertiary
                textFormat: Text.PlainText
            }
        }
    }
}
