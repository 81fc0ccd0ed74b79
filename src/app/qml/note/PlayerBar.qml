pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// Play/pause, position and length, the seek slider and the player's error.
Row {
    id: bar

    required property NotePresenter note
    // The slider's fraction while the user drags it; -1 otherwise.
    property real drag: -1
    readonly property real length: NoteRules.playerLength(bar.note.durationMs, bar.note.playerDurationMs)

    spacing: Look.space8

    SymbolButton {
        objectName: "playButton"
        anchors.verticalCenter: parent.verticalCenter
        symbol: bar.note.playing ? "pause.fill" : "play.fill"
        tint: Look.text
        help: LangStore.t("녹음 듣기(Space)", "Play recording (Space)")
        onClicked: bar.note.togglePlayRequested()
    }
    Text {
        objectName: "playerTime"
        anchors.verticalCenter: parent.verticalCenter
        text: NoteRules.playerTime(bar.note.positionMs, bar.note.durationMs)
        font: Look.caption
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
    Slider {
        id: slider
        objectName: "seekSlider"
        anchors.verticalCenter: parent.verticalCenter
        width: 150
        from: 0
        to: 1
        value: NoteRules.playerFraction(bar.note.positionMs, bar.length, bar.drag)
        // The small control size: a thin track and a 14-point thumb.
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 3
            radius: 1.5
            color: Look.sunken
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 1.5
                color: Look.accent
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 14
            height: 14
            radius: 7
            color: Look.surface
            border.width: 1
            border.color: Look.outline
        }
        onMoved: bar.drag = slider.value
        // Moving the thumb writes `value` and so drops its binding: take it up again.
        function follow() {
            slider.value = Qt.binding(() => NoteRules.playerFraction(bar.note.positionMs, bar.length, bar.drag))
        }
        onPressedChanged: {
            if (slider.pressed)
                return
            if (bar.drag >= 0)
                bar.note.playRequested(NoteRules.seekTarget(bar.drag, bar.length))
            bar.drag = -1
            slider.follow()
        }
    }
    Text {
        objectName: "playerError"
        visible: bar.note.playerError.length > 0
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, 320)
        text: bar.note.playerError
        font: Look.caption
        color: Look.danger
        elide: Text.ElideRight
        maximumLineCount: 1
        textFormat: Text.PlainText
        HoverHandler { id: errorHover }
        HoverHelp {
            visible: errorHover.hovered
            text: bar.note.playerError
        }
    }
}
