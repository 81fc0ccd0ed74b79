/*
 * Checks when a consent remembered in the settings under an email is posted to the server, and
 * when its key is removed. Each data row prepares the stored email, the profile reply and the
 * first post's outcome, then signs in before the model exists, so start-up runs the first full
 * refresh. The test counts posts and looks at the key after that refresh, then runs a second one
 * to see whether the post is repeated, retried or still withheld.
 */
#include "support/app/ModelRig.h"

#include "server/AuthConfig.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonDocument>
#include <QTest>

#include <QCoro/QCoroTask>

using Reply = FakeServer::Reply;

namespace {

const QString email = u"kim@example.com"_qs;
const QString consentPath = u"/v1/me/consent"_qs;

} // namespace

// The processing consent agreed to at sign-up is sent by the full refresh once
// that account is signed in, and only once.
class SignupConsentTest : public QObject
{
    Q_OBJECT

    // A model whose start-up finds `email` signed in against the Cognito fake.
    static AppModel &signedIn(ModelRig &rig)
    {
        const AuthConfig config{u"cognito"_qs, u"ap-northeast-2"_qs, u"pool"_qs, u"client1"_qs};
        rig.server.http().reply("GET", u"/v1/auth/config"_qs,
                                Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
        rig.server.http().onCognito(u"InitiateAuth"_qs,
                                    [](const auto &) { return Reply::cognitoTokens(u"acc"_qs, u"ref"_qs, u"id"_qs); });
        CompositionRoot::Options options = rig.options();
        options.cognitoEndpoint = rig.server.http().url(u"/"_qs);
        // Sign-in goes through the built services before they are moved into the model, so the
        // model meets an existing session at start-up.
        ModelServices services = CompositionRoot::build(options);
        (void)services.auth->loadConfig();
        const Result<void, AuthError> in = services.auth->signIn(email, u"secret-pass-1"_qs);
        if (!in.ok())
            qFatal("sign-in against the fake failed");
        rig.model = std::make_unique<AppModel>(std::move(services));
        return *rig.model;
    }

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void sentOnceForTheSignedUpAccount_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("canUpload");
        QTest::addColumn<bool>("firstPostFails");
        QTest::addColumn<int>("postsAfterFirst");
        QTest::addColumn<bool>("keptAfterFirst");
        QTest::addColumn<int>("postsAfterSecond");

        // The expected values come in pairs, after the start-up refresh and after a second one;
        // post counts are cumulative, so 1 and 1 means the second refresh sent nothing.
        QTest::newRow("owed: sent, key removed") << email << false << false << 1 << false << 1;
        QTest::newRow("profile already consented: key removed, nothing sent") << email << true << false << 0 << false << 0;
        QTest::newRow("another account's: left alone") << u"lee@example.com"_qs << false << false << 0 << true << 0;
        QTest::newRow("post fails: key kept, the next refresh sends it")
            << email << false << true << 1 << true << 2;
    }

    void sentOnceForTheSignedUpAccount()
    {
        QFETCH(QString, stored);
        QFETCH(bool, canUpload);
        QFETCH(bool, firstPostFails);
        QFETCH(int, postsAfterFirst);
        QFETCH(bool, keptAfterFirst);
        QFETCH(int, postsAfterSecond);

        ModelRig rig;
        // This reply stands for the whole test, so in the first row the profile still reads as not
        // consented on the second refresh; the removed key is what prevents another post.
        rig.server.http().reply("GET", u"/v1/me"_qs, Reply::json(ModelRig::profile(canUpload)));
        // The queued error answers the first post, and the standing reply set below answers the
        // one after it.
        if (firstPostFails)
            rig.server.http().enqueue("POST", consentPath, Reply::error(500, u"boom"_qs, u"Down."_qs));
        rig.server.http().reply("POST", consentPath, Reply::json(ModelRig::profile(true)));
        // Must be stored before the model is built, since the start-up refresh already acts on it.
        rig.settings()->setValue(u"signupConsentEmail"_qs, stored);

        AppModel &model = signedIn(rig);
        // Collects each error as it appears, because a later successful sync can clear the
        // window's error before the test looks.
        QStringList errors;
        connect(model.window(), &WindowState::serverErrorChanged,
                [&] { errors.append(model.window()->serverError()); });
        // A failed post leaves no profile, until the sync after it finds the
        // server answering again and fetches it.
        QTRY_VERIFY_WITH_TIMEOUT(model.me(), 15000);
        QCOMPARE(model.account(), AuthState::signedIn(email));
        QCOMPARE(rig.server.http().count("POST", consentPath), postsAfterFirst);
        QCOMPARE(rig.settings()->contains(u"signupConsentEmail"_qs), keptAfterFirst);
        QCOMPARE(errors.contains(u"Down."_qs), firstPostFails);
        // The owed row expects true, taken from the reply to its post: false || (1 > 0 && true).
        // With a failed post it is false || (1 > 0 && false), so the fetched profile's false
        // remains, as it does for another account's consent.
        QCOMPARE(model.me()->canUpload, std::optional<bool>(canUpload || (postsAfterFirst > 0 && !firstPostFails)));
        if (postsAfterFirst > 0) {
            QCOMPARE(rig.server.http().requests("POST", consentPath).first().json(),
                     (QJsonObject{{u"processing"_qs, true}, {u"overseas"_qs, true}}));
        }

        QCoro::waitFor(model.refreshAll());
        QCOMPARE(rig.server.http().count("POST", consentPath), postsAfterSecond);
        // After two refreshes the key survives just where it belongs to another account; in the
        // failing row the second post succeeded and removed it.
        QCOMPARE(rig.settings()->contains(u"signupConsentEmail"_qs), stored != email);
        QVERIFY(model.me());
        QCOMPARE(model.window()->serverError(), QString());
    }
};

OSTREL_TEST(SignupConsentTest)
#include "SignupConsentTest.moc"
