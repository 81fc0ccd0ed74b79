#include "support/app/ItemFind.h"

#include "views/recording/TrayMenu.h"
#include "server/AuthConfig.h"
#include "views/shell/ShellCommands.h"
#include "model/SheetKind.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/FakeLibrary.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QJsonDocument>
#include <QQmlListReference>
#include <QQuickItem>
#include <QTest>

using Reply = FakeServer::Reply;
using namespace Qt::StringLiterals;

namespace {

const QString password = u"secret-pass-1"_s;
constexpr int waitMs = 15000;

bool shown(const QObject *popup)
{
    return popup && popup->property("visible").toBool() && popup->property("opened").toBool();
}

// The sign-in service on the fake server: one password works.
void serveSignIn(ModelRig &models)
{
    FakeServer &http = models.server.http();
    const AuthConfig config{u"cognito"_s, u"ap-northeast-2"_s, u"pool"_s, u"client1"_s};
    http.reply("GET", u"/v1/auth/config"_s, Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
    for (const QString &call : {u"SignUp"_s, u"ConfirmSignUp"_s, u"RevokeToken"_s})
        http.onCognito(call, [](const auto &) { return Reply::raw(200, "{}"); });
    http.onCognito(u"InitiateAuth"_s, [](const FakeServer::Request &request) {
        const QString typed = request.json().value(u"AuthParameters"_s).toObject().value(u"PASSWORD"_s).toString();
        return typed == password ? Reply::cognitoTokens(u"acc"_s, u"ref"_s, u"id"_s)
                                 : Reply::cognitoError(u"NotAuthorizedException"_s);
    });
    models.cognitoEndpoint = http.url(u"/"_s);
}

// The texts of the platform menu's entries, separators left out.
QStringList menuTexts(QObject *menu)
{
    QStringList out;
    QQmlListReference items(menu, "items");
    for (qsizetype i = 0; i < items.count(); ++i)
        if (!items.at(i)->property("separator").toBool())
            out << items.at(i)->property("text").toString();
    return out;
}

} // namespace

// The root window with every view in its slot: the sign-in sheet, the general
// sheets through their router, the search panel, the tray menu and the
// settings' account section, driven from their real triggers against the fake
// server.
class RootWiringTest : public QObject
{
    Q_OBJECT

    static QQuickItem *item(const RootRig &rig, const QString &name)
    {
        if (auto *found = rig.find<QQuickItem>(name))
            return found;
        return findItem(rig.window(), name);
    }
    static void click(const RootRig &rig, const QString &name)
    {
        QQuickItem *target = item(rig, name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        RootRig::click(target);
    }

private Q_SLOTS:
    void init() { LangStore::instance()->apply(u"en"_s); }
    void cleanup()
    {
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_s);
    }

