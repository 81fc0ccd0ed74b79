import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The two-way switch between a source tab's summary and its transcript.
// `mode` is "summary" or "script"; a click reports the pill's mode through
// `picked` (the owner sets `mode`), also for the pill already chosen.
Rectangle {
    id: picker

    property string mode: "summary"

    signal picked(string mode)

    component Pill: AbstractButton {
        id: pill

        required property string mode
        property bool chosen: false

        objectName: "pill-" + mode
        leftPadding: 11
        rightPadding: 11
        topPadding: Look.space4
        bottomPadding: Look.space4

        background: Rectangle {
            radius: height / 2
            color: pill.chosen ? Look.bg : "transparent"
        }
        contentItem: Text {
            text: PanelKit.modeTitle(pill.mode)
            font: Look.font(12, pill.chosen ? Font.DemiBold : Font.Normal)
            color: pill.chosen ? Look.text : Look.textTertiary
            textFormat: Text.PlainText
        }
    }

    implicitWidth: row.implicitWidth + 4
    implicitHeight: row.implicitHeight + 4
    radius: height / 2
    color: Look.sunken

    Row {
        id: row
        anchors.centerIn: parent
        spacing: Look.space2

        Pill {
            mode: "summary"
            chosen: picker.mode === mode
            onClicked: picker.picked(mode)
        }
        Pill {
            mode: "script"
            chosen: picker.mode === mode
            onClicked: picker.picked(mode)
        }
    }
}
