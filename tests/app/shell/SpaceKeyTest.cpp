/*
 * Presses Space once in the loaded root window and checks what that does, depending on which
 * sheet, page or control is up or focused. Each test builds its own RootRig and puts its settings
 * or server replies in place before load(), so the window starts with them. It then brings up one
 * state, sends the key to the window, and reads the result from the model, the items and the fake
 * server's request count. Cases where Space must not record or play end in stillIdle(), which
 * looks only after a pause.
 */
#include "support/app/ItemFind.h"

#include "server/AuthConfig.h"
#include "model/LangStore.h"
#include "model/SheetKind.h"
#include "support/FakeLibrary.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;
using Reply = FakeServer::Reply;

namespace {

// An upper limit, not a delay: the waiting macros return as soon as their condition holds. The
// plain QTRY macros keep Qt's shorter default.
constexpr int waitMs = 15000;

// A null popup gives false, so a find() result can be passed straight in and polled until the
// object exists. For a Qt Quick Controls popup, "opened" stays false while an enter or exit
// transition runs, so the key is not sent halfway through one.
bool shown(const QObject *popup)
{
    return popup && popup->property("visible").toBool() && popup->property("opened").toBool();
}

QDateTime anHourAgo()
{
    return QDateTime::currentDateTimeUtc().addSecs(-3600);
}

} // namespace

// The space bar in the real root window over the real model: it records or
// plays only where nothing else claims it. While a sheet, the sign-in sheet,
// the search panel, the consent question or the to-dos page is up it does
// neither, and a focused control that takes Space gets it.
class SpaceKeyTest : public QObject
{
    Q_OBJECT

    // After the key: nothing starts recording and nothing plays, also a moment later.
    static bool stillIdle(RootRig &rig, const QString &note = {})
    {
        // Runs the event loop for a moment, so a recording or playback that the key set off with a
        // delay has time to show up.
        QTest::qWait(300);
        // The request count is kept by the server, so it also catches playback that was asked for
        // but is not playing at this instant. For note "r1" the path is /v1/recordings/r1/audio.
        // Without a note id this check is skipped.
        const bool played = !note.isEmpty()
            && rig.models.server.http().count("GET", u"/v1/recordings/"_s + note + u"/audio"_s) > 0;
        return !rig.model().session()->active() && !rig.model().player()->playing() && !played;
    }

private Q_SLOTS:
    void init() { LangStore::instance()->apply(u"en"_s); }

