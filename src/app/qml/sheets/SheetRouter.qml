import QtQuick
import Ostrel

// The main window's general sheet: AppModel.sheet's kind and payload decide the
// page (built afresh for a new identity), and each page's requests become the
// model's calls. Closing in any way clears AppModel.sheet.
SheetHost {
    id: router

    readonly property var payload: AppModel.sheet.payload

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
            item: router.payload.item || ({})
            sectionType: router.payload.sectionType || ""
            columns: router.payload.columns || []
        }
    }
    Component {
        id: editSegment

        EditSegmentSheet {
            segment: router.payload
        }
    }
    Component {
        id: renameSpeaker

        RenameSpeakerSheet {
            segment: router.payload
            current: router.payload.name || ""
        }
    }
    Component {
        id: regenerate

        RegenerateSheet {
            template: router.payload.template || ({})
            preview: router.payload.preview || ({})
        }
    }
    Component {
        id: replace

        ReplaceSheet {}
    }
    Component {
        id: templates

        TemplatesSheet {
            noteKind: router.payload.noteKind || ""
            documentTemplateId: router.payload.documentTemplateId || ""
        }
    }
    Component {
        id: shortcuts

        ShortcutsSheet {}
    }
    Component {
        id: newFolder

        NewFolderSheet {}
    }
    Component {
        id: vocabulary

        VocabularySheet {
            vocabulary: router.payload.vocabulary || []
            loaded: router.payload.loaded !== false
        }
    }
    Component {
        id: names

        NamesSheet {}
    }
    Component {
        id: context

        ContextSheet {
            startText: router.payload.text || ""
        }
    }
}