    // Signed out, the window opens with the sign-in sheet over the notes
    // list's banner; signing up closes it, signing out from the settings
    // window brings it back on sign-in, and Esc puts it off for good.
    void accountCycle()
    {
        RootRig rig;
        serveSignIn(rig.models);
        QVERIFY(rig.load(false));
        AccountModel *account = rig.model().accountModel();
        QObject *sheet = rig.find<QObject>(u"authSheet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(sheet), waitMs);
        QCOMPARE(account->screen(), AccountModel::Screen::signUp);
        QTRY_VERIFY(item(rig, u"emailField"_s)->hasActiveFocus());
        QTRY_VERIFY(item(rig, u"loginBanner"_s) && item(rig, u"loginBanner"_s)->isVisible());
        rig.shoot(u"root-signed-out"_s);

        QmlScene::type(rig.window(), u"kim@example.com"_s);
        click(rig, u"passwordField"_s);
        QmlScene::type(rig.window(), password);
        click(rig, u"consentCheck"_s);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(account->screen(), AccountModel::Screen::confirm, waitMs);
        QTRY_VERIFY(item(rig, u"codeField"_s)->hasActiveFocus());
        QmlScene::type(rig.window(), u"123456"_s);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(account->accountKind(), AccountModel::AccountKind::signedIn, waitMs);
        QTRY_COMPARE(account->screen(), AccountModel::Screen::none);
        QTRY_VERIFY2(!sheet->property("visible").toBool(),
                     qPrintable(sheet->property("wanted").toString() + sheet->property("opened").toString()));
        QVERIFY(!account->loginDismissed());

        // The account section sits in the settings window and signs out.
        QTest::keyClick(rig.window(), Qt::Key_Comma, Qt::ControlModifier);
        QQuickWindow *settings = rig.topLevel(u"settingsWindow"_s);
        QVERIFY(settings && QTest::qWaitForWindowExposed(settings));
        QQuickItem *email = findItem(settings, u"accountEmail"_s);
        QVERIFY(email);
        QCOMPARE(email->property("text").toString(), u"kim@example.com"_s);
        RootRig::click(findItem(settings, u"accountButton"_s));
        QTRY_COMPARE_WITH_TIMEOUT(account->screen(), AccountModel::Screen::login, waitMs);
        QTRY_VERIFY(shown(sheet));

        // Back in the main window, Esc is "Later".
        rig.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(rig.window()));
        click(rig, u"authTitle"_s);
        QTest::keyClick(rig.window(), Qt::Key_Escape);
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QVERIFY(account->loginDismissed());
        QCOMPARE(account->screen(), AccountModel::Screen::none);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The sign-in sheet closed by hand while the account flow still shows a
    // screen counts as "Later"; a sheet never wanted never makes its screens.
    void signInClosedByHandIsLater()
    {
        {
            RootRig rig;
            QVERIFY(rig.load());
            QObject *sheet = rig.find<QObject>(u"authSheet"_s);
            QVERIFY(sheet && !sheet->property("visible").toBool());
            QVERIFY(!rig.item(u"authScreens"_s));
            QVERIFY_NO_QML_WARNINGS(rig.warnings);
        }
        RootRig rig;
        serveSignIn(rig.models);
        QVERIFY(rig.load(false));
        AccountModel *account = rig.model().accountModel();
        QObject *sheet = rig.find<QObject>(u"authSheet"_s);
        QTRY_VERIFY_WITH_TIMEOUT(shown(sheet), waitMs);
        QTRY_VERIFY(item(rig, u"emailField"_s) && item(rig, u"emailField"_s)->hasActiveFocus());
        QVERIFY(!account->loginDismissed());

        QVERIFY(QMetaObject::invokeMethod(sheet, "close"));
        QTRY_VERIFY(!sheet->property("visible").toBool());
        QVERIFY(account->loginDismissed());
        QCOMPARE(account->screen(), AccountModel::Screen::none);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // A note open: the sidebar's "+" files it into a new folder and Ctrl+Alt+F
    // replaces a word; both reach the fake server. Each opens its own page in
    // the one sheet, and Cancel closes it without a request.
    void sheetsFromTheirTriggers()
    {
        RootRig rig;
        // The automatic names check has no route on this server.
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        FakeLibrary library(rig.models.server.http());
        library.seed(6, 2, QDateTime::currentDateTime().addSecs(-600), {});
        QVERIFY(rig.load());
        const FakeLibrary::Note note = library.notes().first();
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().library()->notes()->rowCount() == 6, waitMs);
        rig.model().window()->setSelection(note.id);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().detail()->recording().has_value(), waitMs);
        QObject *host = rig.find<QObject>(u"sheetHost"_s);

        QVERIFY2(rig.model().window()->notice().isEmpty(), qPrintable(rig.model().window()->notice()));
        QVERIFY(item(rig, u"newFolderButton"_s)->isEnabled());
        click(rig, u"newFolderButton"_s);
        QTRY_COMPARE(rig.model().sheet()->kind(), int(SheetKind::NewFolder));
        QTRY_VERIFY(shown(host));
        QTRY_VERIFY(item(rig, u"folderName"_s) && item(rig, u"folderName"_s)->hasActiveFocus());
        QmlScene::type(rig.window(), u"  Budget  "_s);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_VERIFY(!host->property("visible").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(library.note(note.id)->folder.value_or(QString()), u"Budget"_s, waitMs);

        const QString word = note.segments.first().text.section(u' ', 0, 0);
        QVERIFY(!word.isEmpty());
        const int patches = library.patches().size();
        // Find and replace works on a loaded transcript.
        QMetaObject::invokeMethod(rig.find<QObject>(u"noteMenu"_s), "makeRows"); // made on first opening
        QObject *command = rig.find<QObject>(u"command"_s + QString::number(int(ShellCommands::FindReplace)));
        QTRY_VERIFY_WITH_TIMEOUT(command->property("enabled").toBool(), waitMs);
        QTest::keyClick(rig.window(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(rig.model().sheet()->kind(), int(SheetKind::Replace));
        QTRY_VERIFY(shown(host));
        QTRY_VERIFY(item(rig, u"replaceFind"_s) && item(rig, u"replaceFind"_s)->hasActiveFocus());
        click(rig, u"sheetCancel"_s);
        QTRY_VERIFY(!host->property("visible").toBool());
        QCOMPARE(library.patches().size(), patches);

        QTest::keyClick(rig.window(), Qt::Key_F, Qt::ControlModifier | Qt::AltModifier);
        QTRY_VERIFY(item(rig, u"replaceFind"_s) && item(rig, u"replaceFind"_s)->hasActiveFocus());
        item(rig, u"replaceFind"_s)->setProperty("text", word); // the transcript's words are not all typable
        click(rig, u"replaceWith"_s);
        QmlScene::type(rig.window(), u"Zebra"_s);
        rig.shoot(u"root-replace"_s);
        QTest::keyClick(rig.window(), Qt::Key_Return);
        QTRY_VERIFY(!host->property("visible").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(library.note(note.id)->segments.first().text.contains(u"Zebra"_s), waitMs);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The context sheet starts from its target's context: the running
    // recording's local record while no note is open, else the open note's.
    void contextSheetStartsFromItsTarget()
    {
        RootRig rig;
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        FakeLibrary library(rig.models.server.http());
        FakeLibrary::Note note = FakeLibrary::makeNote(u"rec-ctx"_s, QDateTime::currentDateTime().addSecs(-900));
        note.context = u"Budget review with Lee"_s;
        library.add(note);
        QVERIFY(rig.load());
        QTest::keyClick(rig.window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(rig.model().session()->active());
        rig.model().actions()->setSessionContext(u"Physics, week 3"_s);

        const auto startText = [&] {
            rig.model().openSheet(SheetKind::Context);
            QQuickItem *area = nullptr;
            if (!QTest::qWaitFor([&] { return (area = item(rig, u"contextText"_s)) != nullptr; }, waitMs))
                return u"(no sheet)"_s;
            const QString text = area->property("text").toString();
            rig.model().sheet()->close();
            (void)QTest::qWaitFor([&] { return !item(rig, u"contextText"_s); }, waitMs);
            return text;
        };
        QCOMPARE(startText(), u"Physics, week 3"_s);

        rig.model().window()->setSelection(note.id);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().detail()->recording().has_value(), waitMs);
        QCOMPARE(startText(), u"Budget review with Lee"_s);
        rig.model().stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().session()->active(), waitMs);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The tray menu lists the two starts while idle and the recording's
    // controls while one runs; its Stop entry ends the recording.
    void trayMenuFollowsTheRecording()
    {
        RootRig rig;
        QVERIFY(rig.load());
        QObject *menu = rig.find<QObject>(u"trayMenu"_s);
        QVERIFY(menu);
        QStringList texts = menuTexts(menu);
        QVERIFY2(texts.contains(u"Record lecture"_s) && texts.contains(u"Quit Ostrel"_s), qPrintable(texts.join(u'|')));
        QVERIFY(!texts.contains(u"Stop recording"_s));

        QTest::keyClick(rig.window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY(rig.model().session()->active());
        QTRY_VERIFY(menuTexts(menu).contains(u"Stop recording"_s));
        QVERIFY(!menuTexts(menu).contains(u"Record lecture"_s));

        QQmlListReference items(menu, "items");
        QObject *stop = nullptr;
        for (qsizetype i = 0; i < items.count(); ++i)
            if (items.at(i)->property("text").toString() == u"Stop recording"_s)
                stop = items.at(i);
        QVERIFY(QMetaObject::invokeMethod(stop, "triggered"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().session()->active(), waitMs);
        QTRY_VERIFY(menuTexts(menu).contains(u"Record lecture"_s));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The sidebar's search row opens the search panel, which shows results.
    void searchFromTheSidebar()
    {
        RootRig rig;
        FakeLibrary library(rig.models.server.http());
        library.seed(20, 5, QDateTime::currentDateTime().addSecs(-600), {});
        QVERIFY(rig.load());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().library()->notes()->rowCount() == 20, waitMs);
        click(rig, u"searchRow"_s);
        QObject *panel = rig.find<QObject>(u"searchPanel"_s);
        QTRY_VERIFY(shown(panel));
        QTRY_VERIFY(item(rig, u"searchField"_s)->hasActiveFocus());
        QmlScene::type(rig.window(), u"rec-0003"_s);
        QTRY_COMPARE_WITH_TIMEOUT(item(rig, u"resultList"_s)->property("count").toInt(), 1, waitMs);
        rig.shoot(u"root-search"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The whole window signed out and signed in with a library, in the four
    // looks, for a person to look at.
    void shots_data() { LookRows::addLookRows(); }
    void shots()
    {
        const QString look = LookRows::applyLookRow();
        // The model's language setting leads the interface's.
        const QString lang = look.endsWith(u"ko"_s) ? u"ko"_s : u"en"_s;
        {
            RootRig rig;
            rig.models.settings()->setValue(u"appLanguage"_s, lang);
            serveSignIn(rig.models);
            QVERIFY(rig.load(false));
            QTRY_VERIFY_WITH_TIMEOUT(shown(rig.find<QObject>(u"authSheet"_s)), waitMs);
            rig.shoot(u"root-signed-out-"_s + look);
            QVERIFY_NO_QML_WARNINGS(rig.warnings);
        }
        RootRig rig;
        rig.models.settings()->setValue(u"appLanguage"_s, lang);
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        FakeLibrary library(rig.models.server.http());
        library.seed(30, 6, QDateTime::currentDateTime().addSecs(-600), {u"Physics"_s, u"Budget"_s});
        QVERIFY(rig.load());
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().library()->notes()->rowCount() == 30, waitMs);
        rig.model().window()->setSelection(library.notes().at(1).id);
        QTRY_VERIFY_WITH_TIMEOUT(rig.model().detail()->recording().has_value(), waitMs);
        QTest::qWait(400); // the panel's slide-in, for the picture only
        rig.shoot(u"root-library-"_s + look);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

OSTREL_TEST(RootWiringTest)
#include "RootWiringTest.moc"
