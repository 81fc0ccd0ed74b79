/*
 * Answers what a menu command is called, which keys it has and whether it can be chosen, with one
 * switch for each question. Nothing is kept here: the answers depend on the command, the Inputs
 * passed in and, for labels, the UI language. A new command needs a case in each of the three
 * switches, and its place in the enum sets its number.
 */
#include "views/shell/MenuRules.h"

#include "texts/CommandKeys.h"
#include "text/Lang.h"

namespace MenuRules {

bool enabled(Command command, const Inputs &in)
{
    // No default branch here or in the switches below, so a compiler with switch warnings on can
    // point out a command that was left out.
    switch (command) {
    case NewLecture:
    case NewMeeting:
    case RecordOffline:
    case Todos:
        // A paused or stopping recording still counts as a session, so these stay off until it is
        // gone.
        return !in.session;
    case ImportAudio:
        return !in.session && !in.importing;
    case PauseResume:
    case StopRecording:
    case Bookmark:
        // Pausing does not turn these off, since Resume is the same command as Pause.
        return in.session;
    case Captions:
        return in.session && in.liveOn;
    case AskAi:
        return in.selected;
    case FindReplace:
        return in.transcript;
    case UndoEdit:
        return in.transcript && in.canUndo;
    case CopyMarkdown:
        return in.document;
    case PreviousNote:
        return in.canGoBack;
    case NextNote:
        return in.canGoForward;
    case Settings:
    case Quit:
    case RefreshList:
    case Search:
    case CheckNames:
    case ManageTemplates:
    case Shortcuts:
    case CommandCount:
        // These depend on no input and end in true. So does CommandCount, which is no real
        // command, so callers must check the range first, as ShellCommands::enabled does.
        break;
    }
    return true;
}

QString label(Command command, const Inputs &in)
{
    switch (command) {
    case NewLecture:
        return T("새 강의 녹음", "New lecture recording");
    case NewMeeting:
        return T("새 회의 녹음", "New meeting recording");
    case RecordOffline:
        return T("실시간 글 없이 녹음", "Record without live text");
    case ImportAudio:
        return T("소리 파일 가져오기…", "Import audio file…");
    case Settings:
        return T("설정…", "Settings…");
    case Quit:
        return T("끝내기", "Quit");
    case PauseResume:
        // Paused counts only together with a session; without one the item reads Pause whatever
        // the flag says.
        return in.session && in.paused ? T("이어서 녹음", "Resume recording") : T("일시정지", "Pause");
    case StopRecording:
        return T("녹음 끝내기", "Stop recording");
    case Bookmark:
        return T("북마크", "Bookmark");
    case Captions:
        return T("자막 창 보이기/숨기기", "Show/Hide Captions");
    case RefreshList:
        return T("목록 새로 고침", "Refresh list");
    case Search:
        return T("찾기…", "Search…");
    case Todos:
        return T("할 일", "To-dos");
    case AskAi:
        return T("AI에게 묻기", "Ask AI");
    case FindReplace:
        return T("찾아 바꾸기…", "Find and replace…");
    case UndoEdit:
        return T("마지막 고치기 되돌리기", "Undo last edit");
    case CopyMarkdown:
        return T("문서를 마크다운으로 복사", "Copy document as Markdown");
    case CheckNames:
        return T("문서가 나오면 이름을 점검하기", "Check names when a document is ready");
    case ManageTemplates:
        return T("양식 관리…", "Manage templates…");
    case PreviousNote:
        return T("앞서 본 녹음으로", "Previous recording");
    case NextNote:
        return T("다음 녹음으로", "Next recording");
    case Shortcuts:
        return T("단축키", "Keyboard shortcuts");
    case CommandCount:
        break;
    }
    // Reached for CommandCount or a number outside the enum; the label is then empty.
    return {};
}

QKeySequence keys(Command command)
{
    switch (command) {
    case NewLecture:
        return QKeySequence(Qt::CTRL | Qt::Key_N);
    case NewMeeting:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    case RecordOffline:
        return QKeySequence(Qt::CTRL | Qt::Key_O);
    case ImportAudio:
        return QKeySequence(Qt::CTRL | Qt::Key_U);
    case Settings:
        return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    case Quit:
        return QKeySequence(Qt::CTRL | Qt::Key_Q);
    case PauseResume:
        // This key, like those for stop, bookmark, captions and undo, comes from CommandKeys, so a
        // change to it belongs there and not in this switch.
        return CommandKeys::pauseResume();
    case StopRecording:
        return CommandKeys::stopRecording();
    case Bookmark:
        return CommandKeys::bookmark();
    case Captions:
        return CommandKeys::captions();
    case RefreshList:
        return QKeySequence(Qt::CTRL | Qt::Key_R);
    case Search:
        return QKeySequence(Qt::CTRL | Qt::Key_K);
    case Todos:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
    case AskAi:
        return QKeySequence(Qt::ALT | Qt::Key_A);
    case FindReplace:
        return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F);
    case UndoEdit:
        return CommandKeys::undoEdit();
    case CopyMarkdown:
        return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
    case PreviousNote:
        return QKeySequence(Qt::CTRL | Qt::Key_BracketLeft);
    case NextNote:
        return QKeySequence(Qt::CTRL | Qt::Key_BracketRight);
    case Shortcuts:
        return QKeySequence(Qt::CTRL | Qt::Key_Slash);
    case CheckNames:
    case ManageTemplates:
    case CommandCount:
        // No shortcut: the empty sequence returned below stands for none.
        break;
    }
    return {};
}

QString shownKeys(Command command)
{
    return CommandKeys::shown(keys(command));
}

QString traySymbol(bool session)
{
    return session ? QStringLiteral("record.circle.fill") : QStringLiteral("waveform");
}

} // namespace MenuRules
