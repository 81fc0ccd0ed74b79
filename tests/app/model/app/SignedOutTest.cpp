/*
 * Starts the model against a fake server that announces account sign-in while no one has signed
 * in, then tries a recording and an import. The shared helper registers the server's auth
 * configuration, points the Cognito endpoint at the same fake and builds the model. Each test
 * first waits for the signed-out state, because the account is settled asynchronously after
 * construction.
 */
#include "support/app/ModelRig.h"

#include "server/AuthConfig.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonDocument>
#include <QTest>

#include <QCoro/QCoroTask>

// A server with accounts and nobody signed in: recording still works and stays
// on this computer; an import asks for sign-in instead.
class SignedOutTest : public QObject
{
    Q_OBJECT

    static AppModel &signedOut(ModelRig &rig)
    {
        const AuthConfig config{u"cognito"_qs, u"ap-northeast-2"_qs, u"pool"_qs, u"client1"_qs};
        rig.server.http().reply("GET", u"/v1/auth/config"_qs,
                                FakeServer::Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
        CompositionRoot::Options options = rig.options();
        options.cognitoEndpoint = rig.server.http().url(u"/"_qs);
        ModelServices services = CompositionRoot::build(options);
        // One-second chunks let the recording test see a closed chunk well within its ten-second
        // wait.
        services.chunkMillis = 1000;
        rig.model = std::make_unique<AppModel>(std::move(services));
        return *rig.model;
    }

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void recordingStaysLocalUntilSignIn()
    {
        ModelRig rig;
        AppModel &model = signedOut(rig);
        QTRY_COMPARE(model.account(), AuthState::signedOut());
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        QVERIFY(model.session()->active()); // no profile: the gate lets it pass
        QVERIFY(!model.session()->liveOn());
        // Taken while the session is active, to look the recording up among the pending ones after
        // it has stopped.
        const QString clientId = model.session()->clientId();
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 10000);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->notice().isEmpty(), 15000);
        QCOMPARE(model.window()->notice(), u"Recording saved on this computer. It uploads after you sign in."_qs);
        QVERIFY(model.pending()->contains(clientId));
        QVERIFY(rig.server.recordings().isEmpty());
    }

    void importAsksForSignIn()
    {
        ModelRig rig;
        AppModel &model = signedOut(rig);
        QTRY_COMPARE(model.account(), AuthState::signedOut());
        // Without this the login screen from start-up could still be showing, and the check after
        // the import would pass even if the import asked for nothing.
        model.accountModel()->dismiss(); // the sheet the start-up opened: closed by the user
        QCOMPARE(model.accountModel()->screen(), AccountModel::Screen::none);
        QCoro::waitFor(model.importFileTask(rig.dir.filePath(u"any.wav"_qs), u"lecture"_qs));
        QCOMPARE(model.accountModel()->screen(), AccountModel::Screen::login);
        // Being signed out ends the import with the login screen alone: no notice, no import left
        // running and no entry in the store.
        QVERIFY(model.window()->notice().isEmpty());
        QVERIFY(!model.window()->importing());
        QVERIFY(model.services().store->all().isEmpty());
    }
};

OSTREL_TEST(SignedOutTest)
#include "SignedOutTest.moc"
