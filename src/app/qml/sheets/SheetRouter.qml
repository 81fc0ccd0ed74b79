import QtQuick
import Ostrel

// The main window's general sheet: AppModel.sheet's kind and payload decide the
// page (built afresh for a new identity), and each page's requests become the
// model's calls. Closing in any way clears AppModel.sheet. The pages are built
// by the host's loader, so they read the payload from the model itself, once:
// a page acts on the note it was opened for (the payload's noteId), which the
// model closes it for when another note opens.
SheetHost {
    id: router

    kind: AppModel.sheet.kind
    sheetId: AppModel.sheet.id
    content: router.pageFor(router.kind)
    onDismissed: AppModel.sheet.close()

    function pageFor(kind) {
        switch (kind) {
        case SheetKind.EditItem: return editItem
        case SheetKind.EditSegment: return editSegment
        case SheetKind.RenameSpeaker: return renameSpeaker
        case SheetKind.Regenerate: return regenerate
        case SheetKind.Replace: return replace
        case SheetKind.Templates: return templates
        case SheetKind.Shortcuts: return shortcuts
        case SheetKind.NewFolder: return newFolder
        case SheetKind.Vocabulary: return vocabulary
        case SheetKind.Names: return names
        case SheetKind.Context: return context
        }
        return null
    }

    Component {
        id: editItem

        EditItemSheet {
            readonly property string noteId: AppModel.sheet.value("noteId") || ""
            item: AppModel.sheet.value("item") || ({})
            sectionType: AppModel.sheet.value("sectionType") || ""
            columns: AppModel.sheet.value("columns") || []
            onSaveItem: (itemId, text, owner, due, cells) => AppModel.edits.saveItem(noteId, itemId, text, owner, due, cells)
            onDeleteItem: itemId => AppModel.edits.deleteItem(noteId, itemId)
        }
    }
    Component {
        id: editSegment

        EditSegmentSheet {
            readonly property string noteId: AppModel.sheet.value("noteId") || ""
            segment: AppModel.sheet.payload
            onSaveText: (idx, text) => AppModel.edits.saveSegment(noteId, idx, text)
            onPlay: fromMs => AppModel.jump(fromMs)
        }
    }
    Component {
        id: renameSpeaker

        RenameSpeakerSheet {
            readonly property string noteId: AppModel.sheet.value("noteId") || ""
            segment: AppModel.sheet.payload
            current: AppModel.sheet.value("name") || ""
            onRename: (idx, name, scope) => AppModel.edits.renameSpeaker(noteId, idx, name, scope)
        }
    }
    Component {
        id: regenerate

        RegenerateSheet {
            readonly property string noteId: AppModel.sheet.value("noteId") || ""
            template: AppModel.sheet.value("template") || ({})
            preview: AppModel.sheet.value("preview") || ({})
            onRemake: templateId => AppModel.actions.regenerate(noteId, templateId)
        }
    }
    Component {
        id: replace

        ReplaceSheet {
            readonly property string noteId: AppModel.sheet.value("noteId") || ""
            onReplaceAll: (find, replacement) => AppModel.edits.replaceAll(noteId, find, replacement)
        }
    }
    Component {
        id: templates

        TemplatesSheet {
            noteKind: AppModel.sheet.value("noteKind") || ""
            documentTemplateId: AppModel.sheet.value("documentTemplateId") || ""
        }
    }
    Component {
        id: shortcuts

        ShortcutsSheet {}
    }
    Component {
        id: newFolder

        NewFolderSheet {
            noteId: AppModel.sheet.value("noteId") || ""
            onMoveNote: folder => AppModel.actions.moveToFolder(noteId, folder)
            onFileSession: folder => AppModel.actions.setSessionFolder(folder)
        }
    }
    Component {
        id: vocabulary

        VocabularySheet {
            vocabulary: AppModel.profile.vocabulary
            loaded: AppModel.profile.loaded
            onSaveList: list => AppModel.profile.saveVocabulary(list.join("\n"))
        }
    }
    Component {
        id: names

        NamesSheet {
            names: AppModel.names
            working: AppModel.edits.working
            onApply: picks => AppModel.names.applyNames(picks)
            onDismiss: heard => AppModel.names.dismissName(heard)
            onCheckAgain: AppModel.names.checkNames()
            // The sheet goes first, so the line plays in view.
            onJump: ms => AppModel.jumpFromSheet(ms)
        }
    }
    Component {
        id: context

        ContextSheet {
            startText: AppModel.sheet.value("text") || ""
            onSaveSession: text => AppModel.actions.setSessionContext(text)
            // To the note the sheet was opened for, also when another one is open by now.
            onSaveNote: (noteId, text) => AppModel.actions.saveContext(noteId, text, startText)
        }
    }
}