    // Each general sheet with its own close button focused (by a click, so it
    // shows no keyboard focus): Space presses that button, which closes the sheet.
    void sheetKeepsTheKey_data()
    {
        // The kind travels as an int, as sheet()->open() takes it. QFETCH needs exactly the type
        // declared here, so the rows cast the enum.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QVariantMap>("payload");
        QTest::addColumn<QString>("button");

        const QVariantMap segment{{u"key"_s, 2}, {u"idx"_s, 2}, {u"startMs"_s, 8000}, {u"text"_s, u"Numbers"_s}};
        // A copy, so adding the name below leaves the segment row's payload without one.
        QVariantMap speaker = segment;
        speaker.insert(u"name"_s, u"Minji"_s);
        const QVariantMap item{{u"id"_s, u"i1"_s}, {u"text"_s, u"Seen together"_s}};
        const QVariantMap regenerate{{u"key"_s, u"t1"_s},
                                     {u"template"_s, QVariantMap{{u"id"_s, u"t1"_s}, {u"displayName"_s, u"Minutes"_s}}},
                                     {u"preview"_s, QVariantMap{{u"isCurrent"_s, false}}}};
        const QString cancel = u"sheetCancel"_s;
        QTest::newRow("item") << int(SheetKind::EditItem)
                              << QVariantMap{{u"key"_s, u"i1"_s}, {u"item"_s, item}, {u"sectionType"_s, u"summary"_s}}
                              << cancel;
        QTest::newRow("segment") << int(SheetKind::EditSegment) << segment << cancel;
        QTest::newRow("speaker") << int(SheetKind::RenameSpeaker) << speaker << cancel;
        QTest::newRow("regenerate") << int(SheetKind::Regenerate) << regenerate << cancel;
        QTest::newRow("replace") << int(SheetKind::Replace) << QVariantMap() << cancel;
        QTest::newRow("templates") << int(SheetKind::Templates) << QVariantMap() << u"templatesClose"_s;
        QTest::newRow("shortcuts") << int(SheetKind::Shortcuts) << QVariantMap() << u"shortcutsClose"_s;
        QTest::newRow("new folder") << int(SheetKind::NewFolder) << QVariantMap() << cancel;
        QTest::newRow("vocabulary") << int(SheetKind::Vocabulary) << QVariantMap() << cancel;
        QTest::newRow("names") << int(SheetKind::Names) << QVariantMap() << u"namesClose"_s;
        QTest::newRow("context") << int(SheetKind::Context) << QVariantMap{{u"text"_s, QString()}} << cancel;
    }
    void sheetKeepsTheKey()
    {
        QFETCH(int, kind);
        QFETCH(QVariantMap, payload);
        QFETCH(QString, button);

        RootRig rig;
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        QVERIFY(rig.load());
        rig.model().sheet()->open(kind, payload);
        QQuickItem *target = nullptr;
        // The button is looked up again on each poll, because the sheet's content may not exist
        // right after open(). A null result stops before isVisible().
        QTRY_VERIFY_WITH_TIMEOUT((target = rig.item(button)) && target->isVisible(), waitMs);
        target->forceActiveFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(target->hasActiveFocus());

        QTest::keyClick(rig.window(), Qt::Key_Space);
        // Shows that the button really got the key. stillIdle() alone would also pass if Space had
        // done nothing.
        QTRY_COMPARE(rig.model().sheet()->kind(), int(SheetKind::None));
        QVERIFY(stillIdle(rig));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The sign-up sheet's consent box, focused: Space ticks it and records nothing.
    void signUpCheckBoxTicks()
    {
        RootRig rig;
        FakeServer &http = rig.models.server.http();
        // No sign-in call gets a reply here, since the test ticks the box but never submits the
        // form.
        const AuthConfig config{u"cognito"_s, u"ap-northeast-2"_s, u"pool"_s, u"client1"_s};
        http.reply("GET", u"/v1/auth/config"_s, Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
        rig.models.cognitoEndpoint = http.url(u"/"_s);
        QVERIFY(rig.load(false));
        QTRY_VERIFY_WITH_TIMEOUT(shown(rig.find<QObject>(u"authSheet"_s)), waitMs);
        QQuickItem *box = nullptr;
        QTRY_VERIFY((box = rig.item(u"consentCheck"_s)) && box->isVisible());
        // The box has to start unticked, or the check after the key would prove nothing.
        QVERIFY(!rig.model().accountModel()->agreed());
        box->forceActiveFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasActiveFocus());

        QTest::keyClick(rig.window(), Qt::Key_Space);
        QTRY_VERIFY(rig.model().accountModel()->agreed());
        QVERIFY(box->property("checked").toBool());
        QVERIFY(stillIdle(rig));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // What else is up in the main window when Space is pressed, and what the
    // key does there; "records" and "plays" are the shortcut's own work.
    void mainWindow_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("outcome");

        // One ready note is in the list here but not selected, so Space records. The next row
        // selects that same note, and the key plays it instead.
        QTest::newRow("nothing: records") << u"nothing"_s << u"records"_s;
        QTest::newRow("a ready note: plays") << u"readyNote"_s << u"plays"_s;
        QTest::newRow("a note whose transcript is not ready") << u"unreadyNote"_s << u"idle"_s;
        QTest::newRow("the to-dos page") << u"todos"_s << u"idle"_s;
        QTest::newRow("search, Close focused") << u"search"_s << u"searchClosed"_s;
        QTest::newRow("consent question") << u"consent"_s << u"idle"_s;
        QTest::newRow("a notice") << u"notice"_s << u"idle"_s;
        QTest::newRow("a sidebar row reached by Tab") << u"keyboardFocus"_s << u"todosShown"_s;
    }
    void mainWindow()
    {
        QFETCH(QString, open);
        QFETCH(QString, outcome);

        RootRig rig;
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        // Has to be served before load(). With this profile, record() further down leads to the
        // consent sheet instead of a recording.
        if (open == u"consent")
            rig.models.server.http().reply("GET", u"/v1/me"_s, Reply::json(ModelRig::profile(false)));
        FakeLibrary library(rig.models.server.http());
        FakeLibrary::Note note = FakeLibrary::makeNote(u"r1"_s, anHourAgo());
        if (open == u"unreadyNote") {
            note.progress = u"transcribing"_s;
            note.transcriptReady = false;
        }
        library.add(note);
        QVERIFY(rig.load());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().library()->notes()->rowCount() == 1, waitMs);

        if (open == u"readyNote" || open == u"unreadyNote") {
            rig.model().window()->setSelection(u"r1"_s);
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().detail()->recording().has_value(), waitMs);
            // Compares optionals, so a missing value fails too: the unready row expects a present
            // false, and an empty optional does not equal that.
            QCOMPARE(rig.model().detail()->recording()->transcriptReady, std::optional(open == u"readyNote"));
        } else if (open == u"todos") {
            rig.model().openTodos();
            QTRY_VERIFY(rig.model().library()->showTodos());
        } else if (open == u"search") {
            rig.model().library()->setSearchOpen(true);
            QQuickItem *close = nullptr;
            QTRY_VERIFY((close = rig.item(u"closeButton"_s)) && close->isVisible());
            close->forceActiveFocus(Qt::MouseFocusReason);
        } else if (open == u"consent") {
            rig.model().record(u"lecture"_s);
            QTRY_VERIFY(shown(rig.find<QObject>(u"consentSheet"_s)));
            // Nothing typed-in holds the focus: the decision is the model's.
            rig.window()->contentItem()->forceActiveFocus();
        } else if (open == u"notice") {
            rig.model().window()->setNotice(u"Saved."_s);
            QTRY_VERIFY(shown(rig.find<QObject>(u"notice"_s)));
            rig.window()->contentItem()->forceActiveFocus();
        } else if (open == u"keyboardFocus") {
            QQuickItem *row = rig.item(u"todosRow"_s);
            QVERIFY(row);
            // Unlike the mouse reason used elsewhere, the Tab reason turns on visualFocus, the
            // state this row is about. The next check confirms it before the key is sent.
            row->forceActiveFocus(Qt::TabFocusReason);
            QVERIFY(row->property("visualFocus").toBool());
        }

