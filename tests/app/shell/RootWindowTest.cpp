/*
 * Drives the root window with synthetic keys, clicks and model calls, and checks the outcome both
 * in the model and in the QML objects, which are found by object name. Each test loads its own
 * RootRig; whatever must already hold at start-up, such as a server reply or a stored flag, is set
 * before load(). Effects that arrive through events or transitions are polled with the QTRY
 * macros, while those expected at once are compared directly. The language and the look are shared
 * by the whole process, so they are put back after a test that changes them. Tests end by
 * requiring that the rig gathered no QML warnings.
 */
#include "model/LangStore.h"
#include "views/shell/ShellCommands.h"
#include "model/SheetKind.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryFile>
#include <QSignalSpy>
#include <QTest>

namespace {

// Searches the window's object tree by type and name. The window keeps ownership, and the result
// is null when no such object exists.
ShellCommands *commandsOf(const RootRig &rig)
{
    return rig.window()->findChild<ShellCommands *>(QStringLiteral("commands"));
}

// Finds the row of a command by its object name, which is "command" followed by the enum's number:
// a command with the value 3 is looked up as "command3". The caller does not say which menu holds
// the row, so all four are asked to make their rows first. This runs on every lookup, even inside
// polling checks, so makeRows has to bear being called again on a menu that already has its rows.
QObject *menuItem(const RootRig &rig, ShellCommands::Command command)
{
    // A menu's rows are made the first time it opens.
    for (const QString &menu : {QStringLiteral("fileMenu"), QStringLiteral("recordingMenu"),
                                QStringLiteral("noteMenu"), QStringLiteral("helpMenu")})
        QMetaObject::invokeMethod(rig.find<QObject>(menu), "makeRows");
    return rig.window()->findChild<QObject *>(QStringLiteral("command") + QString::number(int(command)));
}

// Reads the state from the menu row and not from ShellCommands, so it also covers the binding
// between the two. The command must have a row in one of the four menus, because the result of the
// lookup is used without a null check.
bool isEnabled(const RootRig &rig, ShellCommands::Command command)
{
    return menuItem(rig, command)->property("enabled").toBool();
}

// Scrolls the flickable that holds `item` to its end.
void scrollToEnd(QQuickItem *item)
{
    // The climb starts at the item itself and stops at the nearest flickable, so an outer one is
    // left alone. Without a flickable above the item nothing changes.
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->inherits("QQuickFlickable")) {
            // The end is the content height less the visible height: 1000 in a view of 700 gives
            // 300. Content of 500 in the same view would give -200, which max() turns into 0.
            p->setProperty("contentY", std::max(0.0, p->property("contentHeight").toReal() - p->height()));
            return;
        }
    }
}

// True only once the popup has come to rest: visible is already set while the enter transition
// runs, and opened follows when it is over. Checks for closing read visible alone, since that
// stays true until the exit transition has ended.
bool shown(const QObject *popup)
{
    return popup->property("visible").toBool() && popup->property("opened").toBool();
}

// Serves as the /v1/me reply in the two tests that need the consent sheet to come up.
QJsonObject profileWithoutConsent()
{
    return ModelRig::profile(false);
}

} // namespace

