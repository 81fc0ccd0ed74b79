pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The comparison with a transcript pasted from the other recorder: the paste
// area until there is a text, then the summary and the side-by-side rows.
Item {
    id: view

    required property NotePresenter note
    property CompareModel compare: null
    property string draft: ""
    // The rows' list type is not exposed to QML by name: read untyped.
    readonly property var compareModel: compare
    readonly property var compareRows: compareModel ? compareModel.rows : null

    readonly property bool hasText: view.compare !== null && view.compare.text.length > 0

    Text {
        visible: !view.note.hasTranscript
        x: 28
        y: 28
        width: view.width - 56
        text: LangStore.t("전사가 끝나면 견줄 수 있습니다.", "You can compare once transcription is done.")
        font: Look.body
        color: Look.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }

    ColumnLayout {
        objectName: "pasteArea"
        visible: view.note.hasTranscript && !view.hasText
        anchors.fill: parent
        anchors.margins: Look.space24
        spacing: Look.space12

        Text {
            text: LangStore.t("Tiro의 스크립트를 붙여 넣으세요", "Paste Tiro's transcript")
            font: Look.subheading
            color: Look.text
            textFormat: Text.PlainText
        }
        Text {
            Layout.fillWidth: true
            text: LangStore.t("Tiro에서 같은 기록을 열고 원본 > 스크립트로 간 뒤, 언어를 '한국어'나 '다국어' 가운데 하나만 고르고 복사합니다. '전체'로 복사하면 같은 말이 두 번 들어가 차이가 크게 나옵니다.",
                              "Open the same recording in Tiro, go to Source > Transcript, pick just one language ('Korean' or 'Multilingual'), and copy. Copying 'All' duplicates text and inflates the difference.")
            font: Look.body
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        Row {
            spacing: Look.space8
            PillButton {
                objectName: "pasteClipboard"
                kind: Look.Filled
                text: LangStore.t("클립보드에서 붙여 넣기", "Paste from clipboard")
                onClicked: if (view.compare) view.compare.pasteTiroText()
            }
            PillButton {
                objectName: "compareBelow"
                text: LangStore.t("아래에 적은 글로 견주기", "Compare with text below")
                enabled: view.draft.trim().length > 0
                onClicked: if (view.compare) view.compare.setTiroText(view.draft)
            }
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: Look.radius10
            color: "transparent"
            border.width: 1
            border.color: Look.outline
            clip: true
            ScrollView {
                anchors.fill: parent
                TextArea {
                    objectName: "pasteField"
                    text: view.draft
                    onTextChanged: view.draft = text
                    font: Look.body
                    color: Look.text
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    background: null
                }
            }
        }
        Text {
            Layout.fillWidth: true
            text: LangStore.t("붙여 넣은 글은 이 컴퓨터에만 저장합니다. 서버로 보내지 않습니다.",
                              "Pasted text is saved only on this computer and never sent to the server.")
            font: Look.caption
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }

    ColumnLayout {
        objectName: "compareResult"
        visible: view.note.hasTranscript && view.hasText
        anchors.fill: parent
        spacing: 0

        CompareSummary {
            Layout.fillWidth: true
            compare: view.compare
            onPasteAgain: if (view.compare) view.compare.setTiroText("")
        }
        Rectangle { Layout.fillWidth: true; height: 1; color: Look.outline }
        Row {
            visible: view.compare !== null && view.compare.working
            Layout.margins: Look.space24
            spacing: Look.space8
            BusyIndicator { running: parent.visible; padding: 0; width: 18; height: 18 }
            Text {
                text: LangStore.t("견주는 중…", "Comparing…")
                font: Look.body
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
        Item {
            visible: view.compare !== null && view.compare.working
            Layout.fillHeight: true
        }
        // The column heads stay above the scrolling rows.
        CompareRow {
            visible: view.compare !== null && !view.compare.working
            Layout.fillWidth: true
            timeText: ""
            ours: "Ostrel"
            other: "Tiro"
            heading: true
        }
        ListView {
            objectName: "compareRows"
            visible: view.compare !== null && !view.compare.working
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: view.compareRows
            ScrollBar.vertical: LookScrollBar {}
            delegate: CompareRow {
                required property string time
                required property string oursStyled
                required property string otherStyled
                width: ListView.view.width
                timeText: time
                ours: oursStyled
                other: otherStyled
                styled: true
            }
        }
    }

    component CompareRow: Column {
        id: compareRow
        property string timeText
        property string ours
        property string other
        property bool heading: false
        property bool styled: false

        Item { width: 1; height: 8 }
        RowLayout {
            width: compareRow.width - 2 * Look.space16
            x: Look.space16
            spacing: Look.space12
            Text {
                Layout.preferredWidth: 56
                Layout.alignment: Qt.AlignTop
                text: compareRow.timeText
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
            TextEdit {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                text: compareRow.ours
                readOnly: true
                selectByMouse: !compareRow.heading
                // Styled rows come escaped from the comparison model.
                textFormat: compareRow.styled ? TextEdit.RichText : TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font: compareRow.heading ? Look.captionStrong : Look.body
                color: Look.text
            }
            TextEdit {
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.alignment: Qt.AlignTop
                text: compareRow.other
                readOnly: true
                selectByMouse: !compareRow.heading
                textFormat: compareRow.styled ? TextEdit.RichText : TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                font: compareRow.heading ? Look.captionStrong : Look.body
                color: Look.text
            }
        }
        Item { width: 1; height: 8 }
        Rectangle { visible: !compareRow.heading; width: compareRow.width; height: 1; color: Look.outline }
    }
}
