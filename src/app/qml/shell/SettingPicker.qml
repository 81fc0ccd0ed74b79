import QtQuick
import QtQuick.Layouts
import Ostrel

// A labelled choice among {text, value} rows; `chosen` reports the user's pick.
RowLayout {
    id: row

    property alias text: label.text
    property var choices: []
    property string value

    signal chosen(string value)

    Layout.fillWidth: true
    spacing: Look.space8

    Text {
        id: label
        Layout.fillWidth: true
        font: Look.body
        color: row.enabled ? Look.text : Look.textTertiary
        textFormat: Text.PlainText
    }
    LookComboBox {
        id: box
        objectName: row.objectName + "Box"
        Layout.preferredWidth: 200
        model: row.choices
        textRole: "text"
        valueRole: "value"
        currentIndex: row.choices.findIndex(choice => choice.value === row.value)
        onActivated: index => row.chosen(row.choices[index].value)
    }
}
