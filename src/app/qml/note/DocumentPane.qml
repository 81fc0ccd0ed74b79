pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// The document: section heads and item rows in one virtualised list. `opened`
// is the item whose evidence box is open (one at a time).
// The list is not the file's root: its components bind to this file's context.
Item {
    id: pane

    required property NotePresenter note
    required property InlineEdits edits
    property string opened: ""
    // The rows are made once the panel stands, not while it is made over
    // several frames: a row made then gets its parts a step later, so each
    // would stand with no height and the list would make every row at once.
    property bool rowsShown: true

    objectName: "documentPane"

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: pane.rowsShown ? pane.note.document : null
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: LookScrollBar {}
        topMargin: Look.space8
        bottomMargin: 30

        // The empty background ends the open in-place edit. It lies in the
        // list's content, under the rows: the list takes every press that
        // reaches it, so a background behind the list (or beside its content)
        // would never see one.
        EndsInlineEdit {
            parent: list.contentItem
            edits: pane.edits
            z: -1
            y: list.originY - list.topMargin
            width: list.width
            height: Math.max(list.height, list.contentHeight + list.topMargin + list.bottomMargin)
        }

        delegate: Item {
            id: row

            required property int index
            required property string kind
            required property string title
            required property bool divider
            required property bool empty
            required property string itemId
            required property string sectionType
            required property string label
            required property bool quoted
            required property bool bullet
            required property string main
            required property string meta
            required property string namesPill
            required property string reviewPill
            required property bool needsReview
            required property string groupHeader
            required property int detailIndent
            required property int editorIndent
            required property bool hasEvidence
            // The roles the evidence box reads when shown, not before.
            required property var model
            required property real evidenceStart
            required property string editKey
            required property var draft

            x: Look.pageMargin
            width: Look.readingColumnIn(pane.width)
            height: content.height

            Column {
                id: content
                width: parent.width

                Repeater {
                    model: row.kind === "section" ? 1 : 0
                    delegate: Column {
                        width: content.width
                        spacing: Look.space9
                        bottomPadding: Look.space9
                        Item {
                            visible: row.divider
                            width: parent.width
                            height: 37
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width
                                height: 1
                                color: Look.outline
                            }
                        }
                        Text {
                            objectName: "sectionTitle"
                            width: row.width
                            text: row.title
                            font: Look.heading
                            color: Look.text
                            wrapMode: Text.Wrap
                            textFormat: Text.PlainText
                        }
                        Text {
                            visible: row.empty
                            text: LangStore.t("없음", "None")
                            font: Look.body
                            color: Look.textSecondary
                            textFormat: Text.PlainText
                        }
                    }
                }
                Repeater {
                    model: row.kind === "item" ? 1 : 0
                    delegate: Column {
                        width: content.width
                        spacing: 0
                        Text {
                            visible: row.groupHeader.length > 0
                            topPadding: Look.space6
                            bottomPadding: Look.space9
                            text: row.groupHeader
                            font: Look.font(15, Font.Bold)
                            color: Look.text
                            textFormat: Text.PlainText
                        }
                        ItemRow {
                            width: row.width
                            note: pane.note
                            edits: pane.edits
                            itemId: row.itemId
                            sectionType: row.sectionType
                            label: row.label
                            quoted: row.quoted
                            bullet: row.bullet
                            main: row.main
                            meta: row.meta
                            namesPill: row.namesPill
                            reviewPill: row.reviewPill
                            needsReview: row.needsReview
                            detailIndent: row.detailIndent
                            editorIndent: row.editorIndent
                            hasEvidence: row.hasEvidence
                            rowRoles: row.model
                            evidenceStart: row.evidenceStart
                            draft: row.draft
                            opened: pane.opened === row.itemId
                            onOpen: pane.opened = row.itemId
                            onHide: pane.opened = ""
                        }
                        Item { width: 1; height: 9 }
                    }
                }
            }
        }

        // Header and footer components of a bound file cannot be made here
        // (Qt 6.4): the hint is a type of its own, made from its file.
        property InlineEdits edits: pane.edits
        // The list owns its footer's component: the view holds it by a bare
        // pointer, so an unowned one would be collected by the JS engine,
        // which may happen before the view completes and makes its footer.
        footer: Qt.createComponent("DocumentHint.qml", list)
    }
}
