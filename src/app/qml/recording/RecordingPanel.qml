import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The running recording: top bar with the captions toggle, the header (title
// and clock, chips, progress line, tabs), the chosen tab's body and the
// floating recording bar. Empty while nothing records. `tab` and `jump` are
// this panel's own state and start over with each new panel.
Item {
    id: panel

    // 0 Document, anything else Source.
    property int tab: 1
    // Grows by one for every jump to the end of the live text.
    property int jump: 0

    signal close
    // The new-folder or context sheet (a SheetKind); the owner opens it.
    signal sheetAsked(int kind)

    readonly property bool recording: AppModel.session.active
    readonly property bool liveOn: AppModel.session.liveOn

    RecordingView {
        id: view
        model: AppModel
    }

    ColumnLayout {
        anchors.fill: parent
        visible: panel.recording
        spacing: 0

        PanelTopBar {
            Layout.fillWidth: true
            expanded: AppModel.window.panelExpanded
            onClose: panel.close()
            onToggleSize: AppModel.window.panelExpanded = !AppModel.window.panelExpanded

            AbstractButton {
                id: captionsButton
                objectName: "captionsButton"
                enabled: panel.liveOn
                opacity: enabled ? (down ? 0.6 : 1) : 0.4
                hoverEnabled: true
                HoverHelp {
                    visible: captionsButton.hovered
                    text: RecordingKit.captionsHelp()
                }
                contentItem: Row {
                    spacing: Look.space5
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "captions.bubble"
                        tint: Look.text
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: LangStore.t("자막 창", "Captions")
                        font: Look.body
                        color: Look.text
                        textFormat: Text.PlainText
                    }
                }
                onClicked: Captions.toggle()
            }
        }

        // Header.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.maximumWidth: Look.readingWidth
            Layout.leftMargin: Look.pageMargin
            Layout.rightMargin: Look.pageMargin
            Layout.topMargin: Look.space4
            spacing: Look.space14

            RowLayout {
                spacing: Look.space10
                Text {
                    objectName: "panelTitle"
                    text: view.title
                    font.family: Look.display.family
                    font.pixelSize: Look.display.pixelSize
                    font.weight: Look.display.weight
                    font.letterSpacing: -0.5
                    color: Look.text
                    textFormat: Text.PlainText
                }
                Row {
                    spacing: Look.space5
                    Layout.alignment: Qt.AlignVCenter
                    Symbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "circle.fill"
                        size: 9
                        tint: statusText.color
                    }
                    Text {
                        id: statusText
                        objectName: "statusLabel"
                        text: view.statusLabel
                        font: Look.font(12, Font.DemiBold)
                        color: AppModel.session.paused ? Look.textTertiary : Look.danger
                        textFormat: Text.PlainText
                    }
                }
            }
            SessionChips {
                Layout.fillWidth: true
                view: view
                onSheetAsked: kind => panel.sheetAsked(kind)
            }
            ProgressLine {
                Layout.fillWidth: true
                view: view
            }
            RowLayout {
                spacing: Look.space20
                TabUnderline {
                    objectName: "documentTab"
                    Layout.alignment: Qt.AlignBottom
                    text: LangStore.t("문서", "Document")
                    selected: panel.tab === 0
                    onClicked: panel.tab = 0
                }
                TabUnderline {
                    objectName: "sourceTab"
                    Layout.alignment: Qt.AlignBottom
                    text: LangStore.t("원본", "Source")
                    selected: panel.tab !== 0
                    onClicked: panel.tab = 1
                }
                Item {
                    Layout.fillWidth: true
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
            color: Look.outline
            opacity: 0.6
        }

        // Body: the tab's content, the bar floating over its lower part.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "documentBody"
                visible: panel.tab === 0
                x: Look.pageMargin
                y: Look.pageMargin
                width: Look.readingColumnIn(parent.width)
                spacing: Look.space8
                Text {
                    width: parent.width
                    text: LangStore.t("문서는 녹음을 끝낸 뒤에 만듭니다.", "The document is made after you stop recording.")
                    font: Look.subheading
                    color: Look.text
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Text {
                    width: parent.width
                    text: LangStore.t("끝내면 전체 음성으로 다시 받아 적고 양식에 맞춰 정리합니다. 녹음하는 동안의 글은 원본 탭에서 볼 수 있습니다.",
                                      "When you stop, the full audio is transcribed again and organized with your template. Live text is in the Source tab.")
                    font: Look.body
                    color: Look.textSecondary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }

            ColumnLayout {
                objectName: "sourceBody"
                anchors.fill: parent
                visible: panel.tab !== 0
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.maximumWidth: Look.readingWidth
                    Layout.leftMargin: Look.pageMargin
                    Layout.rightMargin: Look.pageMargin
                    Layout.topMargin: Look.space10
                    Layout.bottomMargin: Look.space10
                    spacing: Look.space12

                    PillPicker {
                        mode: AppModel.window.liveMode
                        onPicked: mode => AppModel.window.liveMode = mode
                    }
                    TranslateMenu {
                        view: view
                        enabled: panel.liveOn
                    }
                    Item {
                        Layout.fillWidth: true
                    }
                    Text {
                        objectName: "liveStatus"
                        Layout.maximumWidth: 460
                        text: view.liveStatus
                        font: Look.callout
                        color: Look.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textFormat: Text.PlainText
                    }
                }
                Warnings {
                    Layout.fillWidth: true
                    view: view
                }
                LiveTextView {
                    visible: view.liveHere
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    view: view
                    mode: AppModel.window.liveMode
                    bottomInset: 120
                    jump: panel.jump
                }
                Text {
                    objectName: "liveHidden"
                    visible: !view.liveHere
                    Layout.fillWidth: true
                    Layout.margins: Look.pageMargin
                    horizontalAlignment: Text.AlignHCenter
                    text: LangStore.t("실시간 글을 이 창에 표시하지 않도록 설정했습니다. 자막 창에서는 볼 수 있습니다.",
                                      "Live text is set to not show here. You can see it in Captions.")
                    font: Look.body
                    color: Look.textSecondary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
                Item {
                    visible: !view.liveHere
                    Layout.fillHeight: true
                }
            }

            RecordingBar {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                view: view
                showJump: view.liveHere && panel.tab !== 0
                onJump: panel.jump += 1
            }
        }
    }
}
