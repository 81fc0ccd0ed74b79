import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The split start button: the main part records the last kind used, the
// arrow opens the other ways to start. It only asks; the model decides.
Rectangle {
    id: start

    property string lastKind: "lecture"
    property bool importing: false

    signal record(string kind, bool offline)
    signal importRequested

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    radius: height / 2
    color: Look.accent

    Row {
        id: row

        AbstractButton {
            id: main
            objectName: "startMain"
            leftPadding: Look.space14
            rightPadding: Look.space10
            topPadding: Look.space7
            bottomPadding: Look.space7
            hoverEnabled: true
            opacity: down ? Look.pillPressedOpacity : 1
            HoverHelp {
                visible: main.hovered
                text: LangStore.t("강의 Ctrl+N · 회의 Shift+Ctrl+N", "Lecture Ctrl+N · Meeting Shift+Ctrl+N")
            }
            contentItem: Row {
                spacing: Look.space6
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "record.circle"
                    size: 14
                    tint: Look.onAccent
                }
                Text {
                    objectName: "startTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: StartTexts.startTitle(start.lastKind)
                    font: Look.font(13, Font.DemiBold)
                    color: Look.onAccent
                    textFormat: Text.PlainText
                }
            }
            onClicked: start.record(start.lastKind, false)
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: 18
            color: Qt.alpha(Look.onAccent, 0.25)
        }
        AbstractButton {
            id: arrow
            objectName: "startArrow"
            leftPadding: Look.space10
            rightPadding: Look.space10
            topPadding: Look.space9
            bottomPadding: Look.space9
            height: main.height
            opacity: down ? Look.pillPressedOpacity : 1
            contentItem: Symbol {
                name: "chevron.down"
                size: 10
                tint: Look.onAccent
            }
            onClicked: menu.open()

            LookMenu {
                id: menu
                objectName: "startMenu"
                y: arrow.height + 4
                // The Qt 6.4 linter takes this file's ids for context lookups inside a
                // component made later; they resolve as usual at run time.
                // qmllint disable unqualified
                rows: Component {
                    MenuRows {
                        LookMenuItem {
                            objectName: "recordLecture"
                            text: StartTexts.kindEntry("lecture", start.lastKind)
                            onTriggered: start.record("lecture", false)
                        }
                        LookMenuItem {
                            objectName: "recordMeeting"
                            text: StartTexts.kindEntry("meeting", start.lastKind)
                            onTriggered: start.record("meeting", false)
                        }
                        LookMenuItem {
                            objectName: "recordOffline"
                            text: LangStore.t("실시간 글 없이 녹음", "Record without live text")
                            onTriggered: start.record(start.lastKind, true)
                        }
                        MenuSeparator {}
                        LookMenuItem {
                            objectName: "importFile"
                            text: LangStore.t("소리 파일 가져오기…", "Import audio file…")
                            enabled: !start.importing
                            onTriggered: start.importRequested()
                        }
                    }
                }
            }
        }
    }
}
