import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The running recording in the top bar: its clock and state; a click brings
// the recording panel back.
AbstractButton {
    id: pill

    property string clock: "00:00"
    property bool paused: false
    property bool lost: false
    property string lostSource

    hoverEnabled: true
    leftPadding: Look.space14
    rightPadding: Look.space14
    topPadding: Look.space7
    bottomPadding: Look.space7
    opacity: down ? Look.pillPressedOpacity : 1
    HoverHelp {
        visible: pill.hovered
        text: LangStore.t("녹음 중인 노트 열기", "Open the recording note")
    }

    background: Rectangle {
        radius: height / 2
        color: Qt.alpha(Look.danger, 0.12)
    }

    contentItem: Row {
        spacing: Look.space7
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 8
            height: 8
            radius: Look.radius4
            color: pill.paused ? Look.textTertiary : Look.danger
        }
        Text {
            objectName: "pillClock"
            anchors.verticalCenter: parent.verticalCenter
            text: pill.clock
            font: Look.font(13, Font.DemiBold)
            color: Look.danger
            textFormat: Text.PlainText
        }
        Text {
            objectName: "pillState"
            anchors.verticalCenter: parent.verticalCenter
            text: StartTexts.pillState(pill.paused)
            font: Look.font(13, Font.DemiBold)
            color: Look.danger
            textFormat: Text.PlainText
        }
        Row {
            objectName: "pillLost"
            anchors.verticalCenter: parent.verticalCenter
            visible: StartTexts.lostText(pill.lost, pill.lostSource, pill.paused).length > 0
            spacing: Look.space4
            Symbol {
                anchors.verticalCenter: parent.verticalCenter
                name: "mic.slash.fill"
                size: 12
                tint: Look.danger
            }
            Text {
                text: StartTexts.lostText(pill.lost, pill.lostSource, pill.paused)
                font: Look.font(13, Font.DemiBold)
                color: Look.danger
                textFormat: Text.PlainText
            }
        }
    }
}
