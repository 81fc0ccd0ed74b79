import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The floating control bar of the recording panel: sources and levels, memo
// and bookmark, the document language, pause and stop; above it the jump
// button and the lost-input banner. It changes nothing itself: every action
// goes to the model.
Item {
    id: bar

    required property RecordingView view
    property bool showJump: false
    // The two popovers: a click on their button, a click elsewhere or Esc
    // closes them; the memo entry also after a save.
    readonly property bool soundOpen: soundPopup.visible
    readonly property bool memoOpen: memoPopup.visible

    // Asks the live text to scroll to its end.
    signal jump

    readonly property bool paused: AppModel.session.paused
    readonly property bool stopping: AppModel.session.stopping

    implicitHeight: column.implicitHeight + 28 + 18

    // Fades the live text out under the bar; takes no clicks.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(Look.bg.r, Look.bg.g, Look.bg.b, 0) }
            GradientStop { position: 0.55; color: Qt.rgba(Look.bg.r, Look.bg.g, Look.bg.b, 0.92) }
            GradientStop { position: 1; color: Look.bg }
        }
    }

    Column {
        id: column
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Look.space18
        spacing: Look.space8

        AbstractButton {
            id: jumpButton
            objectName: "jumpButton"
            visible: bar.showJump
            anchors.horizontalCenter: parent.horizontalCenter
            implicitWidth: 30
            implicitHeight: 22
            hoverEnabled: true
            HoverHelp {
                visible: jumpButton.hovered
                text: LangStore.t("실시간 글의 맨 아래로", "Jump to latest live text")
            }
            contentItem: Item {
                Symbol {
                    anchors.centerIn: parent
                    name: "chevron.down"
                    tint: Look.text
                    size: 15
                }
            }
            onClicked: bar.jump()
        }

        // As wide as the bar allows, up to 620: the caption takes what the
        // symbol and the title leave, on at most two lines.
        Rectangle {
            objectName: "lostBanner"
            visible: bar.view.showLost
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(620, bar.width - 40)
            height: lostRow.implicitHeight + 14
            radius: Look.radius14
            color: Look.bg

            Row {
                id: lostRow
                x: Look.space12
                y: Look.space7
                width: parent.width - 2 * Look.space12
                spacing: Look.space8

                Symbol {
                    anchors.verticalCenter: lostTitle.verticalCenter
                    name: "mic.slash.fill"
                    tint: Look.danger
                    size: 14
                }
                Text {
                    id: lostTitle
                    objectName: "lostTitle"
                    width: Math.min(implicitWidth, lostRow.width / 2)
                    text: AppModel.session.lostTitle
                    font: Look.font(13, Font.DemiBold)
                    color: Look.danger
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "lostCaption"
                    anchors.baseline: lostTitle.baseline
                    width: Math.max(0, lostRow.width - 14 - lostTitle.width - 2 * lostRow.spacing)
                    text: bar.view.lostLine
                    font: Look.caption
                    color: Look.danger
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
            }
        }

        Rectangle {
            id: capsule
            objectName: "barCapsule"
            anchors.horizontalCenter: parent.horizontalCenter
            width: controls.implicitWidth + 26 + 8
            height: controls.implicitHeight + 16
            radius: height / 2
            color: Look.bg
            border.width: 1
            border.color: Look.outline

            Row {
                id: controls
                x: 26
                anchors.verticalCenter: parent.verticalCenter
                spacing: 22

                AbstractButton {
                    id: soundButton
                    objectName: "soundButton"
                    anchors.verticalCenter: parent.verticalCenter
                    hoverEnabled: true
                    HoverHelp {
                        visible: soundButton.hovered && !soundPopup.visible
                        text: LangStore.t("녹음하는 소리와 소리 크기", "Audio sources and levels")
                    }
                    contentItem: BarItem {
                        objectName: "soundLabel"
                        icon: AppModel.session.inputLost ? "mic.slash" : "mic"
                        tint: AppModel.session.inputLost ? Look.danger : Look.textSecondary
                    }
                    onClicked: soundPopup.visible ? soundPopup.close() : soundPopup.open()

                    Popup {
                        id: soundPopup
                        objectName: "soundPopup"
                        y: -height - 8
                        padding: 0
                        focus: true
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        background: Rectangle {
                            radius: Look.radius10
                            color: Look.bg
                            border.width: 1
                            border.color: Look.outline
                        }
                        contentItem: SoundPopover {}
                    }
                }

                AbstractButton {
                    id: memoButton
                    objectName: "memoButton"
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: !bar.stopping
                    opacity: enabled ? 1 : 0.5
                    hoverEnabled: true
                    HoverHelp {
                        visible: memoButton.hovered && !memoPopup.visible
                        text: LangStore.t("지금 시각에 북마크나 메모를 남깁니다", "Add a bookmark or memo at the current time")
                    }
                    contentItem: BarItem {
                        objectName: "memoLabel"
                        icon: "bookmark"
                        title: bar.view.memoTitle
                    }
                    onClicked: memoPopup.visible ? memoPopup.close() : memoPopup.open()

                    Popup {
                        id: memoPopup
                        objectName: "memoPopup"
                        y: -height - 8
                        padding: 0
                        focus: true
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        background: Rectangle {
                            radius: Look.radius10
                            color: Look.bg
                            border.width: 1
                            border.color: Look.outline
                        }
                        contentItem: MemoEntry {
                            view: bar.view
                            onDone: memoPopup.close()
                        }
                    }
                }

                AbstractButton {
                    id: languageButton
                    objectName: "languageButton"
                    anchors.verticalCenter: parent.verticalCenter
                    hoverEnabled: true
                    HoverHelp {
                        visible: languageButton.hovered && !languageMenu.visible
                        text: LangStore.t("녹음을 끝낸 뒤 만드는 문서의 언어", "Language of the document made after recording")
                    }
                    contentItem: BarItem {
                        icon: "square.and.pencil"
                        title: bar.view.docLanguageLabel
                    }
                    onClicked: languageMenu.open()

                    ChoiceMenu {
                        id: languageMenu
                        objectName: "languageMenu"
                        y: -height - 8
                        entries: bar.view.docLanguageEntries
                        onChosen: index => bar.view.chooseDocLanguage(index)
                    }
                }

                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Look.space10

                    AbstractButton {
                        id: pauseButton
                        objectName: "pauseButton"
                        enabled: !bar.stopping
                        implicitWidth: 40
                        implicitHeight: 40
                        hoverEnabled: true
                        opacity: enabled ? (down ? 0.6 : 1) : 0.5
                        HoverHelp {
                            visible: pauseButton.hovered
                            text: bar.view.pauseHelp
                        }
                        background: Rectangle {
                            radius: 20
                            color: Look.sunken
                        }
                        contentItem: Item {
                            Symbol {
                                anchors.centerIn: parent
                                name: bar.view.pauseSymbol
                                tint: bar.paused ? Look.danger : Look.text
                                size: 15
                            }
                        }
                        onClicked: AppModel.togglePause()
                    }
                    AbstractButton {
                        id: stopButton
                        objectName: "stopButton"
                        enabled: !bar.stopping
                        leftPadding: Look.space18
                        rightPadding: Look.space18
                        implicitHeight: 40
                        hoverEnabled: true
                        opacity: down ? 0.6 : 1
                        HoverHelp {
                            visible: stopButton.hovered
                            text: RecordingKit.stopHelp()
                        }
                        background: Rectangle {
                            radius: 20
                            color: Look.ink
                        }
                        contentItem: Text {
                            objectName: "stopText"
                            text: bar.view.stopLabel
                            font: Look.font(14, Font.DemiBold)
                            color: Look.onAccent
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            textFormat: Text.PlainText
                        }
                        onClicked: AppModel.stopRecording()
                    }
                }
            }
        }
    }
}
