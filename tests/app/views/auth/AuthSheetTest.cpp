/*
 * Drives the account views with mouse and keys through sign-up, confirmation, sign-out, a wrong
 * password, a password reset and dismissal. Each row starts a fake server, builds the model on it,
 * publishes the model to QML and then loads a scene whose Loader shows the sheet while a screen is
 * open. Input goes through the views to the model and on to the server; the test checks the shown
 * texts, the model's state and the requests the server recorded. The steps form one chain, each
 * starting from the screen and focus left by the one before, so they cannot be reordered.
 */
#include "support/app/ModelRig.h"
#include "support/app/QmlScene.h"
#include "support/app/ItemFind.h"

#include "server/AuthConfig.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonDocument>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

using Reply = FakeServer::Reply;
using Screen = AccountModel::Screen;

namespace {

// The two must differ: the fake sign-in uses them to tell the time before the reset from the time
// after it.
const QString password = u"secret-pass-1"_qs;
const QString newPassword = u"better-pass-2"_qs;
// Upper limit for waits that go through the model and server. The waits end as soon as their
// condition holds, so a high value costs time only on failure.
constexpr int waitMs = 15000;

// The sign-in sheet while the account model has a screen open, the notes
// list's banner while signed out, and the settings' account section.
const QByteArray scene = R"(
import QtQuick
import Ostrel

Window {
    width: 560
    height: 900
    visible: true
    color: Look.bg

    Column {
        width: 520
        x: 20
        y: 10
        spacing: 10
        LoginBanner {
            objectName: "banner"
            width: parent.width
            visible: AccountTexts.showsBanner(AppModel.account.accountKind)
        }
        AccountSection {
            objectName: "section"
            width: parent.width
        }
    }
    Loader {
        objectName: "sheetLoader"
        y: 150
        active: AuthRules.isOpen(AppModel.account.screen)
        focus: true
        sourceComponent: AuthSheet { objectName: "authSheet"; focus: true }
    }
}
)";

} // namespace

// The whole account cycle through the sign-in screens, in the real views with a
// real model against the fake server and its Cognito stand-in.
class AuthSheetTest : public QObject
{
    Q_OBJECT

    ModelRig *rig = nullptr;
    // Points to an object on the stack of cycle, as rig does, so both are valid only while that
    // function runs. Its scope guard sets them back to null.
    QmlScene *qml = nullptr;

