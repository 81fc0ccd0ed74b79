import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One search result; a click anywhere on it opens it.
AbstractButton {
    id: row

    required property int index
    required property string recordingId
    required property string kind
    required property string title
    required property string startedAt
    required property real durationMs
    required property string folder
    required property string snippet
    required property real snippetMs

    hoverEnabled: true
    leftPadding: Look.space14
    rightPadding: Look.space14
    topPadding: Look.space8
    bottomPadding: Look.space8

    background: Rectangle {
        color: row.hovered ? Look.surface : "transparent"
    }

    contentItem: Column {
        spacing: Look.space3
        Text {
            objectName: "title"
            width: parent.width
            text: LangText.follow(NoteRows.title(row.title, row.kind))
            font: Look.subheading
            color: Look.text
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "meta"
            width: parent.width
            text: LangText.follow(SearchRows.meta(row.startedAt, row.durationMs, row.folder))
            font: Look.caption
            color: Look.textSecondary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "snippet"
            width: parent.width
            visible: text.length > 0
            text: LangText.follow(SearchRows.snippetLine(row.snippet, row.snippetMs))
            font: Look.callout
            color: Look.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
