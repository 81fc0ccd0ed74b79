/*
 * Drives an AppModel against a fake server to check that recording and importing wait for the
 * account's consent, and that an audio file ends up as an uploaded recording. Each test builds its
 * own ModelRig, sets any special server replies before rig.ready() brings the model up, then runs
 * the model's coroutines to their end with QCoro::waitFor. A start or import without consent is
 * parked as a ConsentRequest, which agreeTask() or recordWithoutConsent() then settles. The
 * outcome is read from the window, the session, the local store and the requests the server
 * counted.
 */
#include "support/app/ModelRig.h"

#include "support/TestRegistry.h"
#include "support/audio/PulseTestEnv.h"
#include "text/Lang.h"

#include <QDir>
#include <QTest>

#include <QCoro/QCoroTask>

// The consent gate in front of recording and import, and the import of a file.
class ConsentImportTest : public QObject
{
    Q_OBJECT

    // A model whose account has not consented to processing yet.
    static void withoutConsent(ModelRig &rig)
    {
        // Call this before rig.ready(), so that the model finds the profile without consent when
        // it starts. The profile with consent comes only as the answer to the POST.
        rig.server.http().reply("GET", u"/v1/me"_qs, FakeServer::Reply::json(ModelRig::profile(false)));
        rig.server.http().reply("POST", u"/v1/me/consent"_qs, FakeServer::Reply::json(ModelRig::profile(true)));
    }

private Q_SLOTS:
    // Notices are compared with their English wording, so the language has to be fixed before the
    // first test.
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void noConsentParksTheStartAndAgreeResumesIt()
    {
        ModelRig rig;
        withoutConsent(rig);
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"meeting"_qs, CaptureSource::mic, false, false, true));
        QVERIFY(!model.session()->active());
        QVERIFY(model.window()->consentAsked());
        // The parked request carries what the start needs to be repeated: the kind, the source and
        // the one flag passed as true.
        QCOMPARE(model.consent(), std::optional<ConsentRequest>(ConsentRequest{
                                      ConsentRequest::Then::record, u"meeting"_qs, CaptureSource::mic, true, {}}));
        QVERIFY(model.services().store->all().isEmpty());
        // Settings without a stored kind begin with lecture, so meeting shows that a parked start
        // already saves the choice.
        QCOMPARE(model.settings()->lastKind(), u"meeting"_qs);

        // The session is checked below without polling: when this task returns, the consent has
        // been posted and the parked start carried out.
        QCoro::waitFor(model.agreeTask());
        QVERIFY(!model.window()->consentAsked());
        QCOMPARE(rig.server.http().count("POST", u"/v1/me/consent"_qs), 1);
        QCOMPARE(rig.server.http().requests("POST", u"/v1/me/consent"_qs).first().json(),
                 QJsonObject({{u"processing"_qs, true}, {u"overseas"_qs, true}}));
        QVERIFY(model.session()->active());
        QCOMPARE(model.session()->source(), u"mic"_qs);
        QCOMPARE(model.session()->kind(), u"meeting"_qs);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
    }

    void recordWithoutConsentRecordsLocally()
    {
        ModelRig rig;
        withoutConsent(rig);
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, std::nullopt, false, false, false));
        QVERIFY(model.window()->consentAsked());
        model.recordWithoutConsent();
        QVERIFY(!model.window()->consentAsked());
        // Unlike agreeTask(), this call gives nothing to wait on, so the start is polled for.
        QTRY_VERIFY(model.session()->active());
        QVERIFY(!model.session()->liveOn());
        const QString clientId = model.session()->clientId();
        // Stopping before a chunk has closed could leave the record without audio, and the check
        // on chunks below needs at least one.
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 10000);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        const std::optional<LocalRecording> local = model.services().store->get(clientId);
        QVERIFY(local && local->endedAt && !local->chunks.isEmpty());
        QCOMPARE(rig.server.http().count("POST", u"/v1/me/consent"_qs), 0);
    }

    void followModeWithoutConsentOnlyTellsTheUser()
    {
        ModelRig rig;
        withoutConsent(rig);
        AppModel &model = rig.ready();
        model.settings()->setFollowTiro(true);
        // The setting and the capturing process must both be in place before watchTiro() runs,
        // since this test makes just one pass.
        rig.procs->append({u"io.plato.tiro.app"_qs, {}, 42, true});
        QCoro::waitFor(model.watchTiro());
        QCOMPARE(model.window()->tiro(), u"capturing"_qs);
        QTRY_VERIFY(!model.window()->notice().isEmpty());
        QVERIFY(model.window()->notice().startsWith(u"Tiro started recording, but there's no recording consent"_qs));
        QVERIFY(!model.window()->consentAsked());
        QVERIFY(!model.session()->active());
        QVERIFY(model.services().store->all().isEmpty());
    }

    void agreeFailureDropsTheAction()
    {
        ModelRig rig;
        withoutConsent(rig);
        // Set after withoutConsent(), whose successful POST reply it replaces.
        rig.server.http().reply("POST", u"/v1/me/consent"_qs, FakeServer::Reply::error(500, u"boom"_qs, u"Down."_qs));
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, std::nullopt, false, false, false));
        QCoro::waitFor(model.agreeTask());
        QVERIFY(!model.window()->consentAsked());
        // The notice quotes the server's message, "Down.", and not its error code, "boom".
        QCOMPARE(model.window()->notice(), u"Couldn't save consent: Down."_qs);
        QVERIFY(!model.session()->active());
    }

    // An imported file becomes a finished recording, is uploaded and selected.
    void importUploadsAndSelects()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        const QString file = PulseTestEnv::writeTone(rig.dir.path(), u"Weekly sync.wav"_qs, 44100, 3, 0.3, 0.3);
        QCoro::waitFor(model.importFileTask(file, u"meeting"_qs));
        QVERIFY(!model.window()->importing());
        QVERIFY(!model.window()->selection().isEmpty());
        const QList<FakeNotesServer::Recording> held = rig.server.recordings();
        QCOMPARE(held.size(), 1);
        QCOMPARE(held.first().completions, 1);
        // The selection is the server's id for the note; the local record is looked up by its
        // client id instead.
        QCOMPARE(model.window()->selection(), held.first().id);
        const std::optional<LocalRecording> local = model.services().store->get(held.first().clientId);
        QVERIFY(local && local->uploaded);
        // The title is the file name without its extension: "Weekly sync.wav" gives "Weekly sync".
        QCOMPARE(local->title, std::optional<QString>(u"Weekly sync"_qs));
        QCOMPARE(local->source, u"file"_qs);
        QCOMPARE(local->kind, u"meeting"_qs);
    }

    void importOfUnreadableFileLeavesNothing()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        const QString file = rig.dir.filePath(u"notes.txt"_qs);
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not audio at all");
        text.close();
        QCoro::waitFor(model.importFileTask(file, u"lecture"_qs));
        QVERIFY(!model.window()->importing());
        QVERIFY(model.window()->notice().startsWith(u"Couldn't read the audio file: "_qs));
        QVERIFY(model.services().store->all().isEmpty());
        // An empty list of records is not enough: a folder left behind by the failed import would
        // show up here.
        QCOMPARE(QDir(rig.storeRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void importWithoutConsentParksIt()
    {
        ModelRig rig;
        withoutConsent(rig);
        AppModel &model = rig.ready();
        const QString file = PulseTestEnv::writeTone(rig.dir.path(), u"a.wav"_qs, 16000, 1, 0.3, 0.3);
        QCoro::waitFor(model.importFileTask(file, u"lecture"_qs));
        QVERIFY(model.window()->consentAsked());
        QCOMPARE(model.consent()->then, ConsentRequest::Then::importFile);
        QVERIFY(model.services().store->all().isEmpty());
        // The parked action is an import, so declining consent must not turn it into a recording.
        model.recordWithoutConsent(); // closes the sheet only
        QVERIFY(!model.window()->consentAsked());
        QVERIFY(!model.session()->active());
        QVERIFY(model.services().store->all().isEmpty());
    }
};

OSTREL_TEST(ConsentImportTest)
#include "ConsentImportTest.moc"
