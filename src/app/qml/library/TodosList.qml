pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The to-dos page over a to-do list model: the title and the state filter,
// then the to-dos in the model's order or the empty text.
ColumnLayout {
    id: page

    // The to-dos (a TodoModel) and its state filter.
    property var todos
    property string status: "open"

    signal filterPicked(string status)
    signal toggled(string todoId)
    signal openRecording(string recordingId)

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: Look.space20
        Layout.rightMargin: Look.space20
        Layout.topMargin: Look.space14
        Layout.bottomMargin: Look.space14
        Text {
            text: LangStore.t("할 일", "To-dos")
            font: Look.font(20, Font.Black)
            color: Look.text
            textFormat: Text.PlainText
        }
        Item {
            Layout.fillWidth: true
        }
        SegmentedControl {
            objectName: "todoFilter"
            Layout.preferredWidth: 240
            values: TodoRows.filters()
            titles: values.map(v => TodoRows.filterTitle(v))
            current: page.status
            onPicked: value => page.filterPicked(value)
        }
    }
    Rectangle {
        Layout.fillWidth: true
        Layout.preferredHeight: 1
        color: Look.outline
    }
    Text {
        objectName: "emptyText"
        visible: list.count === 0
        Layout.fillWidth: true
        Layout.margins: Look.space24
        text: TodoRows.emptyText(page.status)
        font: Look.body
        color: Look.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    ListView {
        id: list
        objectName: "todoList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: count > 0
        clip: true
        model: page.todos
        topMargin: Look.space8
        bottomMargin: Look.space8
        spacing: Look.space6
        ScrollBar.vertical: ScrollBar {}
        delegate: TodoRow {
            x: 20
            width: list.width - 40
            onToggled: todoId => page.toggled(todoId)
            onOpenRecording: recordingId => page.openRecording(recordingId)
        }
    }
    Item {
        visible: list.count === 0
        Layout.fillHeight: true
    }
}