        QTest::keyClick(rig.window(), Qt::Key_Space);
        if (outcome == u"records") {
            QTRY_VERIFY_WITH_TIMEOUT(rig.model().session()->active(), waitMs);
            // The recording is stopped and waited out, so the rig is not torn down with a session
            // still active.
            rig.model().stopRecording();
            QTRY_VERIFY_WITH_TIMEOUT(!rig.model().session()->active(), waitMs);
        } else if (outcome == u"plays") {
            // The audio request counts as proof of playing, so the test does not depend on the
            // player reaching its playing state.
            QTRY_VERIFY_WITH_TIMEOUT(rig.models.server.http().count("GET", u"/v1/recordings/r1/audio"_s) > 0, waitMs);
            QVERIFY(!rig.model().session()->active());
        } else {
            if (outcome == u"searchClosed")
                QTRY_VERIFY(!rig.model().library()->searchOpen());
            if (outcome == u"todosShown")
                QTRY_VERIFY(rig.model().library()->showTodos());
            QVERIFY(stillIdle(rig, u"r1"_s));
            // Space must not answer the question either, so it is still being asked afterwards.
            if (open == u"consent")
                QVERIFY(rig.model().window()->consentAsked());
        }
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

// The class has Q_OBJECT inside a .cpp, so its moc file is included below, after the full class
// definition.
OSTREL_TEST(SpaceKeyTest)
#include "SpaceKeyTest.moc"
