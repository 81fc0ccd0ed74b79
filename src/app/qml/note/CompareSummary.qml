pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The comparison's figures: characters and delays of both sides, the
// difference, the words each side alone has, and "Paste again".
ColumnLayout {
    id: summary

    property CompareModel compare: null
    readonly property bool hasResult: compare !== null && compare.hasResult
    // The measured delays are 64-bit numbers, read untyped.
    readonly property var timings: compare

    signal pasteAgain

    spacing: Look.space10

    GridLayout {
        Layout.margins: Look.space16
        Layout.bottomMargin: 0
        columns: 3
        columnSpacing: 28
        rowSpacing: Look.space6

        Item { width: 1; height: 1 }
        Text { text: "Ostrel"; font: Look.captionStrong; color: Look.text }
        Text { text: "Tiro"; font: Look.captionStrong; color: Look.text }

        Label2 { text: LangStore.t("글자 수(띄어쓰기·문장부호 제외)", "Characters (no spaces/punctuation)"); secondary: true }
        Label2 {
            objectName: "oursChars"
            text: NoteRules.compareChars(summary.hasResult, summary.compare ? summary.compare.oursChars : 0)
        }
        Label2 { text: NoteRules.compareChars(summary.hasResult, summary.compare ? summary.compare.otherChars : 0) }

        Label2 { text: LangStore.t("실시간 글이 처음 뜰 때까지", "Until first live text"); secondary: true }
        Label2 { text: NoteRules.seconds(summary.timings ? summary.timings.liveFirstTextMs : -1) }
        Label2 { text: "—" }

        Label2 { text: LangStore.t("끝낸 뒤 전사까지", "Stop to transcript"); secondary: true }
        Label2 { text: NoteRules.seconds(summary.timings ? summary.timings.transcriptReadyMs : -1) }
        Label2 { text: "—" }

        Label2 { text: LangStore.t("끝낸 뒤 문서까지", "Stop to document"); secondary: true }
        Label2 { text: NoteRules.seconds(summary.timings ? summary.timings.documentReadyMs : -1) }
        Row {
            spacing: Look.space4
            TextField {
                objectName: "docSeconds"
                width: 90
                font: Look.callout
                placeholderText: LangStore.t("직접 잰 값", "Measured value")
                text: summary.compare ? summary.compare.docSeconds : ""
                onTextEdited: {
                    if (!summary.compare)
                        return
                    summary.compare.docSeconds = text
                    summary.compare.saveCompare()
                }
            }
            Label2 { anchors.verticalCenter: parent.verticalCenter; text: LangStore.t("초", "sec") }
        }
    }

    ColumnLayout {
        visible: summary.hasResult
        Layout.leftMargin: Look.space16
        Layout.rightMargin: Look.space16
        spacing: Look.space10
        Row {
            spacing: Look.space8
            Text {
                objectName: "difference"
                readonly property string value: summary.compare
                    ? NoteRules.compareDifference(summary.compare.distance, summary.compare.oursChars,
                                                  summary.compare.otherChars, summary.compare.truncated) : ""
                visible: value.length > 0
                text: value
                font: Look.subheading
                color: Look.text
                textFormat: Text.PlainText
            }
            Text {
                readonly property string value: NoteRules.compareTruncated(summary.compare ? summary.compare.truncated : false)
                visible: value.length > 0
                text: value
                font: Look.caption
                color: Look.caution
                textFormat: Text.PlainText
            }
            Text {
                readonly property string value: NoteRules.compareUnaligned(summary.compare ? summary.compare.aligned : true)
                visible: value.length > 0
                text: value
                font: Look.caption
                color: Look.textSecondary
                textFormat: Text.PlainText
            }
        }
        Text {
            readonly property string value: NoteRules.compareOnlyOurs(summary.compare ? summary.compare.onlyOurs : [])
            visible: value.length > 0
            Layout.fillWidth: true
            text: value
            font: Look.caption
            color: Look.text
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            readonly property string value: NoteRules.compareOnlyOther(summary.compare ? summary.compare.onlyOther : [])
            visible: value.length > 0
            Layout.fillWidth: true
            text: value
            font: Look.caption
            color: Look.text
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    RowLayout {
        Layout.leftMargin: Look.space16
        Layout.rightMargin: Look.space16
        Layout.bottomMargin: Look.space16
        spacing: Look.space10
        Text {
            Layout.fillWidth: true
            text: LangStore.t("정답 글이 없어서 이 숫자는 어느 쪽이 맞는지가 아니라 두 글이 얼마나 다른지를 보여 줍니다. 색이 입혀진 낱말이 상대 쪽에 없는 말입니다. 시간은 2초 단위로 잽니다.",
                              "With no reference text, this number shows how different the two texts are, not which is right. Highlighted words are missing from the other side. Times are measured in 2-second steps.")
            font: Look.caption
            color: Look.textSecondary
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
        PillButton {
            objectName: "pasteAgain"
            text: LangStore.t("다시 붙여 넣기", "Paste again")
            onClicked: summary.pasteAgain()
        }
    }

    component Label2: Text {
        property bool secondary: false
        font: Look.callout
        color: secondary ? Look.textSecondary : Look.text
        textFormat: Text.PlainText
    }
}
