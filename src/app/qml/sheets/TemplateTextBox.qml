import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A growing text field of the template editor: `minLines` to `maxLines` high,
// then it scrolls inside. It shows `shown` while it does not have the focus,
// and reports every edit as typed; so a stored form that differs from the
// typed text (columns split at commas) never rewrites it while typing.
ScrollView {
    id: box

    property string shown
    property alias placeholderText: area.placeholderText
    property int minLines: 1
    property int maxLines: 3
    readonly property real lineHeight: Math.ceil(fontMetrics.height)
    readonly property alias field: area

    signal edited(string text)

    height: Math.min(Math.max(area.implicitHeight, minLines * lineHeight + 12), maxLines * lineHeight + 12)
    clip: true

    background: FieldFrame {
        editable: box.enabled
    }

    FontMetrics {
        id: fontMetrics

        font: Look.body
    }

    TextArea {
        id: area

        padding: Look.space6
        font: Look.body
        color: box.enabled ? Look.text : Look.readOnlyText
        placeholderTextColor: Look.textTertiary
        selectionColor: Look.sunken
        selectedTextColor: Look.text
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        background: null
        Component.onCompleted: area.text = box.shown
        onTextChanged: {
            if (area.activeFocus)
                box.edited(area.text)
        }
        onActiveFocusChanged: {
            if (!area.activeFocus && area.text !== box.shown)
                area.text = box.shown
        }
    }

    Connections {
        target: box
        function onShownChanged() {
            if (!area.activeFocus && area.text !== box.shown)
                area.text = box.shown
        }
    }
}
