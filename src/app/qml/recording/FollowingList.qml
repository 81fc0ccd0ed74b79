import QtQuick
import QtQuick.Controls.Basic

// A list that keeps its end in view while the user has not scrolled up: a
// change of its content brings the end back only while it was at the end.
// Scrolling back down to the end, or `jump` changing, follows again.
ListView {
    id: list

    property int jump: 0
    // True while the end is kept in view.
    property bool follow: true
    // True while the rows change how they are drawn, not what they say (a
    // translation turned on): the list stays where it is until the owner
    // lets go or new text arrives.
    property bool hold: false
    property bool moving_: false

    function toEnd() {
        if (!list.follow || list.hold)
            return
        // A change the move itself causes comes back on the next turn.
        if (list.moving_) {
            settle.restart()
            return
        }
        list.moving_ = true
        list.positionViewAtEnd()
        list.moving_ = false
    }

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    reuseItems: true
    ScrollBar.vertical: ScrollBar {
        policy: ScrollBar.AsNeeded
    }

    onContentYChanged: {
        if (!list.moving_ && !jumpAnimation.running && (list.moving || list.ScrollBar.vertical.pressed))
            list.follow = list.atYEnd
    }
    onMovementEnded: list.follow = list.atYEnd
    // As soon as the new rows are laid out, so that the frame that shows them
    // already shows the end. Rows dropped at the top leave the row count and
    // the height as they were and move only the origin, which the list works
    // out lazily, while it moves: the origin's change follows too.
    onContentHeightChanged: list.toEnd()
    onOriginYChanged: list.toEnd()
    onCountChanged: {
        list.hold = false
        settle.restart()
    }
    onHeightChanged: settle.restart()

    Timer {
        id: settle
        interval: 0
        onTriggered: list.toEnd()
    }

    onJumpChanged: {
        list.follow = true
        list.hold = false
        jumpAnimation.from = list.contentY
        jumpAnimation.to = Math.max(list.originY, list.originY + list.contentHeight - list.height)
        jumpAnimation.restart()
    }

    NumberAnimation {
        id: jumpAnimation
        target: list
        property: "contentY"
        duration: 250
        easing.type: Easing.OutCubic
        onFinished: list.toEnd()
    }
}
