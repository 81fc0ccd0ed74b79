import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// qmllint disable unqualified
// Unbound on purpose: the evidence box is made when opened, and Qt 6.4 refuses
// to make a bound component in a list's delegate ("Cannot instantiate bound
// component outside its creation context"), so it reaches the row's ids the
// unbound way.

// One document item: its text (a button that starts the in-place edit), the
// facts line, the names and review pills, the evidence box and the "…" menu.
// The editing rules live in ItemEditor; every text comes ready from the
// document rows.
Item {
    id: itemRow

    required property NotePresenter note
    required property InlineEdits edits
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
    required property int detailIndent
    required property int editorIndent
    required property bool hasEvidence
    // The document row's roles: the evidence lines and quote are read from
    // them only while the box is shown, as an item may cite thousands of lines.
    required property var rowRoles
    required property real evidenceStart
    required property var draft
    required property bool opened

    signal open
    signal hide
    // To the editor's fields, which exist only while editing.
    signal focusFields
    property bool fieldFocus: false

    readonly property bool editing: editor.editing

    implicitHeight: Math.max(column.implicitHeight, moreButton.implicitHeight)
    objectName: "itemRow-" + itemId

    ItemEditor {
        id: editor
        edits: itemRow.edits
        note: itemRow.note
        itemId: itemRow.itemId
        focused: itemRow.editing && itemRow.fieldFocus
        onOpened: {
            itemRow.open()
            focusLater.restart()
        }
        onCancelled: itemRow.hide()
    }
    Timer {
        id: focusLater
        interval: 0
        onTriggered: itemRow.focusFields()
    }
    Component.onDestruction: editor.leave()

    // The item's actions: the "…" menu and the context menu.
    LookMenu {
        id: actions
        rows: Component {
            MenuRows {
                LookMenuItem {
                    text: LangStore.t("고치기", "Edit")
                    onTriggered: editor.begin()
                }
                LookMenuItem {
                    text: LangStore.t("창에서 고치기…", "Edit in window…")
                    onTriggered: itemRow.note.sheetRequested(SheetKind.EditItem, itemRow.itemId)
                }
                LookMenuItem {
                    visible: itemRow.needsReview
                    height: visible ? implicitHeight : 0
                    text: LangStore.t("확인함(확인 필요 지우기)", "Mark as reviewed")
                    onTriggered: itemRow.note.confirmItemRequested(itemRow.itemId)
                }
                LookMenuItem {
                    visible: itemRow.hasEvidence
                    height: visible ? implicitHeight : 0
                    text: LangStore.t("원본에서 보기", "Show in Source")
                    onTriggered: itemRow.showSource()
                }
                LookMenuItem {
                    visible: itemRow.hasEvidence
                    height: visible ? implicitHeight : 0
                    text: LangStore.t("근거 듣기", "Play source")
                    onTriggered: {
                        itemRow.note.focusItemRequested(itemRow.itemId)
                        itemRow.note.playRequested(itemRow.evidenceStart)
                    }
                }
                MenuSeparator {}
                LookMenuItem {
                    objectName: "deleteItem"
                    destructive: true
                    text: LangStore.t("지우기", "Delete")
                    onTriggered: itemRow.note.deleteItemRequested(itemRow.itemId)
                }
            }
        }
    }

    function showSource() {
        itemRow.note.focusItemRequested(itemRow.itemId)
        itemRow.note.detailTab = DetailState.OriginalTab
        itemRow.note.originalMode = "script"
    }

    FontMetrics {
        id: readingMetrics
        font: Look.reading
    }

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: actions.popup()
    }

    Column {
        id: column
        width: itemRow.width - moreButton.width - 6
        spacing: Look.space4

        // The item as it reads.
        AbstractButton {
            id: display
            objectName: "itemText"
            visible: !itemRow.editing
            width: parent.width
            hoverEnabled: true
            HoverHelp {
                visible: display.hovered
                delay: 800
                text: LangStore.t("눌러서 고치기 · 근거 보기", "Click to edit · show source")
            }
            onClicked: editor.begin()
            leftPadding: itemRow.quoted ? Look.space12 : 0
            topPadding: itemRow.quoted ? Look.space3 : 0
            bottomPadding: itemRow.quoted ? Look.space3 : 0
            background: Item {
                Rectangle {
                    visible: itemRow.quoted
                    width: 3
                    height: parent.height
                    radius: 1.5
                    color: Look.outline
                }
            }
            contentItem: RowLayout {
                spacing: Look.space7
                Text {
                    visible: itemRow.bullet
                    Layout.alignment: Qt.AlignTop
                    text: "•"
                    font: Look.reading
                    color: Look.text
                }
                Text {
                    objectName: "itemMain"
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    // The label in bold, then the body: escaped in C++, so data is never markup.
                    text: NoteRules.styledItem(itemRow.label, itemRow.main,
                                               itemRow.quoted ? Look.textSecondary : Look.text)
                    textFormat: Text.StyledText
                    font: Look.reading
                    color: Look.text
                    wrapMode: Text.Wrap
                    lineHeightMode: Text.FixedHeight
                    lineHeight: readingMetrics.lineSpacing + 5
                }
            }
        }

        // The editor, in place of the text while editing; made only then, as
        // its fields are most of what a row would cost.
        Loader {
            id: fieldsLoader
            active: itemRow.editing
            visible: active
            width: parent.width - itemRow.editorIndent
            x: itemRow.editorIndent
            sourceComponent: Column {
                id: fields
                objectName: "itemEditor"
                topPadding: Look.space2
                bottomPadding: Look.space2
                spacing: Look.space7

                readonly property bool anyFocus: labelField.activeFocus || textField.activeFocus
                                                 || ownerField.activeFocus || dueField.activeFocus
                                                 || cellFocus
                property bool cellFocus: false
                onAnyFocusChanged: itemRow.fieldFocus = fields.anyFocus
                Component.onDestruction: itemRow.fieldFocus = false
                Connections {
                    target: itemRow
                    function onFocusFields() { fields.focusFirst() }
                }

                function focusFirst() {
                    if (!editor.editing)
                        return
                    const first = itemRow.draft.table ? cellRepeater.itemAt(0) : null
                    const field = first ? first.field : textField
                    field.forceActiveFocus()
                    field.cursorPosition = field.length
                }

                InlineField {
                    id: labelField
                    objectName: "labelField"
                    visible: itemRow.draft.hasLabel
                    width: parent.width
                    font: Look.font(14, Font.Bold)
                    placeholderText: LangStore.t("이름표", "Label")
                    text: editor.label
                    onTextChanged: if (editor.editing) editor.setField("label", text)
                    onSubmitted: editor.submit()
                    onCancelled: editor.cancel()
                }
                Repeater {
                    id: cellRepeater
                    model: itemRow.draft.table ? editor.cells.length : 0
                    delegate: Row {
                        id: cell
                        required property int index
                        property alias field: cellField
                        spacing: Look.space10
                        Text {
                            width: 72
                            text: itemRow.draft.captions[cell.index] || ""
                            font: Look.caption
                            color: Look.textSecondary
                            textFormat: Text.PlainText
                            anchors.baseline: cellField.baseline
                        }
                        InlineField {
                            id: cellField
                            objectName: "cellField" + cell.index
                            width: fields.width - 82
                            font: Look.reading
                            text: editor.cells[cell.index]
                            onTextChanged: if (editor.editing) editor.setCell(cell.index, text)
                            onActiveFocusChanged: fields.cellFocus = activeFocus
                            onSubmitted: editor.submit()
                            onCancelled: editor.cancel()
                        }
                    }
                }
                InlineField {
                    id: textField
                    objectName: "textField"
                    visible: !itemRow.draft.table
                    width: parent.width
                    font: Look.reading
                    text: editor.text
                    onTextChanged: if (editor.editing) editor.setField("text", text)
                    onSubmitted: editor.submit()
                    onCancelled: editor.cancel()
                }
                Row {
                    visible: itemRow.draft.action
                    spacing: Look.space10
                    topPadding: Look.space2
                    Text {
                        text: LangStore.t("담당", "Owner")
                        font: Look.caption
                        color: Look.textSecondary
                        anchors.baseline: ownerField.baseline
                        textFormat: Text.PlainText
                    }
                    InlineField {
                        id: ownerField
                        objectName: "ownerField"
                        width: 150
                        font: Look.callout
                        placeholderText: LangStore.t("미정", "TBD")
                        text: editor.owner
                        onTextChanged: if (editor.editing) editor.setField("owner", text)
                        onSubmitted: editor.submit()
                        onCancelled: editor.cancel()
                    }
                    Text {
                        leftPadding: Look.space8
                        text: LangStore.t("기한", "Due")
                        font: Look.caption
                        color: Look.textSecondary
                        anchors.baseline: dueField.baseline
                        textFormat: Text.PlainText
                    }
                    InlineField {
                        id: dueField
                        objectName: "dueField"
                        width: 120
                        font: Look.callout
                        placeholderText: "2026-12-31"
                        text: editor.due
                        onTextChanged: if (editor.editing) editor.setField("due", text)
                        onSubmitted: editor.submit()
                        onCancelled: editor.cancel()
                    }
                }
                Text {
                    width: parent.width
                    text: LangStore.t("Return 저장 · Esc 그만두기 · 고친 항목은 문서를 다시 만들어도 바뀌지 않습니다",
                                      "Return to save · Esc to cancel · Edited items stay when the document is remade")
                    font: Look.caption2
                    color: Look.textTertiary
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }

        Column {
            x: itemRow.detailIndent
            width: parent.width - itemRow.detailIndent
            spacing: Look.space4

            Text {
                objectName: "itemMeta"
                visible: !itemRow.editing && itemRow.meta.length > 0
                width: parent.width
                text: itemRow.meta
                font: Look.caption
                color: Look.textSecondary
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
            }
            Pill {
                objectName: "namesPill"
                visible: itemRow.namesPill.length > 0
                text: itemRow.namesPill
                help: LangStore.t("잘못 받아 적은 이름일 수 있습니다. 눌러서 확인합니다.",
                                  "This name may be mistranscribed. Click to check.")
                onClicked: itemRow.note.sheetRequested(SheetKind.Names, "")
            }
            Pill {
                objectName: "reviewPill"
                visible: itemRow.reviewPill.length > 0
                text: itemRow.reviewPill
            }
            // Made when opened and dropped when closed: a closed box costs nothing.
            Loader {
                objectName: "evidenceBox"
                visible: itemRow.opened
                active: itemRow.opened
                width: parent.width
                sourceComponent: EvidenceBox {
                    topPadding: Look.space2
                    hasEvidence: itemRow.hasEvidence
                    // The roles go before the row when the list lets it go.
                    lines: itemRow.rowRoles ? itemRow.rowRoles.evidenceLines : []
                    quote: itemRow.rowRoles ? itemRow.rowRoles.evidenceQuote : ""
                    onPlay: itemRow.note.playRequested(itemRow.evidenceStart)
                    onShowSource: itemRow.showSource()
                    onHide: {
                        itemRow.hide()
                        itemRow.edits.end()
                    }
                }
            }
        }
    }

    SymbolButton {
        id: moreButton
        objectName: "itemMore"
        anchors.right: parent.right
        anchors.top: parent.top
        symbol: "ellipsis"
        help: LangStore.t("고치기, 확인, 지우기", "Edit, review, delete")
        onClicked: actions.popup()
    }

    component Pill: AbstractButton {
        id: pill
        property string help
        hoverEnabled: help.length > 0
        HoverHelp {
            visible: pill.hovered && pill.help.length > 0
            text: pill.help
        }
        leftPadding: Look.space6
        rightPadding: Look.space6
        topPadding: Look.space2
        bottomPadding: Look.space2
        width: Math.min(implicitWidth, parent.width)
        background: Rectangle {
            radius: Look.radius6
            color: Look.cautionSoft
        }
        contentItem: Text {
            text: pill.text
            font: Look.caption
            color: Look.caution
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
        }
    }
}
