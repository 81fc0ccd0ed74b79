import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// One search result; a click anywhere on it opens it.
AbstractButton {
    id: row

    // The list model's texts of the result.
    required property int index
    required property string recordingId
    required property string shownTitle
    required property string metaText
    required property string snippetText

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
            text: row.shownTitle
            font: Look.subheading
            color: Look.text
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "meta"
            width: parent.width
            text: row.metaText
            font: Look.caption
            color: Look.textSecondary
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Text {
            objectName: "snippet"
            width: parent.width
            visible: text.length > 0
            text: row.snippetText
            font: Look.callout
            color: Look.textSecondary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
