import QtQuick
import Ostrel

// One link of the sign-in sheet (an AuthRules.Link; -1 shows nothing): its
// lead text, if any, and a quiet pill in the text colour where the link is
// toned.
Row {
    id: slot

    property int link: -1
    property bool busy: false

    signal followed(int link)

    visible: link >= 0
    spacing: Look.space4

    Text {
        anchors.verticalCenter: parent.verticalCenter
        visible: text.length > 0
        text: LangText.follow(AuthRules.linkLead(slot.link))
        font: Look.callout
        color: Look.textTertiary
        textFormat: Text.PlainText
    }
    PillButton {
        objectName: slot.link >= 0 ? "authLink" + slot.link : ""
        kind: Look.Quiet
        tone: AuthRules.linkToned(slot.link) ? Look.text : Look.textSecondary
        enabled: AuthRules.linkEnabled(slot.link, slot.busy)
        text: LangText.follow(AuthRules.linkText(slot.link))
        onClicked: slot.followed(slot.link)
    }
}
