/*
 * Builds the ordered scene list for each screenshot variant; nothing is executed here. Small
 * helpers make actions and scenes, one function per variant strings them together, and script()
 * puts the shared opening in front where a variant needs an open note. Scenes are not independent:
 * each starts from the tabs, sheets and staged state its predecessors left, so moving or removing
 * one can change the pictures after it. A scene skipped by its condition also skips its
 * preparation, which is why cleanup that must happen sits in steps without a condition.
 */
#include "shell/shots/ShotScripts.h"

// The scripts are data: statements on the model (`app`), the stage, the sheet
// kinds and the note tabs, run in the main window's QML engine, so a script reads and writes the
// same published state the views bind to.
namespace {

using Kind = ShotAction::Kind;
using Capture = ShotScene::Capture;

// A statement carries no time of its own; where its effect needs time to show, a pause or
// waitWhile follows it in the list.
ShotAction run(const QString &statement)
{
    return {Kind::run, statement, 0};
}
ShotAction pause(double seconds)
{
    return {Kind::pause, {}, seconds};
}
ShotAction waitWhile(const QString &condition, double maxSeconds)
{
    return {Kind::waitWhile, condition, maxSeconds};
}
ShotAction stopUnless(const QString &condition)
{
    return {Kind::stopUnless, condition, 0};
}
// Covers window pictures only. Offscreen ones also need a view and a size, so they are written out
// as full ShotScene values in field order: name, when, prepare, capture, view, size, ready.
ShotScene scene(const QString &name, QList<ShotAction> prepare, const QString &when = {})
{
    return {name, when, std::move(prepare), Capture::window, {}, {}, {}};
}
// The picture also waits until `condition` holds.
ShotScene readyWhen(ShotScene s, const QString &condition)
{
    // The scene arrives by value and only this field changes, so its name, skip condition and
    // preparation stay as scene() made them.
    s.ready = condition;
    return s;
}
// A step without a picture, used to set up or clean up between scenes. It has no name and no
// condition, and sceneNames() leaves it out.
ShotScene end(QList<ShotAction> prepare)
{
    return {{}, {}, std::move(prepare), Capture::none, {}, {}, {}};
}

// Closing the open sheet and letting it go.
const QList<ShotAction> closeSheet{run(u"stage.sheet(kinds.None)"_qs), pause(0.8)};
// The inline scenes open an edit by setting this key to 'item:', 'seg:' or 'topic:' plus an id;
// the empty key ends whichever one is open.
const QList<ShotAction> endEdit{run(u"app.editing.key = ''"_qs), pause(0.4)};

// The home picture comes first, before any note is selected. Without a first note the run then
// stops, so the scenes that follow can count on a selection.
QList<ShotScene> opening()
{
    return {scene(u"01-home"_qs, {}),
            end({stopUnless(u"stage.firstNote() !== ''"_qs), run(u"app.window.selection = stage.firstNote()"_qs),
                 pause(3)})};
}

// Cleanup is done by the following scene, not by the one that opened something: 02b ends the
// inline edit of 02f, and 02c that of 02g. Likewise closeSheet heads 04 to 11, so every sheet from
// 03 on is closed by the next scene that runs. With no segments, for example, 04 and 05 are both
// skipped and 06 closes the sheet of 03. A new scene that opens a sheet or an edit needs the same
// care after it.
QList<ShotScene> mainScript()
{
    // Used in three ways: 02h runs only when topics exist, 02e only when none do, and the 02e
    // picture then waits for the same condition to turn true. A note that already has topics
    // therefore skips 02e, and one without them skips 02h and has them made.
    const QString hasTopics = u"stage.rows(app.topics).length > 0"_qs;
    // Conditions match the positions used: 02g reads segment position 2 and so needs more than two
    // segments, while 04 and 05 read position 0 and need one. 07 only asks for another template,
    // so its picture waits until the Regenerate sheet is the open one. 15 to 16 share one staged
    // session, which the last step withdraws.
    return {
        scene(u"02-document"_qs, {run(u"stage.focusShownItem()"_qs), pause(1)}),
        scene(u"02f-inline-item"_qs, {run(u"app.editing.key = 'item:' + stage.shownItemId()"_qs), pause(1)},
              u"stage.shownItemId() !== ''"_qs),
        scene(u"02b-original-script"_qs,
              endEdit + QList{run(u"app.detail.detailTab = tabs.OriginalTab; app.detail.originalMode = 'script'"_qs),
                              pause(1.2)}),
        // The transcript still shows the pick's passage: the third segment is
        // brought into view (without a focus of its own) before its edit opens.
        scene(u"02g-inline-script"_qs,
              {run(u"stage.note().transcript.scrollRequested(2);"
                   u" app.editing.key = 'seg:' + stage.segmentPayload(2).idx"_qs),
               pause(1)},
              u"stage.segmentCount() > 2"_qs),
        scene(u"02c-original-summary"_qs, endEdit + QList{run(u"app.detail.originalMode = 'summary'"_qs), pause(0.8)}),
        scene(u"02h-inline-summary"_qs,
              {run(u"app.editing.key = 'topic:' + stage.rows(app.topics)[0].topicId + ':b0'"_qs), pause(1)}, hasTopics),
        readyWhen(scene(u"02e-topics-made"_qs,
                        {run(u"app.makeTopics(app.window.selection)"_qs), waitWhile(u"app.topics.working"_qs, 60), pause(0.8)},
                        u"!("_qs + hasTopics + u")"_qs),
                  hasTopics),
        scene(u"02d-expanded"_qs, endEdit + QList{run(u"app.window.panelExpanded = true"_qs), pause(0.8)}),
        scene(u"03-edit-item"_qs,
              {run(u"app.window.panelExpanded = false; app.detail.detailTab = tabs.DocumentTab"_qs),
               run(u"stage.sheet(kinds.EditItem, stage.editedItemId())"_qs), pause(1.2)},
              u"stage.editedItemId() !== ''"_qs),
        // Without an item to edit, 03's first line still ends the expanded panel.
        end({run(u"app.window.panelExpanded = false; app.detail.detailTab = tabs.DocumentTab"_qs)}),
        scene(u"04-edit-segment"_qs,
              closeSheet + QList{run(u"stage.sheet(kinds.EditSegment, String(stage.segmentPayload(0).idx))"_qs),
                                 pause(1.2)},
              u"stage.segmentCount() > 0"_qs),
        scene(u"05-rename-speaker"_qs,
              closeSheet + QList{run(u"stage.sheet(kinds.RenameSpeaker, String(stage.segmentPayload(0).idx))"_qs),
                                 pause(1.2)},
              u"stage.segmentCount() > 0"_qs),
        scene(u"06-replace"_qs, closeSheet + QList{run(u"stage.sheet(kinds.Replace)"_qs), pause(1.2)}),
        readyWhen(scene(u"07-regenerate"_qs,
                        closeSheet
                            + QList{run(u"app.actions.chooseTemplate(stage.otherTemplate(stage.firstNoteKind()))"_qs),
                                    pause(1.8)},
                        u"stage.otherTemplate(stage.firstNoteKind()) !== ''"_qs),
                  u"app.sheet.kind === kinds.Regenerate"_qs),
        scene(u"08-templates"_qs, closeSheet + QList{run(u"stage.sheet(kinds.Templates)"_qs), pause(1.5)}),
        scene(u"09-shortcuts"_qs, closeSheet + QList{run(u"stage.sheet(kinds.Shortcuts)"_qs), pause(1.2)}),
        scene(u"10-vocabulary"_qs, closeSheet + QList{run(u"stage.sheet(kinds.Vocabulary)"_qs), pause(1.2)}),
        scene(u"11-memo"_qs, closeSheet + QList{run(u"app.detail.detailTab = tabs.MemoTab"_qs), pause(1.2)}),
        readyWhen(scene(u"12-ask"_qs, {run(u"app.detail.detailTab = tabs.AskTab"_qs), pause(0.6),
                                       run(u"app.asks.ask('탄력성이 무엇인가요?')"_qs), pause(2.5)}),
                  u"stage.rows(app.asks).some(function (r) { return r.answered; })"_qs),
        readyWhen(scene(u"13-search"_qs, {run(u"app.detail.detailTab = tabs.DocumentTab; app.library.searchText = '탄력성';"
                                              u" app.library.searchOpen = true"_qs),
                                          pause(2)}),
                  u"app.library.searchResults.rowCount() > 0"_qs),
        readyWhen(scene(u"14-todos"_qs, {run(u"app.library.searchOpen = false"_qs), pause(0.8),
                                         run(u"app.openTodos()"_qs), pause(1.5)}),
                  u"app.todos.rowCount() > 0"_qs),
        scene(u"15-recording"_qs, {run(u"app.library.showTodos = false; stage.session('main')"_qs), pause(0.4)}),
        scene(u"15b-recording-summary"_qs, {run(u"app.window.liveMode = 'summary'"_qs), pause(0.4)}),
        scene(u"16-recording-hidden"_qs, {run(u"app.window.recordingPanelHidden = true"_qs), pause(0.6)}),
        end({run(u"stage.session('')"_qs), pause(0.3)}),
    };
}

// Starts by moving to the first ready note, since the note the opening selected may not be ready;
// it is left alone when it is already the right one. The check is started only if no result is
// loaded and none is under way, then polled up to 120 times.
QList<ShotScene> namesScript()
{
    // The four scenes show one list before and after a change. n3 applies only rows that are
    // pending, have 'high' confidence and carry a suggestion; a row of kind 'term' is sent with
    // vocabulary false, other kinds with true. n4 then reopens the sheet for what remains, so it
    // has to follow n3's wait on app.edits.
    return {
        scene(u"n1-document-flags"_qs,
              {run(u"var id = stage.firstReadyNote(); if (id !== '' && id !== app.window.selection)"
                   u" app.window.selection = id"_qs),
               pause(3),
               run(u"if (!app.names.loaded && !app.names.checking) app.names.checkNames()"_qs),
               waitWhile(u"app.names.checking || !app.names.loaded"_qs, 120)}),
        scene(u"n2-names-sheet"_qs, {run(u"stage.sheet(kinds.Names)"_qs), pause(1.5)}),
        scene(u"n3-after-apply"_qs,
              {run(u"app.names.applyNames(stage.rows(app.names).filter(function (r) {"
                   u" return r.pending && r.confidence === 'high' && r.suggestion !== ''; }).map(function (r) {"
                   u" return {heard: r.heard, replacement: r.suggestion, vocabulary: r.kind !== 'term'}; }))"_qs),
               waitWhile(u"app.edits.working"_qs, 120), pause(1.5)}),
        scene(u"n4-names-left"_qs, {run(u"stage.sheet(kinds.Names)"_qs), pause(1.5)}),
        end({run(u"stage.sheet(kinds.None)"_qs), pause(0.3)}),
    };
}

// Shows lost input in two places: in a finished note (g1, g2), then in a recording still running
// (g3, g4).
QList<ShotScene> gapsScript()
{
    // g2 stages no gap itself and relies on the one g1 put on the open note. In the same way g4
    // keeps the 'lost' session from g3 and only clears the selection and hides the panel, so both
    // pairs must stay in order.
    return {
        scene(u"g1-document-gap"_qs, {run(u"stage.stageDocumentGap()"_qs)}),
        scene(u"g2-script-gap"_qs,
              {run(u"app.detail.detailTab = tabs.OriginalTab; app.detail.originalMode = 'script'"_qs), pause(1.2)}),
        scene(u"g3-recording-lost"_qs, {run(u"stage.session('lost')"_qs), pause(0.6)}),
        scene(u"g4-recording-hidden-lost"_qs,
              {run(u"app.window.selection = ''; app.window.recordingPanelHidden = true"_qs), pause(0.8)}),
        end({run(u"stage.session('')"_qs), pause(0.3)}),
    };
}

// Walks the sign-in screens from signed out to signed in, with every state and message staged. It
// needs no note, so it runs without the opening.
QList<ShotScene> authScript()
{
    // Fields and messages build on the screen before: a3 fills in the login screen a2 opened, and
    // a6 adds a code to the confirm screen of a5. a9 closes the form before it signs in.
    QList<ShotScene> scenes{
        scene(u"a1-home-signed-out"_qs, {run(u"stage.signedIn(false)"_qs), pause(0.8)}),
        scene(u"a2-login"_qs, {run(u"stage.authScreen('login')"_qs), pause(1.2)}),
        scene(u"a3-login-error"_qs,
              {run(u"stage.authForm(true, true, false); stage.authMessage('loginError')"_qs), pause(0.6)}),
        scene(u"a4-signup"_qs, {run(u"stage.authScreen('signUp'); stage.authForm(false, true, false)"_qs), pause(0.8)}),
        scene(u"a5-confirm"_qs, {run(u"stage.authScreen('confirm'); stage.authMessage('codeSent')"_qs), pause(0.8)}),
        scene(u"a6-confirm-error"_qs,
              {run(u"stage.authForm(false, false, true); stage.authMessage('codeError')"_qs), pause(0.6)}),
        scene(u"a7-forgot"_qs, {run(u"stage.authScreen('forgot')"_qs), pause(0.8)}),
        scene(u"a8-reset"_qs, {run(u"stage.authScreen('reset')"_qs), pause(0.8)}),
        scene(u"a9-home-signed-in"_qs, {run(u"stage.authScreen(''); stage.signedIn(true)"_qs), pause(0.8)}),
    };
    // Has no preparation: it renders the account as a9 left it, signed in, and so must come last.
    scenes.append({u"a10-settings-account"_qs, {}, {}, Capture::offscreen, u"SettingsWindow"_qs, {540, 700}, {}});
    return scenes;
}

// Takes one staged live session through translation off, English, Japanese and off again.
QList<ShotScene> translateScript()
{
    // remember() must run before the first assignment to app.settings, because the last step
    // restores both values by position: 0 is translateOn, 1 is translateLang.
    QList<ShotScene> scenes{
        scene(u"t0-live-translate-before"_qs,
              {run(u"stage.remember(app.settings.translateOn, app.settings.translateLang)"_qs),
               run(u"stage.session('translate'); app.window.selection = ''; app.window.liveMode = 'script';"
                   u" app.settings.translateOn = false; stage.live(true)"_qs),
               pause(1)}),
        scene(u"t1-live-translate"_qs,
              {run(u"app.settings.translateOn = true; app.settings.translateLang = 'en'; stage.translation('en')"_qs),
               pause(1)}),
    };
    // The second argument asks for the finished English set, so the fourth paragraph has its text
    // here, while in t1 it is still being translated.
    scenes.append({u"t2-captions-translate"_qs, {}, {run(u"stage.translation('en', true)"_qs), pause(0.4)},
                   Capture::offscreen, u"CaptionView"_qs, {520, 190}, {}});
    // The closing step undoes the staging and puts the settings back. Without it the application
    // would keep what t3 and t4 set: translation off and the language 'ja'.
    scenes += QList<ShotScene>{
        scene(u"t3-live-translate-ja"_qs,
              {run(u"app.settings.translateLang = 'ja'; stage.translation('ja')"_qs), pause(0.8)}),
        scene(u"t4-live-translate-off"_qs,
              {run(u"app.settings.translateOn = false; stage.translation('')"_qs), pause(0.8)}),
        end({run(u"stage.session(''); stage.live(false); app.settings.translateOn = stage.remembered(0);"
                 u" app.settings.translateLang = stage.remembered(1)"_qs),
             pause(0.3)}),
    };
    return scenes;
}

} // namespace

namespace ShotScripts {

// Only names, gaps and main begin with the opening. Its stop on an empty library would otherwise
// end the auth and translate runs, which need no note.
QList<ShotScene> script(ShotOptions::Script variant)
{
    switch (variant) {
    case ShotOptions::Script::auth: return authScript();
    case ShotOptions::Script::translate: return translateScript();
    case ShotOptions::Script::names: return opening() + namesScript();
    case ShotOptions::Script::gaps: return opening() + gapsScript();
    case ShotOptions::Script::main: return opening() + mainScript();
    }
    // Reached only by a value outside the enum; the result is an empty script.
    return {};
}

// Derived from script() itself, so the names cannot drift from the scenes. Conditions are not
// evaluated: main lists both 02h and 02e although their conditions are opposites.
QStringList sceneNames(ShotOptions::Script variant)
{
    QStringList names;
    for (const ShotScene &s : script(variant))
        if (s.capture != ShotScene::Capture::none)
            names.append(s.name);
    return names;
}

} // namespace ShotScripts
