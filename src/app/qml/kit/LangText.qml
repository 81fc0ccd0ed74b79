pragma Singleton
import QtQml
import Ostrel

// Texts that follow a change of the UI language in place. A binding that goes
// through here reads LangStore's language, so it is evaluated again when the
// language changes and its item is re-labelled without being rebuilt: a sheet
// or panel whose fields hold typing keeps it.
QtObject {
    // The text of the shown language.
    function t(ko: string, en: string): string {
        return LangStore.english ? en : ko
    }

    // A value that C++ made in the shown language (a text, a list of rows):
    // the binding asks for it again after a language change.
    function follow(value: var): var {
        return LangStore.lang.length > 0 ? value : value
    }
}
