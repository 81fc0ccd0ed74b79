import QtQuick
import Ostrel

// The main window's general sheet: AppModel.sheet's kind and payload decide the
// page (built afresh for a new identity), and each page's requests become the
// model's calls. Closing in any way clears AppModel.sheet. The pages are built
// by the host's loader, so they read the payload from the model itself.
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
            item: AppModel.sheet.value("item") || ({})
            sectionType: AppModel.sheet.value("sectionType") || ""
            columns: AppModel.sheet.value("columns") || []
            onSaveItem: (itemId, text, owner, due, cells) => AppModel.saveItem(itemId, text, owner, due, cells)
            onDeleteItem: itemId => AppModel.deleteItem(itemId)
        }
    }
    Component {
        id: editSegment

        EditSegmentSheet {
            segment: AppModel.sheet.payload
            onSaveText: (idx, text) => AppModel.saveSegment(idx, text)
            onPlay: fromMs => AppModel.jump(fromMs)
        }
    }
    Component {
        id: renameSpeaker

        RenameSpeakerSheet {
            segment: AppModel.sheet.payload
            current: AppModel.sheet.value("name") || ""
            onRename: (idx, name, scope) => AppModel.renameSpeaker(idx, name, scope)
        }
    }
    Component {
        id: regenerate

        RegenerateSheet {
            template: AppModel.sheet.value("template") || ({})
            preview: AppModel.sheet.value("preview") || ({})
            onRemake: templateId => AppModel.regenerate(templateId)
        }
    }
    Component {
        id: replace

        ReplaceSheet {
            onReplaceAll: (find, replacement) => AppModel.replaceAll(find, replacement)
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
            onMoveNote: folder => AppModel.moveToFolder(folder)
            onFileSession: folder => AppModel.setSessionFolder(folder)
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
            onJump: ms => AppModel.jump(ms)
        }
    }
    Component {
        id: context

        ContextSheet {
            startText: AppModel.sheet.value("text") || ""
            onSaveSession: text => AppModel.setSessionContext(text)
            // To the note the sheet was opened for, also when another one is open by now.
            onSaveNote: (noteId, text) => AppModel.saveNoteContext(noteId, text, startText)
        }
    }
}
