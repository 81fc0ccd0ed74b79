pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The search panel's content: the field with its busy sign and Close, then a
// prompt, the results or "nothing found". The owner searches on `edited`,
// opens on `opened` and closes on `closed`.
ColumnLayout {
    id: panel

    property string text
    // A RecordingListModel of the newest search's results.
    property var results
    property bool searching: false

    readonly property int body: SearchRows.body(field.text, list.count, searching)

    signal edited(string text)
    signal opened(string recordingId)
    signal closed

    function focusField() {
        field.forceActiveFocus()
    }

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.margins: Look.space14
        spacing: Look.space8
        Symbol {
            name: "magnifyingglass"
            size: 16
        }
        TextField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            text: panel.text
            placeholderText: LangText.t("제목, 전사, 문서에서 찾기", "Search titles, transcripts, and documents")
            font: Look.font(15, Font.Normal)
            color: Look.text
            placeholderTextColor: Look.textTertiary
            background: null
            leftPadding: 0
            rightPadding: 0
            onTextEdited: panel.edited(text)
            Keys.onReturnPressed: panel.openFirst()
            Keys.onEnterPressed: panel.openFirst()
        }
        BusyIndicator {
            objectName: "searchBusy"
            visible: panel.searching
            running: visible
            Layout.preferredWidth: 16
            Layout.preferredHeight: 16
            padding: 0
        }
        PillButton {
            objectName: "closeButton"
            text: LangText.t("닫기", "Close")
            onClicked: panel.closed()
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Look.outline
    }
    Text {
        objectName: "bodyText"
        visible: panel.body !== SearchRows.Results
        Layout.fillWidth: true
        Layout.margins: Look.space20
        text: LangText.follow(SearchRows.bodyText(panel.body))
        font: Look.body
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
    Item {
        visible: panel.body !== SearchRows.Results
        Layout.fillHeight: true
    }
    ListView {
        id: list
        objectName: "resultList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: panel.body === SearchRows.Results
        clip: true
        model: panel.results
        ScrollBar.vertical: ScrollBar {}
        delegate: SearchRow {
            id: result
            width: panel.width
            onClicked: panel.opened(result.recordingId)
        }
    }

    function openFirst() {
        const first = list.itemAtIndex(0) as SearchRow
        if (first)
            panel.opened(first.recordingId)
    }
}
