import QtQuick
import Ostrel

// A one-line field of the template editor: shows `shown` while it does not
// have the focus and reports every edit as typed (see TemplateTextBox).
SheetField {
    id: field

    property string shown

    signal edited(string text)

    Component.onCompleted: field.text = field.shown
    onTextEdited: field.edited(field.text)
    onActiveFocusChanged: {
        if (!field.activeFocus && field.text !== field.shown)
            field.text = field.shown
    }
    onShownChanged: {
        if (!field.activeFocus && field.text !== field.shown)
            field.text = field.shown
    }
}
