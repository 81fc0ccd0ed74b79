import QtQuick
import Ostrel

// Turns live translation on or off and picks its language; a filled pill
// while a translation runs for this recording.
PillButton {
    id: translate

    required property RecordingView view

    objectName: "translateMenu"
    small: true
    kind: view.translateActive ? Look.Filled : Look.Outline
    text: view.translateLabel
    hoverEnabled: true
    HoverHelp {
        visible: translate.hovered && !menu.visible
        text: translate.view.translateHelp
    }

    contentItem: Row {
        spacing: Look.space5
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "character.bubble"
            tint: translate.ink
            size: 13
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: translate.text
            font: Look.pillFont(true)
            color: translate.ink
            textFormat: Text.PlainText
        }
        Symbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            tint: Look.textTertiary
            size: 8
        }
    }

    onClicked: menu.open()

    ChoiceMenu {
        id: menu
        objectName: "translateEntries"
        y: translate.height + 4
        entries: translate.view.translateEntries
        dividerBefore: entries.length - 1
        onChosen: index => translate.view.chooseTranslation(index)
    }
}