// The real root window over a real model: menu commands and their keys, the
// sheets and alerts the model raises, the language switch and the split.
class RootWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and every data row, also after a failed one, so a look forced
    // by veilDarkens does not carry over into the next test.
    void cleanup() { Look::instance()->forceDark(std::nullopt); }

    // Idle, then a recording started with Ctrl+N, paused and resumed with
    // Shift+Space and stopped with Shift+Return: the menu follows each step.
    void menusFollowTheRecording()
    {
        RootRig rig;
        QVERIFY(rig.load());
        QWindow *w = rig.window();
        using C = ShellCommands;
        for (C::Command c : {C::NewLecture, C::NewMeeting, C::RecordOffline, C::ImportAudio, C::Todos})
            QVERIFY(isEnabled(rig, c));
        for (C::Command c : {C::PauseResume, C::StopRecording, C::Bookmark, C::Captions})
            QVERIFY(!isEnabled(rig, c));
        QCOMPARE(commandsOf(rig)->traySymbol(), QStringLiteral("waveform"));

        QTest::keyClick(w, Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(rig.model().session()->active());
        QCOMPARE(rig.model().session()->kind(), QStringLiteral("lecture"));
        // The command is awaited first and its menu row second, because the row follows the
        // command. Once both have turned on, the other rows are checked without waiting.
        QTRY_VERIFY(commandsOf(rig)->enabled(C::PauseResume));
        QTRY_VERIFY(isEnabled(rig, C::PauseResume));
        QVERIFY(isEnabled(rig, C::StopRecording));
        QVERIFY(isEnabled(rig, C::Bookmark));
        QVERIFY(!isEnabled(rig, C::Captions)); // this recording has no live text
        for (C::Command c : {C::NewLecture, C::NewMeeting, C::RecordOffline, C::ImportAudio, C::Todos})
            QVERIFY(!isEnabled(rig, c));
        QCOMPARE(commandsOf(rig)->traySymbol(), QStringLiteral("record.circle.fill"));
        // One command serves for both pausing and resuming, and its text tells which it will do:
        // "Pause" while recording, "Resume recording" while paused.
        QCOMPARE(menuItem(rig, C::PauseResume)->property("text").toString(), QStringLiteral("Pause"));

        QTest::keyClick(w, Qt::Key_Space, Qt::ShiftModifier);
        QTRY_VERIFY(rig.model().session()->paused());
        QTRY_COMPARE(menuItem(rig, C::PauseResume)->property("text").toString(), QStringLiteral("Resume recording"));
        QTest::keyClick(w, Qt::Key_Space, Qt::ShiftModifier);
        QTRY_VERIFY(!rig.model().session()->paused());

        QTest::keyClick(w, Qt::Key_Return, Qt::ShiftModifier);
        // Stopping gets ten seconds, twice the usual limit of the QTRY macros.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().session()->active(), 10000);
        QTRY_VERIFY(isEnabled(rig, C::NewLecture));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // A general sheet opened by its key and by a click in the menu, closed by Esc.
    void sheetOpensAndCloses()
    {
        RootRig rig;
        QVERIFY(rig.load());
        QObject *host = rig.find<QObject>(QStringLiteral("sheetHost"));
        QVERIFY(host);
        QVERIFY(!host->property("visible").toBool());

        QTest::keyClick(rig.window(), Qt::Key_Slash, Qt::ControlModifier);
        QTRY_VERIFY(shown(host));
        QCOMPARE(rig.model().sheet()->kind(), int(SheetKind::Shortcuts));
        QTest::keyClick(rig.window(), Qt::Key_Escape);
        // Esc acts on the popup, not on the model. The kind must therefore be None afterwards,
        // which shows that the closing was written back and that the model and the window agree.
        QTRY_VERIFY(!host->property("visible").toBool());
        QCOMPARE(rig.model().sheet()->kind(), int(SheetKind::None));

        // The Note menu's Manage templates… by mouse.
        QObject *menu = rig.find<QObject>(QStringLiteral("noteMenu"));
        // wait() accepts only a swap that comes after it is called, so the frame it returns for is
        // one drawn after the menu reported itself opened. A click before that could miss a row
        // that has no place on screen yet.
        QSignalSpy frames(rig.window(), &QQuickWindow::frameSwapped);
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        // Its rows were made as it opened: clicked once they are drawn.
        QVERIFY(frames.wait());
        auto *item = qobject_cast<QQuickItem *>(menuItem(rig, ShellCommands::ManageTemplates));
        RootRig::click(item);
        QTRY_VERIFY(shown(host));
        QCOMPARE(rig.model().sheet()->id(), QStringLiteral("templates"));
        QTest::keyClick(rig.window(), Qt::Key_Escape);
        QTRY_COMPARE(rig.model().sheet()->kind(), int(SheetKind::None));

        // The search panel: Ctrl+K opens it, Esc writes the closing back.
        QObject *search = rig.find<QObject>(QStringLiteral("searchPanel"));
        QTest::keyClick(rig.window(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(shown(search));
        // The model's flag is checked along with the panel, since the key has to go through the
        // model and the closing has to come back to it.
        QVERIFY(rig.model().library()->searchOpen());
        QTest::keyClick(rig.window(), Qt::Key_Escape);
        QTRY_VERIFY(!rig.model().library()->searchOpen());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Import (Ctrl+U) opens a dialog that says what to choose, in the UI
    // language, and offers audio files and MPEG-4 and QuickTime movies.
    void importDialog_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("filterName");
        QTest::newRow("en") << u"en"_qs << u"Choose an audio file to transcribe."_qs << u"Audio files"_qs;
        QTest::newRow("ko") << u"ko"_qs << u"글로 옮길 소리 파일을 고르세요."_qs << u"소리 파일"_qs;
    }
    void importDialog()
    {
        QFETCH(QString, lang);
        QFETCH(QString, message);
        QFETCH(QString, filterName);
        RootRig rig;
        QVERIFY(rig.load());
        // The language is changed after loading but before the key press, so the dialog is made
        // when the row's language is already in force.
        LangStore::instance()->apply(lang);
        // The dialog is made the first time it is asked for.
        QTest::keyClick(rig.window(), Qt::Key_U, Qt::ControlModifier);
        QObject *dialog = nullptr;
        // The assignment sits inside the polled expression, so the lookup is repeated until the
        // dialog exists, and visible is read only from a non-null pointer. The last result stays
        // in the variable for the checks that follow.
        QTRY_VERIFY((dialog = rig.find<QObject>(u"importDialog"_qs)) && dialog->property("visible").toBool());
        QCOMPARE(dialog->property("title").toString(), message);
        const QStringList filters = dialog->property("nameFilters").toStringList();
        QCOMPARE(filters.size(), 1);
        // A name filter has the form "Audio files (*.m4a *.mp3)". Including the space and the
        // bracket in the prefix pins the whole name, so "Audio files and more (" would not match.
        QVERIFY2(filters[0].startsWith(filterName + u" ("_qs), qPrintable(filters[0]));
        for (const QString &pattern : {u"*.m4a"_qs, u"*.mp3"_qs, u"*.wav"_qs, u"*.mp4"_qs, u"*.mov"_qs})
            QVERIFY2(filters[0].contains(pattern), qPrintable(pattern));
        // Rejecting closes the dialog without a choice, after which no import may have begun.
        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        QVERIFY(!rig.model().window()->importing());
        // LangStore outlives the rig, so the next test would otherwise start in Korean after the
        // "ko" row.
        LangStore::instance()->apply(u"en"_qs);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // What the first frame does not show is not made: a sheet makes its content
    // as it first opens and keeps it for the next opening (the general sheet
    // keeps its page loader and makes a page per opening); the file dialogs
    // are made when first asked for.
    void madeOnFirstUse_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("inner");
        QTest::newRow("notice") << u"notice"_qs << u"noticeText"_qs;
        QTest::newRow("search") << u"searchPanel"_qs << u"searchField"_qs;
        QTest::newRow("consent") << u"consentSheet"_qs << u"consentAgree"_qs;
        QTest::newRow("general sheet") << u"sheetHost"_qs << u"shortcutRows"_qs;
    }
    void madeOnFirstUse()
    {
        QFETCH(QString, sheet);
        QFETCH(QString, inner);
        RootRig rig;
        // The reply has to be in place before load() for the profile read at start-up to lack
        // consent. Only the consent row depends on it, yet it is set for all rows.
        rig.models.server.http().reply("GET", QStringLiteral("/v1/me"),
                                       FakeServer::Reply::json(profileWithoutConsent()));
        QVERIFY(rig.load());
        AppModel &model = rig.model();
        // Opens or closes the row's sheet through the model, each by its own pair of calls. The
        // consent sheet is reached by asking to record: without consent, record() leads to the
        // sheet, and cancelConsent() takes it away again.
        const auto show = [&](bool on) {
            if (sheet == u"notice")
                on ? model.window()->setNotice(u"Saved."_qs) : model.window()->dismissNotice();
            else if (sheet == u"searchPanel")
                model.library()->setSearchOpen(on);
            else if (sheet == u"consentSheet")
                on ? model.record(u"lecture"_qs) : model.cancelConsent();
            else
                on ? model.openSheet(SheetKind::Shortcuts) : model.sheet()->close();
        };
        QObject *popup = rig.find<QObject>(sheet);
        QVERIFY(popup);
        // Before the first opening the popup object itself exists, but its body is null and the
        // inner item cannot be found.
        QVERIFY(!popup->property("bodyItem").value<QQuickItem *>());
        QVERIFY(!rig.item(inner));
        QVERIFY(!rig.find<QObject>(u"importDialog"_qs));
        QVERIFY(!rig.find<QObject>(u"exportDialog"_qs));

        show(true);
        QTRY_VERIFY(shown(popup));
        // A QPointer becomes null when its object is destroyed. That lets the check after the
        // second opening tell a kept body from a new one, even if the new one were placed at the
        // same address.
        const QPointer<QQuickItem> body = popup->property("bodyItem").value<QQuickItem *>();
        QVERIFY(body);
        QTRY_VERIFY(rig.item(inner) && rig.item(inner)->isVisible());
        show(false);
        QTRY_VERIFY(!popup->property("visible").toBool());

        show(true);
        QTRY_VERIFY(shown(popup));
        QVERIFY(body);
        QCOMPARE(popup->property("bodyItem").value<QQuickItem *>(), body.data());
        // The inner item is looked up again and not remembered from the first opening, because the
        // general sheet makes a new page each time and only its body stays the same.
        QTRY_VERIFY(rig.item(inner) && rig.item(inner)->isVisible());
        show(false);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The notice: OK clears it, Esc clears it, a newer one replaces the shown text.
    void noticeAlert()
    {
        RootRig rig;
        QVERIFY(rig.load());
        QObject *alert = rig.find<QObject>(QStringLiteral("notice"));
        WindowState *state = rig.model().window();
        state->setNotice(QStringLiteral("First"));
        QTRY_VERIFY(shown(alert));
        // Looked up only after the alert is shown, because the text item is made with the body at
        // the first opening.
        auto *text = rig.find<QQuickItem>(QStringLiteral("noticeText"));
        QCOMPARE(text->property("text").toString(), QStringLiteral("First"));
        // The alert is still open here, so the text item must take the new words in place. They
        // are compared at once, without closing or reopening.
        state->setNotice(QStringLiteral("Second"));
        QCOMPARE(text->property("text").toString(), QStringLiteral("Second"));
        RootRig::click(rig.find<QQuickItem>(QStringLiteral("noticeOk")));
        QTRY_VERIFY(state->notice().isEmpty());
        QTRY_VERIFY(!alert->property("visible").toBool());

        state->setNotice(QStringLiteral("Third"));
        QTRY_VERIFY(shown(alert));
        QTest::keyClick(rig.window(), Qt::Key_Escape);
        QTRY_VERIFY(state->notice().isEmpty());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The consent sheet's wording and buttons by what waits for it; Cancel
    // (button or Esc) leaves nothing running.
    void consentSheet_data()
    {
        // Two rows cover both kinds of request and both ways of cancelling, each kind paired with
        // one way.
        QTest::addColumn<bool>("import");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("recording, Cancel button") << false << false;
        QTest::newRow("import, Esc") << true << true;
    }
    void consentSheet()
    {
        QFETCH(bool, import);
        QFETCH(bool, byEscape);
        RootRig rig;
        rig.models.server.http().reply("GET", QStringLiteral("/v1/me"),
                                       FakeServer::Reply::json(profileWithoutConsent()));
        QVERIFY(rig.load());
        // The X's are replaced to make a unique name and the .m4a ending is kept. The file is
        // declared after the rig, so it is closed and removed before the rig goes away.
        QTemporaryFile audio(rig.models.dir.filePath(QStringLiteral("talk-XXXXXX.m4a")));
        QVERIFY(audio.open());
        if (import)
            rig.model().importFile(QUrl::fromLocalFile(audio.fileName()), QStringLiteral("lecture"));
        else
            QTest::keyClick(rig.window(), Qt::Key_N, Qt::ControlModifier);
        QObject *sheet = rig.find<QObject>(QStringLiteral("consentSheet"));
        QTRY_VERIFY(shown(sheet));
        auto *agree = rig.find<QQuickItem>(QStringLiteral("consentAgree"));
        auto *without = rig.find<QQuickItem>(QStringLiteral("consentWithout"));
        QCOMPARE(agree->property("text").toString(),
                 import ? QStringLiteral("Agree and upload") : QStringLiteral("Agree and record"));
        // Going on without agreeing is offered for a recording only; an import shows just the
        // choice to agree or cancel.
        QCOMPARE(without->isVisible(), !import);
        QVERIFY(rig.find<QQuickItem>(QStringLiteral("consentWith"))
                    ->property("text")
                    .toString()
                    .startsWith(import ? QStringLiteral("To make a document") : QStringLiteral("If you agree")));
        rig.shoot(import ? QStringLiteral("consent-import") : QStringLiteral("consent-record"));

        if (byEscape)
            QTest::keyClick(rig.window(), Qt::Key_Escape);
        else
            RootRig::click(rig.find<QQuickItem>(QStringLiteral("consentCancel")));
        // Cancelling has to undo the whole request: the question is withdrawn, the sheet goes
        // away, and neither a recording nor an import has started.
        QTRY_VERIFY(!rig.model().window()->consentAsked());
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QVERIFY(!rig.model().session()->active());
        QVERIFY(!rig.model().window()->importing());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Settings opened with Ctrl+,: a switch writes its setting, the language
    // picker switches the whole interface at once.
    void settingsWindow()
    {
        RootRig rig;
        QVERIFY(rig.load());
        QTest::keyClick(rig.window(), Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow *settings = rig.topLevel(QStringLiteral("settingsWindow"));
        QVERIFY(settings);
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        QCOMPARE(settings->width(), 540);
        QCOMPARE(settings->height(), 700);
        // Without the developer flag there is no server section and no device name.
        QVERIFY(!settings->findChild<QQuickItem *>(QStringLiteral("serverField"))->isVisible());
        QVERIFY(!settings->findChild<QQuickItem *>(QStringLiteral("deviceId"))->isVisible());

        // The value is read first and its opposite expected afterwards, so the test does not
        // depend on the default of the setting.
        const bool before = rig.model().settings()->showLiveText();
        RootRig::click(settings->findChild<QQuickItem *>(QStringLiteral("showLiveTextSwitch")));
        QTRY_COMPARE(rig.model().settings()->showLiveText(), !before);
        // The model and the settings store are checked separately, since the switch must change
        // the running value and also save it.
        QCOMPARE(rig.models.settings()->value(QStringLiteral("showLiveText")).toBool(), !before);
        RootRig::click(settings->findChild<QQuickItem *>(QStringLiteral("keepAudioSwitch")));
        QTRY_VERIFY(rig.models.settings()->contains(QStringLiteral("keepAudio")));

        // Language: Device language, 한국어, English; pick 한국어 with the keyboard.
        QObject *menuTitle = rig.find<QObject>(QStringLiteral("fileMenu"));
        QCOMPARE(menuTitle->property("title").toString(), QStringLiteral("File"));
        // Kept only to be compared with the sidebar found later. The item may be destroyed when
        // the content is rebuilt, so it must not be used through this pointer after the switch.
        QQuickItem *oldSidebar = rig.find<QQuickItem>(QStringLiteral("sidebar"));
        auto *box = settings->findChild<QQuickItem *>(QStringLiteral("languageBox"));
        RootRig::click(box);
        QTRY_VERIFY(QQmlProperty::read(box, QStringLiteral("popup.opened")).toBool());
        // The interface is in English, the third entry, so one step up lands on the second, 한국어,
        // and Return accepts it. Adding or reordering languages changes how many steps are needed.
        QTest::keyClick(settings, Qt::Key_Up);
        QTest::keyClick(settings, Qt::Key_Return);
        QTRY_COMPARE(rig.model().settings()->language(), QStringLiteral("ko"));
        QCOMPARE(rig.models.settings()->value(QStringLiteral("appLanguage")).toString(), QStringLiteral("ko"));
        QTRY_COMPARE(menuTitle->property("title").toString(), QStringLiteral("파일"));
        // The main window's content was built again in the new language.
        QTRY_VERIFY(rig.find<QQuickItem>(QStringLiteral("sidebar")) != oldSidebar);
        QCOMPARE(menuItem(rig, ShellCommands::NewLecture)->property("text").toString(), QStringLiteral("새 강의 녹음"));
        // The language applies to the whole process, so it is set back to English for the tests
        // that follow.
        rig.model().settings()->setLanguage(QStringLiteral("en"));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Esc and Ctrl+W close the settings window; an open drop-down takes Esc first.
    void settingsWindowCloses_data()
    {
        // Key and modifiers travel through the data table as plain integers and are cast back to
        // their Qt types for the key press.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }

    void settingsWindowCloses()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        RootRig rig;
        QVERIFY(rig.load());
        QTest::keyClick(rig.window(), Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow *settings = rig.topLevel(QStringLiteral("settingsWindow"));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        auto *box = settings->findChild<QQuickItem *>(QStringLiteral("languageBox"));
        RootRig::click(box);
        QTRY_VERIFY(QQmlProperty::read(box, QStringLiteral("popup.opened")).toBool());
        QTest::keyClick(settings, Qt::Key_Escape);
        // The drop-down must be fully gone before the next key is sent. Otherwise the Esc of the
        // first row could go to the popup again and leave the window open.
        QTRY_VERIFY(!QQmlProperty::read(box, QStringLiteral("popup.visible")).toBool());
        QVERIFY(settings->isVisible());

        QTest::keyClick(settings, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(!settings->isVisible());
        // The closing key must reach the settings window alone and leave the main window in place.
        QVERIFY(rig.window()->isVisible());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Each switch sits beside its label, inside its own row (the row is as
    // tall as its wrapped label), in both languages.
    void switchesBesideTheirLabels_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << u"en"_qs;
        QTest::newRow("ko") << u"ko"_qs;
    }

    void switchesBesideTheirLabels()
    {
        QFETCH(QString, language);
        RootRig rig;
        QVERIFY(rig.load());
        // Set before the settings window is opened, so its labels are laid out and wrapped in the
        // row's language.
        rig.model().settings()->setLanguage(language);
        QTest::keyClick(rig.window(), Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow *settings = rig.topLevel(QStringLiteral("settingsWindow"));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        // Each name is the object name of a row, and its switch carries the same name with
        // "Switch" added. A new setting has to follow this pattern to be checked here.
        for (const QString &name : {u"showLiveText"_qs, u"refineLive"_qs, u"keepAudio"_qs, u"followTiro"_qs}) {
            auto *row = settings->findChild<QQuickItem *>(name);
            auto *toggle = settings->findChild<QQuickItem *>(name + u"Switch"_qs);
            QVERIFY(row && toggle);
            // Both rectangles are mapped into the row's own coordinates, where 0 is its top edge,
            // so they can be compared with each other and with the row's height.
            const auto rect = [row](QQuickItem *item) {
                return item->mapRectToItem(row, QRectF(0, 0, item->width(), item->height()));
            };
            // The label is taken by position as the first child of the row, so placing another
            // item before it would change what is measured.
            QQuickItem *label = row->childItems().value(0);
            const QRectF labelRect = rect(label);
            const QRectF switchRect = rect(toggle);
            // Half a pixel is allowed for fractional layout: in a row 40 high, a bottom edge at
            // 40.4 passes and one at 40.6 fails.
            QVERIFY2(labelRect.bottom() <= row->height() + 0.5, qPrintable(name));
            QVERIFY2(switchRect.bottom() <= row->height() + 0.5, qPrintable(name));
            // Two vertical spans overlap when each starts before the other ends. With a label from
            // 10 and 20 high, a switch from 5 to 35 passes, while one starting at 30 fails because
            // it lies wholly below the text. The label's implicit height is used, which is the
            // height its text asks for.
            QVERIFY2(switchRect.top() < labelRect.top() + label->property("implicitHeight").toReal()
                         && switchRect.bottom() > labelRect.top(), qPrintable(name));
        }
        rig.model().settings()->setLanguage(u"en"_qs);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // A menu closed with Esc leaves its title unlit once the pointer is elsewhere.
    void menuTitleAfterEsc()
    {
        RootRig rig;
        QVERIFY(rig.load());
        auto *title = rig.find<QQuickItem>(QStringLiteral("fileMenuTitle"));
        QVERIFY(title);
        QObject *menu = rig.find<QObject>(QStringLiteral("fileMenu"));
        RootRig::click(title);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(rig.window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        // The click left the pointer on the title, where hovering alone could keep it lit. Moving
        // to the middle of the window leaves only the closed menu as a possible cause.
        QTest::mouseMove(rig.window(), QPoint(rig.window()->width() / 2, rig.window()->height() / 2));
        // Unlit means a fully transparent background, so any alpha above 0 counts as lit whatever
        // the colour is.
        const auto lit = [title] {
            return QQmlProperty::read(title, QStringLiteral("background.color")).value<QColor>().alpha() > 0;
        };
        QTRY_VERIFY(!lit());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The veil behind a sheet darkens the window in both looks.
    void veilDarkens_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void veilDarkens()
    {
        QFETCH(bool, dark);
        RootRig rig;
        QVERIFY(rig.load());
        Look::instance()->forceDark(dark);
        // A point 4 pixels in from the bottom right corner, chosen because the sheet must not
        // cover it: only the veil may change this pixel.
        const QPoint corner(rig.window()->width() - 4, rig.window()->height() - 4);
        // Grabs the window anew on each call, so polling sees the veil as it fades in.
        const auto lightness = [&] { return rig.window()->grabWindow().pixelColor(corner).lightnessF(); };
        // Measured after the look is forced and before the sheet opens. Comparing with this value,
        // and not with a fixed one, lets the same check serve both looks: even the dark background
        // has to get darker.
        const qreal open = lightness();
        QTest::keyClick(rig.window(), Qt::Key_Slash, Qt::ControlModifier);
        QTRY_VERIFY(shown(rig.find<QObject>(QStringLiteral("sheetHost"))));
        QTRY_VERIFY(lightness() < open);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The developer section: blanks change nothing, an address is stored trimmed.
    void serverAddress()
    {
        RootRig rig;
        // Stored before load(), so the window starts with the developer section on; settingsWindow
        // checks that it is hidden without the flag.
        rig.models.settings()->setValue(QStringLiteral("devMenu"), true);
        QVERIFY(rig.load());
        QTest::keyClick(rig.window(), Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow *settings = rig.topLevel(QStringLiteral("settingsWindow"));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        auto *field = settings->findChild<QQuickItem *>(QStringLiteral("serverField"));
        QVERIFY(field->isVisible());
        QVERIFY(settings->findChild<QQuickItem *>(QStringLiteral("deviceId"))->isVisible());
        const QString stored = rig.model().settings()->baseURL();
        QCOMPARE(field->property("text").toString(), stored);

        // The click gives the field the focus, so that Return reaches it; the text itself is then
        // set directly and not typed.
        RootRig::click(field);
        field->setProperty("text", QStringLiteral("   "));
        QTest::keyClick(settings, Qt::Key_Return);
        // Three blanks trim to an empty string, which must not replace the stored address.
        QCOMPARE(rig.model().settings()->baseURL(), stored);

        auto *status = settings->findChild<QQuickItem *>(QStringLiteral("serverStatus"));
        QCOMPARE(status->property("text").toString(), QStringLiteral("Connected"));

        // This time the button applies the text, so both ways of submitting are used. The blanks
        // around the address must be gone in the model as well as in the store.
        field->setProperty("text", QStringLiteral("  http://127.0.0.1:9  "));
        RootRig::click(settings->findChild<QQuickItem *>(QStringLiteral("applyServer")));
        QCOMPARE(rig.model().settings()->baseURL(), QStringLiteral("http://127.0.0.1:9"));
        QCOMPARE(rig.models.settings()->value(QStringLiteral("baseURL")).toString(),
                 QStringLiteral("http://127.0.0.1:9"));
        // A server error wins over the loaded profile.
        rig.model().window()->setServerError(QStringLiteral("refused"));
        QCOMPARE(status->property("text").toString(), QStringLiteral("Not connected"));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Without a tray (offscreen here) start-up goes on; the icon still has its
    // menu and follows the session.
    void trayWithoutDesktopTray()
    {
        RootRig rig;
        QVERIFY(rig.load());
        QObject *tray = rig.find<QObject>(QStringLiteral("tray"));
        QVERIFY(tray);
        QVERIFY(!tray->property("available").toBool());
        QVERIFY(!tray->property("visible").toBool());
        // The menu and the icon are checked although nothing is shown, because they must not
        // depend on a tray being available. isValid() is false for a property that does not exist,
        // so the second check says nothing about which picture is set.
        QVERIFY(tray->property("menu").value<QObject *>());
        QVERIFY(tray->property("icon").isValid());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The sidebar's column cannot be dragged narrower than 200 or wider than 300.
    void sidebarBounds()
    {
        RootRig rig;
        QVERIFY(rig.load());
        QQuickItem *sidebar = rig.find<QQuickItem>(QStringLiteral("sidebar"));
        QCOMPARE(sidebar->width(), 236.0);
        const auto drag = [&](int toX) {
            // Takes hold 2 pixels to the right of the sidebar's edge. The point is worked out on
            // each call, so with the sidebar at the left of the window the first drag starts at
            // 238 and the second, after the narrowing to 200, at 202.
            const QPoint from = sidebar->mapToScene(QPointF(sidebar->width() + 2, 100)).toPoint();
            QTest::mousePress(rig.window(), Qt::LeftButton, {}, from);
            // The pointer goes half way first, so the drag is made of more than one movement: from
            // 238 to 40 it stops at 139.
            QTest::mouseMove(rig.window(), QPoint((from.x() + toX) / 2, from.y()));
            QTest::mouseMove(rig.window(), QPoint(toX, from.y()));
            QTest::mouseRelease(rig.window(), Qt::LeftButton, {}, QPoint(toX, from.y()));
        };
        // The targets, 40 and 700, lie well outside the range, so the widths reached are the
        // limits themselves and not the pointer's position.
        drag(40);
        QTRY_COMPARE(sidebar->width(), 200.0);
        drag(700);
        QTRY_COMPARE(sidebar->width(), 300.0);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The windows in the four looks, for a person to look at.
    void shots_data() { LookRows::addLookRows(); }
    // Apart from the warnings, only the opening of each view is checked; the pictures are not
    // compared with anything.
    void shots()
    {
        RootRig rig;
        QVERIFY(rig.load());
        // The returned name goes into each picture's name, so the looks do not overwrite one
        // another.
        const QString look = LookRows::applyLookRow();
        QObject *menu = rig.find<QObject>(QStringLiteral("noteMenu"));
        QMetaObject::invokeMethod(menu, "open");
        QTRY_VERIFY(menu->property("opened").toBool());
        rig.shoot(QStringLiteral("main-menu-") + look);
        QMetaObject::invokeMethod(menu, "close");
        rig.model().window()->setNotice(QStringLiteral("Couldn't save: the server did not answer."));
        QTRY_VERIFY(shown(rig.find<QObject>(QStringLiteral("notice"))));
        rig.shoot(QStringLiteral("main-notice-") + look);
        // The notice is dismissed before the shortcut for settings is sent to the same window, so
        // the key does not arrive while the alert is being shown.
        rig.model().window()->dismissNotice();

        QTest::keyClick(rig.window(), Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow *settings = rig.topLevel(QStringLiteral("settingsWindow"));
        QVERIFY(QTest::qWaitForWindowExposed(settings));
        RootRig::shoot(settings, QStringLiteral("settings-") + look);
        // The switch serves only to find the flickable around it. Scrolling that to its end brings
        // the lower part of the settings into the second picture.
        scrollToEnd(settings->findChild<QQuickItem *>(QStringLiteral("followTiroSwitch")));
        RootRig::shoot(settings, QStringLiteral("settings-end-") + look);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

OSTREL_TEST(RootWindowTest)
#include "RootWindowTest.moc"
