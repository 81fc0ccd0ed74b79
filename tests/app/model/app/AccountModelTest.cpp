#include "model/account/AccountModel.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonDocument>
#include <QMetaProperty>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <future>
#include <thread>

using Reply = FakeServer::Reply;
using Screen = AccountModel::Screen;
using Kind = AccountModel::AccountKind;

namespace {

const QString email = u"kim@example.com"_qs;
const QString password = u"secret-pass-1"_qs;
// Generous: a loaded machine runs these suites side by side.
constexpr int waitMs = 15000;

QStringList seenMessages;
void collectMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    seenMessages.append(message);
}

Reply ok()
{
    return Reply::raw(200, "{}");
}

} // namespace

// The sign-in sheet's flow against the Cognito fake: screens, messages and what is
// sent, with a real AuthSession behind the model.
class AccountModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<FakeServer> server;
    std::shared_ptr<MemoryTokenStore> tokens;
    std::shared_ptr<AuthSession> auth;
    std::unique_ptr<AccountModel> model;
    std::atomic<int> refreshes{0};
    bool screenshots = false;

    void makeModel()
    {
        model = std::make_unique<AccountModel>(
            auth, settings.get(),
            AccountModel::Hooks{[this]() -> QCoro::Task<> {
                                    ++refreshes;
                                    co_return;
                                },
                                [this] { return screenshots; }});
    }

    void fill(const QString &mail, const QString &pass, const QString &code = QString(), bool agreed = false)
    {
        model->setEmail(mail);
        model->setPassword(pass);
        model->setCode(code);
        model->setAgreed(agreed);
    }

    // Submits and waits until the operation has ended. A quick answer may end it
    // before submitAuth returns, so the form is checked to have been busy rather
    // than to be busy still.
    void submit()
    {
        QSignalSpy busy(model.get(), &AccountModel::busyChanged);
        model->submitAuth();
        QVERIFY(!busy.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(busy.size(), 2, waitMs);
        QVERIFY(!model->busy());
    }

    // Every readable property of the model, as text.
    QStringList published() const
    {
        QStringList values;
        const QMetaObject *meta = model->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            values.append(meta->property(i).read(model.get()).toString());
        return values;
    }

    void signInWorks()
    {
        server->onCognito(u"InitiateAuth"_qs, [](const FakeServer::Request &request) {
            const QJsonObject params = request.json().value(u"AuthParameters"_qs).toObject();
            if (params.value(u"PASSWORD"_qs).toString() != password)
                return Reply::cognitoError(u"NotAuthorizedException"_qs);
            return Reply::cognitoTokens(u"acc"_qs, u"ref"_qs, u"id"_qs);
        });
    }

private Q_SLOTS:
    void init()
    {
        Lang::setCurrent(UILang::en);
        dir = std::make_unique<QTemporaryDir>();
        settings = std::make_unique<QSettings>(dir->filePath(u"settings.ini"_qs), QSettings::IniFormat);
        server = std::make_unique<FakeServer>();
        const AuthConfig config{u"cognito"_qs, u"ap-northeast-2"_qs, u"pool"_qs, u"client1"_qs};
        server->reply("GET", u"/v1/auth/config"_qs, Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
        tokens = std::make_shared<MemoryTokenStore>();
        const QString base = server->baseURL();
        auth = std::make_shared<AuthSession>(u"device-1"_qs, tokens, std::make_shared<MemoryConfigCache>(),
                                             [base] { return base; }, nullptr, AuthSession::Clock{},
                                             server->url(u"/"_qs));
        auth->loadConfig();
        refreshes = 0;
        screenshots = false;
        makeModel();
    }

    void cleanup()
    {
        model.reset();
        auth.reset();
        server.reset();
        settings.reset();
        dir.reset();
        Lang::setCurrent(UILang::ko);
    }

    // Sign up, confirm with the e-mailed code, and be signed in with the password
    // typed at sign-up; the sheet closes and the full refresh runs.
    void signUpThenConfirm()
    {
        server->onCognito(u"SignUp"_qs, [](const auto &) { return ok(); });
        server->onCognito(u"ConfirmSignUp"_qs, [](const auto &) { return ok(); });
        signInWorks();

        model->applyAccountState(AuthState::signedOut());
        QCOMPARE(model->screen(), Screen::signUp); // nobody has signed in on this computer yet

        fill(u" Kim@Example.com "_qs, password);
        model->submitAuth();
        QCOMPARE(model->error(), u"You need to agree to recording processing to sign up."_qs);
        QCOMPARE(server->cognitoRequests(u"SignUp"_qs).size(), 0);

        model->setAgreed(true);
        submit();
        QCOMPARE(model->screen(), Screen::confirm);
        QVERIFY(model->hasPassword()); // confirming signs in with it
        QCOMPARE(model->error(), QString());
        QCOMPARE(settings->value(u"signupConsentEmail"_qs).toString(), email);

        model->setCode(u"123456"_qs);
        model->submitAuth();
        QTRY_COMPARE_WITH_TIMEOUT(model->accountKind(), Kind::signedIn, waitMs);
        QCOMPARE(model->accountEmail(), email);
        QCOMPARE(model->screen(), Screen::none);
        QVERIFY(!model->hasPassword());
        QCOMPARE(model->email(), u" Kim@Example.com "_qs); // the form keeps the e-mail as typed
        QTRY_COMPARE_WITH_TIMEOUT(refreshes.load(), 1, waitMs);
        QCOMPARE(settings->value(u"everSignedIn"_qs).toBool(), true);
        const auto signIns = server->cognitoRequests(u"InitiateAuth"_qs);
        QCOMPARE(signIns.size(), 1);
        QCOMPARE(signIns[0].json().value(u"AuthParameters"_qs).toObject().value(u"PASSWORD"_qs).toString(), password);
        QCOMPARE(server->cognitoRequests(u"ConfirmSignUp"_qs)
                     .value(0)
                     .json()
                     .value(u"ConfirmationCode"_qs)
                     .toString(),
                 u"123456"_qs);
    }

    // A wrong password shows the service's message and the typed password is gone:
    // it is never readable through a property, nor logged, at any step.
    void wrongPasswordThenRight()
    {
        signInWorks();
        settings->setValue(u"everSignedIn"_qs, true);
        seenMessages.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectMessages);

        model->applyAccountState(AuthState::signedOut());
        QCOMPARE(model->screen(), Screen::login);
        QSignalSpy cleared(model.get(), &AccountModel::passwordCleared);
        fill(email, u"wrong-password"_qs);
        QVERIFY(!published().join(u'|').contains(u"wrong-password"_qs));
        submit();
        QCOMPARE(model->screen(), Screen::login);
        QCOMPARE(model->error(), u"Incorrect email or password."_qs);
        QVERIFY(!model->hasPassword());
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(model->accountKind(), Kind::signedOut);

        model->setPassword(password);
        model->submitAuth();
        QVERIFY(!published().join(u'|').contains(password));
        QTRY_COMPARE_WITH_TIMEOUT(model->accountKind(), Kind::signedIn, waitMs);
        QCOMPARE(model->screen(), Screen::none);

        qInstallMessageHandler(previous);
        for (const QString &message : std::as_const(seenMessages)) {
            QVERIFY2(!message.contains(password) && !message.contains(u"wrong-password"_qs), qPrintable(message));
        }
    }

    // An account that was never confirmed: to the confirm screen with the password
    // kept, a new code asked for, and the hint shown even though that request fails.
    void unconfirmedAccount()
    {
        server->onCognito(u"InitiateAuth"_qs,
                          [](const auto &) { return Reply::cognitoError(u"UserNotConfirmedException"_qs); });
        server->onCognito(u"ResendConfirmationCode"_qs,
                          [](const auto &) { return Reply::cognitoError(u"LimitExceededException"_qs); });
        model->openLogin();
        fill(email, password);
        model->submitAuth();
        QTRY_COMPARE_WITH_TIMEOUT(model->info(),
                     u"To finish signing up, enter the 6-digit code we emailed you. We sent a new code."_qs, waitMs);
        QCOMPARE(model->screen(), Screen::confirm);
        QVERIFY(model->hasPassword());
        QCOMPARE(model->error(), QString());
        QVERIFY(!model->busy());
        QCOMPARE(server->cognitoRequests(u"ResendConfirmationCode"_qs).size(), 1);
    }

    // Forgot: a reset code is sent and the reset screen opens; a wrong code shows
    // its message; a new code is asked for on the reset screen; the right code with
    // a new password signs in.
    void forgotAndReset()
    {
        server->onCognito(u"ForgotPassword"_qs, [](const auto &) { return ok(); });
        server->enqueueCognito(u"ConfirmForgotPassword"_qs, Reply::cognitoError(u"CodeMismatchException"_qs));
        server->onCognito(u"ConfirmForgotPassword"_qs, [](const auto &) { return ok(); });
        signInWorks();

        model->openLogin();
        model->showAuth(Screen::forgot);
        fill(email, QString());
        submit();
        QCOMPARE(model->screen(), Screen::reset);
        QCOMPARE(server->cognitoRequests(u"ForgotPassword"_qs).size(), 1);

        fill(email, password, u"111111"_qs);
        submit();
        QCOMPARE(model->screen(), Screen::reset);
        QCOMPARE(model->error(), u"That code is incorrect. Check the 6-digit code in your email."_qs);

        model->resendCode();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), waitMs);
        QCOMPARE(model->info(), u"We sent a new code. Please check your email."_qs);
        QCOMPARE(server->cognitoRequests(u"ForgotPassword"_qs).size(), 2);
        QCOMPARE(server->cognitoRequests(u"ResendConfirmationCode"_qs).size(), 0);

        fill(email, password, u"222222"_qs);
        model->submitAuth();
        QTRY_COMPARE_WITH_TIMEOUT(model->accountKind(), Kind::signedIn, waitMs);
        QCOMPARE(model->screen(), Screen::none);
        QTRY_COMPARE_WITH_TIMEOUT(refreshes.load(), 1, waitMs);
    }

    void resendOnConfirmAsksForSignUpCode()
    {
        // The answer is held back until the second tap, so the first call is surely still running.
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        auto releaseOnExit = qScopeGuard([&release] { release.set_value(); });
        server->onCognito(u"ResendConfirmationCode"_qs, [released](const auto &) {
            released.wait();
            return ok();
        });
        model->openLogin();
        model->setEmail(email);
        model->showAuth(Screen::confirm);
        model->resendCode();
        QTRY_COMPARE_WITH_TIMEOUT(server->cognitoRequests(u"ResendConfirmationCode"_qs).size(), 1, waitMs);
        QVERIFY(model->busy());
        model->resendCode(); // ignored while the first runs
        releaseOnExit.dismiss();
        release.set_value();
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), waitMs);
        QCOMPARE(server->cognitoRequests(u"ResendConfirmationCode"_qs).size(), 1);
        QCOMPARE(model->info(), u"We sent a new code. Please check your email."_qs);
    }

    // Switching screens while a call runs: its outcome is not shown on the new
    // screen, and the form does not stay busy.
    void screenSwitchedWhileBusy()
    {
        Reply slow = Reply::raw(200, "{}");
        slow.delayMs = 300;
        server->onCognito(u"ResendConfirmationCode"_qs, [slow](const auto &) { return slow; });
        server->onCognito(u"ForgotPassword"_qs, [slow](const auto &) { return slow; });
        model->openLogin();
        model->setEmail(email);
        model->showAuth(Screen::confirm);
        model->resendCode();
        model->showAuth(Screen::login);
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), waitMs);
        QCOMPARE(model->info(), QString());

        model->showAuth(Screen::forgot);
        model->submitAuth();
        model->showAuth(Screen::signUp);
        QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), waitMs);
        QCOMPARE(model->screen(), Screen::signUp); // not moved on to the reset screen
    }

    void formProblems_data()
    {
        QTest::addColumn<Screen>("screen");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("pass");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("agreed");
        QTest::addColumn<QString>("error");
        QTest::newRow("login, no e-mail") << Screen::login << u" "_qs << password << QString() << false
                                          << u"Please enter your email."_qs;
        QTest::newRow("login, bad e-mail") << Screen::login << u"kim@example"_qs << password << QString() << false
                                           << u"Please enter a valid email address."_qs;
        QTest::newRow("login, empty password") << Screen::login << email << QString() << QString() << false
                                               << u"Please enter your password."_qs;
        QTest::newRow("login, short password passes") << Screen::login << email << u"abc"_qs << QString() << false
                                                      << QString();
        QTest::newRow("sign-up, short password") << Screen::signUp << email << u"abc"_qs << QString() << true
                                                 << u"Password must be at least 8 characters."_qs;
        QTest::newRow("sign-up, e-mail first") << Screen::signUp << u""_qs << u"abc"_qs << QString() << false
                                               << u"Please enter your email."_qs;
        QTest::newRow("confirm, short code") << Screen::confirm << email << password << u"12345"_qs << false
                                             << u"Enter the 6-digit code from your email."_qs;
        QTest::newRow("forgot, bad e-mail") << Screen::forgot << u"kim"_qs << QString() << QString() << false
                                            << u"Please enter a valid email address."_qs;
        QTest::newRow("reset, code before password") << Screen::reset << email << u"abc"_qs << u"x"_qs << false
                                                     << u"Enter the 6-digit code from your email."_qs;
        QTest::newRow("reset, short password") << Screen::reset << email << u"abc"_qs << u"123456"_qs << false
                                               << u"Password must be at least 8 characters."_qs;
    }

    // A form problem is shown, the hint cleared, and nothing is sent.
    void formProblems()
    {
        QFETCH(Screen, screen);
        QFETCH(QString, mail);
        QFETCH(QString, pass);
        QFETCH(QString, code);
        QFETCH(bool, agreed);
        QFETCH(QString, error);
        server->onCognito(u"InitiateAuth"_qs, [](const auto &) { return Reply::cognitoError(u"NotAuthorizedException"_qs); });
        model->openLogin();
        model->showAuth(screen);
        fill(mail, pass, code, agreed);
        model->submitAuth();
        if (error.isEmpty()) {
            QTRY_COMPARE_WITH_TIMEOUT(server->cognitoRequests(u"InitiateAuth"_qs).size(), 1, waitMs);
            QTRY_VERIFY_WITH_TIMEOUT(!model->busy(), waitMs);
            return;
        }
        QCOMPARE(model->error(), error);
        QCOMPARE(model->info(), QString());
        QVERIFY(!model->busy());
        QCOMPARE(server->requests().size(), 1); // the configuration only
    }

    void submitWithoutSheetDoesNothing()
    {
        fill(email, password);
        model->submitAuth();
        QVERIFY(!model->busy());
        QCOMPARE(model->error(), QString());
    }

    // Sign out revokes the session, clears the account's data and opens the sign-in screen.
    void signOutOpensLogin()
    {
        server->onCognito(u"RevokeToken"_qs, [](const auto &) { return ok(); });
        signInWorks();
        QVERIFY(auth->signIn(email, password));
        model->setInitialAccount(auth->state());
        QCOMPARE(model->accountKind(), Kind::signedIn);
        settings->setValue(u"everSignedIn"_qs, true);
        model->dismiss(); // even a dismissed sheet opens after signing out

        QSignalSpy cleared(model.get(), &AccountModel::accountDataCleared);
        model->signOut();
        QTRY_COMPARE_WITH_TIMEOUT(model->accountKind(), Kind::signedOut, waitMs);
        QCOMPARE(model->screen(), Screen::login);
        QVERIFY(cleared.size() >= 1);
        QCOMPARE(server->cognitoRequests(u"RevokeToken"_qs).size(), 1);
        QVERIFY(!tokens->load().value());
    }

    // The reactions to reported states: when the sheet opens by itself, when it
    // closes, and when the account's data is cleared.
    void reportedStates()
    {
        QSignalSpy cleared(model.get(), &AccountModel::accountDataCleared);
        model->applyAccountState(AuthState::signedOut()); // from unknown: nothing to clear
        QCOMPARE(cleared.size(), 0);
        QCOMPARE(model->screen(), Screen::signUp);

        model->dismiss();
        QCOMPARE(model->screen(), Screen::none);
        model->applyAccountState(AuthState::signedOut());
        QCOMPARE(model->screen(), Screen::none); // dismissed stays closed
        model->openLogin();
        QCOMPARE(model->screen(), Screen::login); // still opens on request

        model->setEmail(email);
        model->applyAccountState(AuthState::signedIn(email));
        QCOMPARE(model->screen(), Screen::none);
        QCOMPARE(model->email(), email);
        QCOMPARE(settings->value(u"everSignedIn"_qs).toBool(), true);

        model->applyAccountState(AuthState::signedOut());
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(model->screen(), Screen::none); // the user had dismissed it

        model->applyAccountState(AuthState::dev());
        model->applyAccountState(AuthState::unknown());
        QCOMPARE(model->accountKind(), Kind::unknown);
        QCOMPARE(cleared.size(), 1);
    }

    // Reports of the sign-in service from another thread reach the model on its
    // thread; after the model is gone they are dropped.
    void serviceReportsFromAnyThread()
    {
        signInWorks();
        auth->setOnChange(model->changeHandler());
        std::thread([this] { QVERIFY(auth->signIn(email, password)); }).join();
        QTRY_COMPARE_WITH_TIMEOUT(model->accountKind(), Kind::signedIn, waitMs);
        QCOMPARE(model->accountEmail(), email);
        model.reset();
        std::thread([this] { auth->signOut(); }).join();
        QCoreApplication::processEvents();
    }

    void openingScreenFollowsStoredFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<Screen>("screen");
        QTest::newRow("absent") << QVariant() << Screen::signUp;
        QTest::newRow("true") << QVariant(true) << Screen::login;
        QTest::newRow("false") << QVariant(false) << Screen::signUp;
        QTest::newRow("text yes") << QVariant(u"yes"_qs) << Screen::signUp;
        QTest::newRow("number") << QVariant(1) << Screen::signUp;
    }

    void openingScreenFollowsStoredFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(Screen, screen);
        if (stored.isValid())
            settings->setValue(u"everSignedIn"_qs, stored);
        settings->sync();
        // Read back from the INI file, where every value is text.
        settings = std::make_unique<QSettings>(dir->filePath(u"settings.ini"_qs), QSettings::IniFormat);
        makeModel();
        model->applyAccountState(AuthState::signedOut());
        QCOMPARE(model->screen(), screen);
    }

    void screenshotModeNeverOpens()
    {
        screenshots = true;
        model->applyAccountState(AuthState::signedOut());
        QCOMPARE(model->screen(), Screen::none);
    }

    // A screen switch clears messages and the code; the password survives only into confirm.
    void showAuthKeepsPasswordForConfirmOnly()
    {
        model->openLogin();
        fill(email, password, u"123456"_qs, true);
        model->showAuth(Screen::confirm);
        QVERIFY(model->hasPassword());
        QCOMPARE(model->code(), QString());
        QVERIFY(model->agreed());
        model->showAuth(Screen::login);
        QVERIFY(!model->hasPassword());
        QCOMPARE(model->email(), email);
    }
};

OSTREL_TEST(AccountModelTest)
#include "AccountModelTest.moc"
