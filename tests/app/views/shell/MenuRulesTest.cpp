/*
 * Checks the rules behind the menu bar as functions of an Inputs value: which commands are
 * enabled, how they are labelled and which keys they show. Small builders set only the flags a
 * case needs and leave the others at their defaults, so each row stands for one application state.
 * Further tests tie the hover texts of recording and note controls to the keys of the matching
 * menu command. Labels depend on the global language, so tests that need English set it themselves
 * and cleanup() sets Korean again.
 */
#include "views/note/NoteRules.h"
#include "views/recording/RecordingRules.h"
#include "views/shell/MenuRules.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using namespace MenuRules;
// Needed for the Inputs columns of the data tables. The macro belongs at global scope and takes
// the qualified name.
Q_DECLARE_METATYPE(MenuRules::Inputs)

namespace {

// The commands that can ever be disabled, with the set expected enabled.
const QList<Command> ruled = {NewLecture, NewMeeting, RecordOffline, ImportAudio, PauseResume, StopRecording,
                              Bookmark,   Captions,   Todos,         AskAi,       FindReplace, UndoEdit,
                              CopyMarkdown, PreviousNote, NextNote};

Inputs recording(bool live, bool paused = false)
{
    // The live flag matters for Captions and the paused flag for the label of PauseResume; a
    // session is present in both cases.
    Inputs in;
    in.session = true;
    in.liveOn = live;
    in.paused = paused;
    return in;
}

Inputs history(bool back, bool forward)
{
    // Leaves session and selection unset, so the history rows differ from the idle state by the
    // two navigation commands alone.
    Inputs in;
    in.canGoBack = back;
    in.canGoForward = forward;
    return in;
}

Inputs note(bool transcript, bool canUndo, bool document)
{
    Inputs in;
    in.selected = true;
    in.transcript = transcript;
    in.canUndo = canUndo;
    in.document = document;
    return in;
}

} // namespace

