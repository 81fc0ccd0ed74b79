import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A memo or a bookmark at the current recorded time. Typing here never
// reaches the recording's keys: the field keeps Space and Return.
Column {
    id: entry

    required property RecordingView view
    property alias memo: field.text

    // A mark was saved: the owner closes the popover.
    signal done

    function submit() {
        if (entry.view.submitMemo(field.text)) {
            field.text = ""
            entry.done()
        }
    }

    spacing: Look.space10
    padding: Look.space14

    Text {
        objectName: "memoTime"
        text: entry.view.memoTime
        font: Look.caption
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
    TextField {
        id: field
        objectName: "memoField"
        width: 280
        focus: true
        placeholderText: LangStore.t("메모를 적고 Enter", "Type a memo and press Enter")
        font: Look.body
        color: Look.text
        placeholderTextColor: Look.textTertiary
        background: Rectangle {
            radius: Look.radius6
            color: Look.bg
            border.width: 1
            border.color: field.activeFocus ? Look.accent : Look.outline
        }
        onAccepted: entry.submit()
    }
    Row {
        width: 280
        spacing: Look.space8

        PillButton {
            id: bookmarkButton
            objectName: "bookmarkOnly"
            kind: Look.Quiet
            text: LangStore.t("북마크만 남기기", "Bookmark only")
            hoverEnabled: true
            HoverHelp {
                visible: bookmarkButton.hovered
                text: RecordingKit.bookmarkHelp()
            }
            onClicked: {
                entry.view.bookmark()
                entry.done()
            }
        }
        Item {
            width: 280 - bookmarkButton.width - saveButton.width - 16
            height: 1
        }
        PillButton {
            id: saveButton
            objectName: "saveMemo"
            kind: Look.Filled
            text: LangStore.t("메모 남기기", "Save memo")
            enabled: RecordingKit.memoSavable(field.text)
            onClicked: entry.submit()
        }
    }
}
