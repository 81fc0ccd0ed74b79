import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The bar over the notes list: search on the leading side; on the trailing
// side the audio-source menu and the start button, or, while a recording
// runs, the pill that brings its panel back.
Item {
    id: bar

    signal searchRequested
    // The window owns the file dialog of an import.
    signal importRequested

    implicitHeight: row.implicitHeight + 20

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: Look.space20
        anchors.rightMargin: Look.space20
        anchors.topMargin: Look.space10
        anchors.bottomMargin: Look.space10
        spacing: Look.space12

        SymbolButton {
            objectName: "searchButton"
            symbol: "magnifyingglass"
            help: LangStore.t("찾기 Ctrl+K", "Search Ctrl+K")
            onClicked: bar.searchRequested()
        }
        Item {
            Layout.fillWidth: true
        }
        RecordingPill {
            objectName: "recordingPill"
            visible: AppModel.session.active
            clock: AppModel.session.clock
            paused: AppModel.session.paused
            lost: AppModel.session.inputLost
            lostSource: AppModel.session.lostSource
            onClicked: AppModel.window.recordingPanelHidden = false
        }
        AbstractButton {
            id: sourceButton
            objectName: "sourceButton"
            visible: !AppModel.session.active
            hoverEnabled: true
            opacity: down ? Look.pillPressedOpacity : 1
            HoverHelp {
                visible: sourceButton.hovered
                text: LangStore.t("녹음할 소리", "Audio source")
            }
            contentItem: Row {
                spacing: Look.space5
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "headphones"
                    size: 14
                }
                Text {
                    objectName: "sourceLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: StartTexts.sourceLabel(AppModel.settings.defaultSource)
                    font: Look.body
                    color: Look.text
                    textFormat: Text.PlainText
                }
            }
            onClicked: sourceMenu.open()

            LookMenu {
                id: sourceMenu
                objectName: "sourceMenu"
                y: sourceButton.height + 4
                rows: Component {
                    MenuRows {
                        LookMenuItem {
                            objectName: "source-0"
                            text: StartTexts.sourceEntry(StartTexts.sources()[0], AppModel.settings.defaultSource)
                            onTriggered: AppModel.settings.defaultSource = StartTexts.sources()[0]
                        }
                        LookMenuItem {
                            objectName: "source-1"
                            text: StartTexts.sourceEntry(StartTexts.sources()[1], AppModel.settings.defaultSource)
                            onTriggered: AppModel.settings.defaultSource = StartTexts.sources()[1]
                        }
                        LookMenuItem {
                            objectName: "source-2"
                            // Picking the current source stores it again: harmless.
                            text: StartTexts.sourceEntry(StartTexts.sources()[2], AppModel.settings.defaultSource)
                            onTriggered: AppModel.settings.defaultSource = StartTexts.sources()[2]
                        }
                    }
                }
            }
        }
        StartButton {
            objectName: "startButton"
            visible: !AppModel.session.active
            lastKind: AppModel.settings.lastKind
            importing: AppModel.window.importing
            onRecord: (kind, offline) => AppModel.record(kind, "", offline)
            onImportRequested: bar.importRequested()
        }
    }
}
