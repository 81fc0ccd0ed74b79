pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The required consent to recording processing on the sign-up screen: a
// checkbox bound to `agreed` and how recordings are processed.
Rectangle {
    id: box

    property bool agreed: false

    signal toggled(bool agreed)

    implicitHeight: column.implicitHeight + 24
    radius: Look.radius12
    color: Look.surface

    Column {
        id: column

        x: Look.space12
        y: Look.space12
        width: box.width - 2 * Look.space12
        spacing: Look.space6

        TickBox {
            objectName: "consentCheck"
            checked: box.agreed
            text: LangText.follow(AccountTexts.consentLabel())
            font: Look.subheading
            onToggled: box.toggled(checked)
        }

        Repeater {
            model: LangText.follow(AccountTexts.consentParagraphs())

            Text {
                id: paragraph

                required property string modelData

                width: column.width
                text: paragraph.modelData
                font: Look.callout
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
        }
    }
}