    // Looks the item up again on each call, because the Loader destroys and recreates the sheet
    // during the cycle and a kept pointer would dangle. The result is null while the item does not
    // exist, which the test uses to see that the sheet is gone.
    QQuickItem *item(const QString &name) const { return findItem(qml->window(), name); }
    // Needs an existing item, as focused does: the result of the lookup is used without a null
    // check. Wait for the sheet first, then read from it.
    QString text(const QString &name) const { return item(name)->property("text").toString(); }
    bool focused(const QString &name) const { return item(name)->hasActiveFocus(); }
    // Clicks the centre of the item in window coordinates, so the item has to be inside the window
    // and not covered at that point.
    void click(const QString &name)
    {
        QQuickItem *target = item(name);
        QVERIFY2(target && target->isVisible(), qPrintable(name));
        QTest::mouseClick(qml->window(), Qt::LeftButton, {}, QmlScene::centre(target));
    }
    void typeInto(const QString &name, const QString &value)
    {
        // A busy machine can deliver the click while the sheet still settles,
        // so click again until the field has the focus.
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         QQuickItem *target = item(name);
                         if (!target || !target->isVisible())
                             return false;
                         // Clicks only while the focus is missing, so a field that already has it
                         // keeps its cursor position.
                         if (!target->hasActiveFocus())
                             QTest::mouseClick(qml->window(), Qt::LeftButton, {}, QmlScene::centre(target));
                         return target->hasActiveFocus();
                     },
                     waitMs),
                 qPrintable(name));
        // The keys go to the window, not to the item, and land in whatever has the focus. That is
        // why the focus is confirmed first.
        QmlScene::type(qml->window(), value);
    }
    AccountModel *account() const { return rig->model->accountModel(); }
    // Gives false when the model is still busy after waitMs, so callers have to check the result.
    bool busyOver() { return QTest::qWaitFor([this] { return !account()->busy(); }, waitMs); }

    // Sets up the auth config and a reply for each Cognito action the cycle uses. It needs rig to
    // be set and runs before the model is built, so the replies are in place for the model's first
    // request.
    void serveCognito()
    {
        FakeServer &http = rig->server.http();
        const AuthConfig config{u"cognito"_qs, u"ap-northeast-2"_qs, u"pool"_qs, u"client1"_qs};
        http.reply("GET", u"/v1/auth/config"_qs, Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
        http.onCognito(u"SignUp"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        http.onCognito(u"ConfirmSignUp"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        http.onCognito(u"ResendConfirmationCode"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        http.onCognito(u"ForgotPassword"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        http.onCognito(u"ConfirmForgotPassword"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        http.onCognito(u"RevokeToken"_qs, [](const auto &) { return Reply::raw(200, "{}"); });
        // The password that works changes when it is reset.
        http.onCognito(u"InitiateAuth"_qs, [&http](const FakeServer::Request &request) {
            const QString typed =
                request.json().value(u"AuthParameters"_qs).toObject().value(u"PASSWORD"_qs).toString();
            // No flag is kept: the recorded requests tell whether a reset has happened. Before
            // one, secret-pass-1 signs in and anything else is refused; afterwards only
            // better-pass-2 works, and the old password is refused too.
            const bool reset = !http.cognitoRequests(u"ConfirmForgotPassword"_qs).isEmpty();
            if (typed != (reset ? newPassword : password))
                return Reply::cognitoError(u"NotAuthorizedException"_qs);
            return Reply::cognitoTokens(u"acc"_qs, u"ref"_qs, u"id"_qs);
        });
    }

private Q_SLOTS:
    void cleanup()
    {
        // Language and look are global, so a row that ran in English or dark would carry over into
        // later tests without this.
        LangStore::instance()->apply(u"ko"_qs);
        Lang::setCurrent(UILang::ko);
        Look::instance()->forceDark(false);
    }

    void cycle_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("consentError");
        QTest::addColumn<QString>("wrongPassword");
        QTest::addColumn<QString>("resent");
        const QStringList en{u"You need to agree to recording processing to sign up."_qs,
                             u"Incorrect email or password."_qs, u"We sent a new code. Please check your email."_qs};
        const QStringList ko{u"녹음 처리에 동의해야 가입할 수 있습니다."_qs, u"이메일이나 비밀번호가 맞지 않습니다."_qs,
                             u"코드를 다시 보냈습니다. 이메일을 확인해 주세요."_qs};
        // Two looks times two languages make four rows: light en, light ko, dark en, dark ko.
        for (const bool dark : {false, true}) {
            // Iterates over pointers so that the next line can tell the language by comparing
            // addresses instead of texts.
            for (const QStringList *texts : {&en, &ko}) {
                const QString lang = texts == &en ? u"en"_qs : u"ko"_qs;
                QTest::addRow("%s %s", dark ? "dark" : "light", qPrintable(lang))
                    << dark << lang << texts->at(0) << texts->at(1) << texts->at(2);
            }
        }
    }
    void cycle()
    {
        QFETCH(bool, dark);
        QFETCH(QString, lang);
        QFETCH(QString, consentError);
        Look::instance()->forceDark(dark);
        // Suffix for the screenshot names, such as dark-ko, which keeps the four rows from sharing
        // a name.
        const QString look = (dark ? u"dark-"_qs : u"light-"_qs) + lang;
        QFETCH(QString, wrongPassword);
        QFETCH(QString, resent);
        // Created before the scene so that it is already there while the QML loads; the check
        // comes at the very end.
        QmlWarnings warnings;
        ModelRig modelRig;
        rig = &modelRig;
        // The language goes into both the settings and the LangStore before the model and scene
        // exist, so the two agree from the start.
        rig->settings()->setValue(u"appLanguage"_qs, lang);
        LangStore::instance()->apply(lang);
        serveCognito();
        CompositionRoot::Options options = rig->options();
        // Cognito calls go to the same fake server as the API, which is how cognitoRequests can
        // count them.
        options.cognitoEndpoint = rig->server.http().url(u"/"_qs);
        ModelServices services = CompositionRoot::build(options);
        rig->model = std::make_unique<AppModel>(std::move(services));
        // Has to come before the scene is created, because its bindings read AppModel.account as
        // they load.
        AppModel::setQmlInstance(rig->model.get());
        // Declared after the rig and before the scene, so on any exit, including a failed check,
        // the scene is destroyed first, then the QML instance is cleared, and the rig with the
        // model goes last.
        const auto unset = qScopeGuard([this] {
            AppModel::setQmlInstance(nullptr);
            qml = nullptr;
            rig = nullptr;
        });
        // The local name hides the constant of the same name, hence the leading colons on the
        // argument.
        QmlScene scene(::scene);
        qml = &scene;
        QVERIFY2(scene.window(), qPrintable(scene.errors()));
        QWindow *window = scene.window();
        FakeServer &http = rig->server.http();

        // Nobody has signed in here yet: the sheet opens on sign-up, e-mail first.
        QTRY_COMPARE_WITH_TIMEOUT(account()->screen(), Screen::signUp, waitMs);
        QTRY_VERIFY(item(u"authSheet"_qs));
        QTRY_VERIFY(focused(u"emailField"_qs));
        QVERIFY(item(u"consentBox"_qs)->isVisible());
        QVERIFY(!item(u"codeField"_qs)->isVisible());
        QVERIFY(item(u"banner"_qs)->isVisible());
        QCOMPARE(item(u"passwordField"_qs)->property("echoMode").toInt(), 2); // TextInput.Password

        typeInto(u"emailField"_qs, u"Kim@Example.com"_qs);
        typeInto(u"passwordField"_qs, password);
        QVERIFY(!account()->property("password").isValid()); // never published
        click(u"authMain"_qs);
        QTRY_COMPARE(text(u"authMessageText"_qs), consentError);
        // Without consent the form is stopped before the network: the message shows and no SignUp
        // request has been made.
        QCOMPARE(http.cognitoRequests(u"SignUp"_qs).size(), 0);
        scene.shoot(u"auth-signup-"_qs + look);

        click(u"consentCheck"_qs);
        QVERIFY(account()->agreed());
        // The click on the consent box is followed by Return on the window, so submitting must
        // work without going back to an input.
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(account()->screen(), Screen::confirm, waitMs);
        QCOMPARE(http.cognitoRequests(u"SignUp"_qs).size(), 1);
        QTRY_VERIFY(focused(u"codeField"_qs));
        QVERIFY(text(u"authSubtitle"_qs).contains(u"kim@example.com"_qs));
        // The field keeps the e-mail as it was typed; only the subtitle shows it in lower case.
        QCOMPARE(text(u"emailField"_qs), u"Kim@Example.com"_qs);

        click(u"authLink3"_qs); // resend
        QVERIFY(busyOver());
        QTRY_COMPARE(text(u"authMessageText"_qs), resent);
        QCOMPARE(http.cognitoRequests(u"ResendConfirmationCode"_qs).size(), 1);
        scene.shoot(u"auth-confirm-"_qs + look);

        typeInto(u"codeField"_qs, u"123456"_qs);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(account()->accountKind(), AccountModel::AccountKind::signedIn, waitMs);
        QTRY_VERIFY(!item(u"authSheet"_qs));
        // value(0) gives a default request when none was recorded, so a missing one fails the
        // comparison instead of reading past the end.
        QCOMPARE(http.cognitoRequests(u"ConfirmSignUp"_qs).value(0).json().value(u"ConfirmationCode"_qs).toString(),
                 u"123456"_qs);
        // Confirming also signs in: one InitiateAuth went out with no password typed again. The
        // fake refuses any other password, so the one from sign-up must have been used.
        QCOMPARE(http.cognitoRequests(u"InitiateAuth"_qs).size(), 1);
        QTRY_VERIFY(!item(u"banner"_qs)->isVisible());
        QCOMPARE(text(u"accountEmail"_qs), u"kim@example.com"_qs);

        // Sign out from the account section: the sheet comes back on sign-in
        // with the password field empty.
        click(u"accountButton"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(account()->screen(), Screen::login, waitMs);
        QTRY_VERIFY(item(u"authSheet"_qs));
        QCOMPARE(text(u"passwordField"_qs), QString());
        QTRY_VERIFY(focused(u"passwordField"_qs)); // the e-mail is kept

        // Typed without a click, since the wait above has put the focus in the password field.
        QmlScene::type(window, u"wrong-pass-9"_qs);
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(text(u"authMessageText"_qs), wrongPassword, waitMs);
        QCOMPARE(text(u"passwordField"_qs), QString()); // cleared after use
        QCOMPARE(account()->screen(), Screen::login);
        scene.shoot(u"auth-wrong-"_qs + look);

        // Forgot, then reset with the mailed code and a new password.
        click(u"authLink0"_qs);
        QTRY_COMPARE(account()->screen(), Screen::forgot);
        // The message about the wrong password must not follow the user to the next screen.
        QCOMPARE(text(u"authMessageText"_qs), QString());
        QVERIFY(!item(u"passwordField"_qs)->isVisible());
        QTest::keyClick(window, Qt::Key_Return); // no input focused: Return still sends
        QTRY_COMPARE_WITH_TIMEOUT(account()->screen(), Screen::reset, waitMs);
        QCOMPARE(http.cognitoRequests(u"ForgotPassword"_qs).size(), 1);
        QTRY_VERIFY(focused(u"codeField"_qs));
        QmlScene::type(window, u"654321"_qs);
        typeInto(u"passwordField"_qs, newPassword);
        scene.shoot(u"auth-reset-"_qs + look);
        QTest::keyClick(window, Qt::Key_Return);
        // Only a ConfirmForgotPassword request makes the fake accept the new password, so being
        // signed in here also shows that the reset was sent before the sign-in.
        QTRY_COMPARE_WITH_TIMEOUT(account()->accountKind(), AccountModel::AccountKind::signedIn, waitMs);
        QTRY_VERIFY(!item(u"authSheet"_qs));
        const auto reset = http.cognitoRequests(u"ConfirmForgotPassword"_qs);
        QCOMPARE(reset.size(), 1);
        QCOMPARE(reset[0].json().value(u"Password"_qs).toString(), newPassword);

        // Esc is "Later": the sheet closes and stays closed.
        click(u"accountButton"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(item(u"authSheet"_qs), waitMs);
        // Esc goes to the item with the focus, so wait until that is the sheet or its password
        // field. Sent earlier, the key could miss the sheet.
        QTRY_VERIFY(item(u"authSheet"_qs)->hasActiveFocus() || focused(u"passwordField"_qs));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!item(u"authSheet"_qs));
        QVERIFY(account()->loginDismissed());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(AuthSheetTest)
#include "AuthSheetTest.moc"