// The menu bar's enabling rules, labels and keys.
class MenuRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row, not just after each test function. A language set in
    // a test body therefore lasts for one row.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void enabling_data()
    {
        QTest::addColumn<Inputs>("in");
        QTest::addColumn<QList<Command>>("on");
        QTest::newRow("idle") << Inputs{} << QList<Command>{NewLecture, NewMeeting, RecordOffline, ImportAudio, Todos};
        QTest::newRow("recording with live text")
            << recording(true) << QList<Command>{PauseResume, StopRecording, Bookmark, Captions};
        QTest::newRow("recording without live text")
            << recording(false) << QList<Command>{PauseResume, StopRecording, Bookmark};
        // An import in progress blocks only a second import; recordings can still be started.
        Inputs importing;
        importing.importing = true;
        QTest::newRow("importing, idle")
            << importing << QList<Command>{NewLecture, NewMeeting, RecordOffline, Todos};
        // A selected note enables AskAi, and its transcript enables FindReplace. UndoEdit and
        // CopyMarkdown stay off because their flags are not set.
        QTest::newRow("note with transcript, no undo, no document")
            << note(true, false, false)
            << QList<Command>{NewLecture, NewMeeting, RecordOffline, ImportAudio, Todos, AskAi, FindReplace};
        QTest::newRow("note with undo and document")
            << note(true, true, true)
            << QList<Command>{NewLecture,  NewMeeting, RecordOffline, ImportAudio, Todos,
                              AskAi,       FindReplace, UndoEdit,     CopyMarkdown};
        // UndoEdit needs the transcript as well as something to undo, so canUndo alone leaves it
        // off. AskAi needs only the selection and stays on.
        QTest::newRow("undo text without a transcript")
            << note(false, true, false)
            << QList<Command>{NewLecture, NewMeeting, RecordOffline, ImportAudio, Todos, AskAi};
        const QList<Command> idle{NewLecture, NewMeeting, RecordOffline, ImportAudio, Todos};
        QTest::newRow("empty history") << history(false, false) << idle;
        // Each direction follows its own flag: at the first of two notes only NextNote is added to
        // the idle set.
        QTest::newRow("first of two") << history(false, true) << idle + QList<Command>{NextNote};
        QTest::newRow("last of two") << history(true, false) << idle + QList<Command>{PreviousNote};
        QTest::newRow("middle of three") << history(true, true) << idle + QList<Command>{PreviousNote, NextNote};
    }
    void enabling()
    {
        QFETCH(Inputs, in);
        QFETCH(QList<Command>, on);
        // Compares in both directions, so a command that is wrongly enabled fails just like one
        // that is wrongly disabled. The label in the message names the command at fault.
        for (Command command : ruled)
            QVERIFY2(enabled(command, in) == on.contains(command), qPrintable(label(command, in)));
        // Unruled commands are always on.
        for (Command command : {Settings, Quit, RefreshList, Search, CheckNames, ManageTemplates, Shortcuts})
            QVERIFY(enabled(command, in));
    }

    void pauseLabel_data()
    {
        QTest::addColumn<Inputs>("in");
        QTest::addColumn<QString>("text");
        Inputs pausedWithout;
        pausedWithout.paused = true; // a stale flag without a session reads Pause
        QTest::newRow("idle") << Inputs{} << QStringLiteral("Pause");
        QTest::newRow("running") << recording(false) << QStringLiteral("Pause");
        QTest::newRow("paused") << recording(false, true) << QStringLiteral("Resume recording");
        QTest::newRow("no session") << pausedWithout << QStringLiteral("Pause");
    }
    void pauseLabel()
    {
        QFETCH(Inputs, in);
        QFETCH(QString, text);
        // Set here and not in the data function, because cleanup() returns to Korean after each
        // row and the label is computed in this body.
        Lang::setCurrent(UILang::en);
        QCOMPARE(label(PauseResume, in), text);
    }

    void keys_data()
    {
        // Commands are stored as int and cast back to Command in the test body.
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("shown");
        QTest::newRow("new lecture") << int(NewLecture) << QStringLiteral("Ctrl+N");
        QTest::newRow("new meeting") << int(NewMeeting) << QStringLiteral("Ctrl+Shift+N");
        QTest::newRow("pause") << int(PauseResume) << QStringLiteral("Shift+Space");
        QTest::newRow("stop") << int(StopRecording) << QStringLiteral("Shift+Return");
        QTest::newRow("ask without Ctrl") << int(AskAi) << QStringLiteral("Alt+A");
        QTest::newRow("find and replace") << int(FindReplace) << QStringLiteral("Ctrl+Alt+F");
        QTest::newRow("previous") << int(PreviousNote) << QStringLiteral("Ctrl+[");
        QTest::newRow("shortcuts") << int(Shortcuts) << QStringLiteral("Ctrl+/");
        // A command without keys shows an empty string, not a placeholder.
        QTest::newRow("check item has none") << int(CheckNames) << QString();
    }
    void keys()
    {
        QFETCH(int, command);
        QFETCH(QString, shown);
        QCOMPARE(shownKeys(Command(command)), shown);
    }

    // A control's hover help names its menu command's keys as the menu shows
    // them, never the other platform's key glyphs.
    void hoverHelpNamesTheMenuKeys_data()
    {
        QTest::addColumn<QString>("help");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("expected");
        // The help texts are computed while the rows are built, so English must be set before the
        // first one. The switch back to Korean after each row does not affect strings already
        // stored.
        Lang::setCurrent(UILang::en);
        QTest::newRow("captions button") << RecordingRules::captionsHelp() << int(Captions)
                                         << u"Shows live text in a small window above other windows Ctrl+Shift+L"_qs;
        // Some helps consist of the keys alone, while others put a text and a space before them.
        QTest::newRow("bookmark only") << RecordingRules::bookmarkHelp() << int(Bookmark) << u"Ctrl+B"_qs;
        QTest::newRow("undo button") << NoteRules::undoHelp() << int(UndoEdit) << u"Ctrl+Alt+Z"_qs;
        QTest::newRow("pause") << RecordingRules::pauseHelp(false) << int(PauseResume) << u"Pause Shift+Space"_qs;
        QTest::newRow("resume") << RecordingRules::pauseHelp(true) << int(PauseResume)
                                << u"Resume recording Shift+Space"_qs;
        QTest::newRow("stop") << RecordingRules::stopHelp() << int(StopRecording) << u"Shift+Return"_qs;
    }
    void hoverHelpNamesTheMenuKeys()
    {
        QFETCH(QString, help);
        QFETCH(int, command);
        QFETCH(QString, expected);
        QCOMPARE(help, expected);
        // Ties the help to the menu: if a command's keys change in only one of the two places,
        // this fails even when the expected text still matches.
        QVERIFY(help.endsWith(shownKeys(Command(command))));
        for (const QChar glyph : {u'⌘', u'⌥', u'⇧'})
            QVERIFY(!help.contains(glyph));
    }

    void everyCommandIsNamedAndKeysAreUnique()
    {
        QSet<QKeySequence> seen;
        // Walks the enum by number, which relies on the commands running from 0 to CommandCount
        // without gaps.
        for (int c = 0; c < CommandCount; ++c) {
            QVERIFY(!label(Command(c), {}).isEmpty());
            // Commands without keys are skipped, since two empty sequences are equal and would be
            // reported as a clash.
            const QKeySequence k = MenuRules::keys(Command(c));
            if (k.isEmpty())
                continue;
            QVERIFY2(!seen.contains(k), qPrintable(k.toString()));
            seen.insert(k);
        }
    }

    void traySymbol()
    {
        // The flag alone selects the symbol name: false gives the waveform and true the filled
        // record circle.
        QCOMPARE(MenuRules::traySymbol(false), QStringLiteral("waveform"));
        QCOMPARE(MenuRules::traySymbol(true), QStringLiteral("record.circle.fill"));
    }
};

OSTREL_TEST(MenuRulesTest)
#include "MenuRulesTest.moc"
