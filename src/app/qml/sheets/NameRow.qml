pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One suggestion of the names sheet; handled ones show what became of them
// and have no controls. Hidden (zero height) while the sheet does not list it.
Item {
    id: row

    required property string heard
    required property string suggestion
    required property string kind
    required property bool sure
    required property string reason
    required property int count
    required property var spots
    // The role "state" would shadow Item.state: it is read through `model`.
    required property var model
    readonly property string handled: model.state || ""
    property NamesSheetState sheetState
    property bool working: false
    readonly property bool listed: sheetState !== null && sheetState.revision >= 0 && sheetState.listed(row.handled)
    readonly property bool pending: row.handled.length === 0

    signal apply(var picks)
    signal dismiss(string heard)
    signal jump(real ms)

    function changeEnabled() {
        return row.sheetState.revision >= 0 && row.sheetState.changeEnabled(row.heard, row.suggestion, row.working)
    }
    function change() {
        if (row.changeEnabled())
            row.apply([row.sheetState.pick(row.heard, row.suggestion, row.kind)])
    }

    objectName: "nameRow-" + heard
    visible: listed
    implicitHeight: listed ? content.implicitHeight + 18 + 1 : 0

    Column {
        id: content

        y: 9
        width: row.width
        spacing: Look.space5

        Item {
            width: parent.width
            height: top.implicitHeight

            Row {
                id: top

                spacing: Look.space8

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: chip.implicitWidth + 10
                    height: chip.implicitHeight + 2
                    radius: Look.radius6
                    color: Look.sunken

                    Text {
                        id: chip

                        anchors.centerIn: parent
                        text: LangText.follow(NamesTexts.kindLabel(row.kind))
                        font: Look.caption2
                        color: Look.text
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.heard
                    font.family: Look.family
                    font.pixelSize: 13
                    font.weight: Font.Bold
                    font.strikeout: row.handled === "applied"
                    color: Look.text
                    textFormat: Text.PlainText
                }
                Symbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.right"
                    size: 12
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !row.pending
                    text: row.handled === "applied" ? row.suggestion : LangText.t("그대로 둠", "Kept")
                    font: Look.body
                    color: Look.textSecondary
                    textFormat: Text.PlainText
                }
                SheetField {
                    id: correction

                    objectName: "correction-" + row.heard
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.pending
                    width: 180
                    placeholderText: LangText.follow(NamesTexts.placeholder(row.suggestion))
                    Component.onCompleted: correction.text = row.sheetState.fieldText(row.heard, row.suggestion)
                    onTextEdited: row.sheetState.setEdit(row.heard, correction.text)
                    // Return here changes this row only, never the whole batch.
                    Keys.onReturnPressed: row.change()
                    Keys.onEnterPressed: row.change()
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: row.pending && !row.sure
                    text: LangText.t("확실하지 않음", "Not sure")
                    font: Look.caption
                    color: Look.caution
                    textFormat: Text.PlainText
                }
            }
            Text {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: LangText.follow(NamesTexts.places(row.count))
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
        Text {
            width: parent.width
            visible: row.reason.length > 0
            text: row.reason
            font: Look.caption
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Repeater {
            model: (row.spots || []).slice(0, 2)

            AbstractButton {
                id: spot

                required property var modelData

                objectName: "nameSpot"
                width: content.width
                hoverEnabled: true
                HoverHelp {
                    visible: spot.hovered
                    text: LangText.t("이 줄로 가서 듣기", "Go to this line and play")
                }
                onClicked: row.jump(spot.modelData.startMs)

                contentItem: Text {
                    text: SheetRules.clock(spot.modelData.startMs) + "  " + spot.modelData.quote
                    font: Look.caption
                    color: Look.textSecondary
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
        }
        Item {
            width: parent.width
            height: row.pending ? controls.implicitHeight : 0
            visible: row.pending

            TickBox {
                objectName: "vocab-" + row.heard
                anchors.verticalCenter: parent.verticalCenter
                text: LangText.t("단어장에 넣기", "Add to Vocabulary")
                font: Look.caption
                checked: row.sheetState.revision >= 0 && row.sheetState.vocabulary(row.heard, row.kind)
                onToggled: row.sheetState.setVocabulary(row.heard, checked)
            }
            Row {
                id: controls

                anchors.right: parent.right
                spacing: Look.space10

                // The quiet pill is only as tall as its text: centred on Change.
                PillButton {
                    objectName: "keep-" + row.heard
                    anchors.verticalCenter: parent.verticalCenter
                    kind: Look.Quiet
                    text: LangText.t("그대로 두기", "Keep")
                    onClicked: row.dismiss(row.heard)
                }
                PillButton {
                    objectName: "change-" + row.heard
                    anchors.verticalCenter: parent.verticalCenter
                    enabled: row.changeEnabled()
                    text: LangText.t("바꾸기", "Change")
                    onClicked: row.change()
                }
            }
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Look.outline
    }
}
