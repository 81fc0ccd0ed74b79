/*
 * Runs a recording through the model against two fakes, an HTTP server and a live-text socket
 * server, and checks what passes between them. The rig comes first: it registers the HTTP replies,
 * builds the services, points the transcriber at the fake socket and only then creates the model.
 * Each test starts a recording, waits for the asynchronous effects, and stops it again before the
 * rig goes out of scope. One test runs with live text; the other turns it off through the last
 * argument of startRecording().
 */
#include "support/app/ModelRig.h"

#include "support/FakeLiveServer.h"
#include "support/LiveSocketTo.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

#include <QCoro/QCoroTask>

// The recording session drives live text: the capture's PCM goes to the live
// socket, its text reaches the published live state, and the end of the
// recording ends the socket and the translation.
class LiveWiringTest : public QObject
{
    Q_OBJECT

    struct Rig : ModelRig
    {
        FakeLiveServer live;

        AppModel &ready()
        {
            // The replies have to be registered before the model is created, because the wait
            // below ends early only once me() holds this profile.
            server.http().reply("GET", u"/v1/me"_qs,
                                FakeServer::Reply::json({{u"id"_qs, u"u1"_qs},
                                                         {u"can_upload"_qs, true},
                                                         {u"live"_qs, true}}));
            // The answer is derived from the request, so a paragraph "abc" comes back as "EN:
            // abc".
            server.http().on("POST", u"/v1/live/paragraphs/translate"_qs, [](const FakeServer::Request &r) {
                return FakeServer::Reply::json({{u"text"_qs, u"EN: "_qs + r.json().value(u"text"_qs).toString()}});
            });
            ModelServices services = CompositionRoot::build(options());
            // Chunks of 1000 ms let a short recording close its first chunk well inside the 10 s
            // waits. Both overrides must be made before the services are moved into the model.
            services.chunkMillis = 1000;
            services.transcriber = std::make_shared<LiveTranscriber>(std::make_shared<LiveSocketTo>(live.baseUrl()));
            model = std::make_unique<AppModel>(std::move(services));
            (void)QTest::qWaitFor([this] { return model->me().has_value(); }, 10000);
            return *model;
        }
    };

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void recordingFeedsLiveText()
    {
        Rig rig;
        AppModel &model = rig.ready();
        model.settings()->setTranslateOn(true);
        model.settings()->setTranslateLang(u"ja"_qs);
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        QVERIFY(model.session()->liveOn());
        QTRY_COMPARE(model.live()->translationTarget(), u"ja"_qs);

        QTRY_COMPARE_WITH_TIMEOUT(rig.live.count(), 1, 10000);
        QCOMPARE(rig.live.at(0).language, u"ko-KR"_qs);
        // 16000 samples of two bytes each make 32000 bytes.
        QTRY_VERIFY_WITH_TIMEOUT(rig.live.at(0).pcm.size() >= 16000 * 2, 10000); // a second of the mic
        QTRY_COMPARE(model.live()->status(), LiveModel::Status::on);
        // The last argument tells an unfinished line from a finished one. Both calls use the id
        // l1: the first text shows up as partial(), the second, now final, in openText().
        rig.live.transcript(0, u"l1"_qs, u"안녕하세요 오늘은"_qs, 0, 1500, false);
        QTRY_COMPARE(model.live()->partial(), u"안녕하세요 오늘은"_qs);
        rig.live.transcript(0, u"l1"_qs, u"안녕하세요 오늘은 회의를 시작합니다."_qs, 0, 2500, true);
        QTRY_VERIFY(model.live()->openText().contains(u"회의를 시작합니다."_qs));

        // Read while the session is still running; the store lookup at the end needs it after the
        // session has ended.
        const QString clientId = model.session()->clientId();
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(rig.live.at(0).gotEnd, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!model.window()->selection().isEmpty(), 15000);
        // The first-text delay is kept with the recording.
        QVERIFY(model.services().store->get(clientId)->timings.liveFirstTextMs.has_value());
    }

    // A recording without live text never opens the socket and drops its PCM.
    void offlineRecordingKeepsTheSocketShut()
    {
        Rig rig;
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, true));
        QVERIFY(!model.session()->liveOn());
        // Waiting for a closed chunk proves that audio was really captured, so the zero handshakes
        // below don't just mean that nothing had happened yet.
        QTRY_VERIFY_WITH_TIMEOUT(model.session()->closedChunks() >= 1, 10000);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        QCOMPARE(rig.live.handshakes(), 0);
        QCOMPARE(model.live()->status(), LiveModel::Status::off);
    }
};

OSTREL_TEST(LiveWiringTest)
#include "LiveWiringTest.moc"
