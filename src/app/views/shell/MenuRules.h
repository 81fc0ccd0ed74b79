#pragma once

#include <QKeySequence>
#include <QString>

// The menu bar's commands as data: what each is called, its keys and when it
// can be chosen. Pure; texts follow the UI language current at the call.
namespace MenuRules {

// In menu order. File, Recording, Note, Help; Settings and Quit close the File menu.
enum Command {
    NewLecture,
    NewMeeting,
    RecordOffline,
    ImportAudio,
    Settings,
    Quit,
    PauseResume,
    StopRecording,
    Bookmark,
    Captions,
    RefreshList,
    Search,
    Todos,
    AskAi,
    FindReplace,
    UndoEdit,
    CopyMarkdown,
    CheckNames,
    ManageTemplates,
    PreviousNote,
    NextNote,
    Shortcuts,
    CommandCount,
};

// The model state the enabling rules read.
struct Inputs
{
    bool session = false;    // a recording exists (running, paused or stopping)
    bool paused = false;
    bool liveOn = false;     // the recording streams live text
    bool importing = false;
    bool selected = false;   // a note is open
    bool transcript = false; // the open note's transcript is loaded
    bool canUndo = false;    // … and reports an edit that can be undone
    bool document = false;   // the open note's document is loaded
    bool canGoBack = false;    // the navigation history's own bounds
    bool canGoForward = false;

    friend bool operator==(const Inputs &, const Inputs &) = default;
};

bool enabled(Command command, const Inputs &in);
// The label; the pause item reads Resume while the session is paused.
QString label(Command command, const Inputs &in);
// Ctrl stands for Command and Alt for Option; empty for none.
QKeySequence keys(Command command);
// The keys as shown beside the item ("Ctrl+Shift+N").
QString shownKeys(Command command);
// The tray icon's symbol: a recording in any state shows the record mark.
QString traySymbol(bool session);

} // namespace MenuRules
