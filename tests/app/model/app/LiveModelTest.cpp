#include "model/live/LiveModel.h"
#include "live/NotesLiveServices.h"
#include "live/TopicsCache.h"
#include "store/LocalStore.h"
#include "support/FakeLiveServer.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using Reply = FakeServer::Reply;

namespace {

constexpr int blockBytes = 3200; // 100 ms of 16 kHz mono

LiveTimings fast()
{
    LiveTimings t;
    t.quickRetryMs = 30;
    t.retryMs = 60;
    t.slowRetryMs = 90;
    t.endWatchdogMs = 2000;
    t.idleCloseMs = 300;
    t.connectTimeoutMs = 5000;
    return t;
}

// About `chars` characters of words, so that a line alone can make a paragraph.
QString words(const QString &word, int chars)
{
    QString out;
    while (out.size() < chars)
        out += word + u' ';
    return out.trimmed();
}

} // namespace

// Live text of a recording through the real transcriber and translator: the socket
// against the fake live server, summaries, refinements and translations against the
// fake HTTP server.
class LiveModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<FakeLiveServer> live;
    std::unique_ptr<FakeServer> http;
    std::shared_ptr<TestTokens> tokens;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<LiveTranscriber> transcriber;
    std::shared_ptr<LiveTranslator> translator;
    std::unique_ptr<LiveModel> model;
    std::unique_ptr<QAbstractItemModelTester> paragraphsTester;
    bool refineAllowed = true;
    QList<std::optional<QString>> choices;
    QList<TopicSummary> shown;
    std::optional<QString> selection;

    void makeModel()
    {
        auto socketApi = std::make_shared<const NotesAPI>([url = live->baseUrl()] { return url; }, tokens);
        auto httpApi = std::make_shared<const NotesAPI>([url = http->baseURL()] { return url; }, tokens);
        auto paragraphs = std::make_shared<NotesParagraphService>(httpApi);
        transcriber = std::make_shared<LiveTranscriber>(std::make_shared<NotesLiveSocket>(socketApi), fast());
        translator = std::make_shared<LiveTranslator>(paragraphs);
        LiveModel::Hooks hooks;
        hooks.refineAllowed = [this] { return refineAllowed; };
        hooks.lastKind = [] { return u"meeting"_qs; };
        hooks.selection = [this] { return selection; };
        hooks.showTopics = [this](const TopicSummary &topics) { shown.append(topics); };
        hooks.saveTranslationChoice = [this](const std::optional<QString> &code) { choices.append(code); };
        model = std::make_unique<LiveModel>(transcriber, translator, paragraphs, store, hooks);
        paragraphsTester = std::make_unique<QAbstractItemModelTester>(
            model->paragraphs(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void pushSeconds(int seconds)
    {
        for (int i = 0; i < seconds * 10; ++i)
            transcriber->push(QByteArray(blockBytes, char(i % 100)));
    }

    // Three lines 3.5 s apart: the first two close into paragraphs at once, the
    // third when the stream ends.
    void speak()
    {
        live->transcript(0, u"a"_qs, words(u"alpha"_qs, 90), 0, 3000, true);
        live->transcript(0, u"b"_qs, words(u"bravo"_qs, 90), 6500, 9000, true);
        live->transcript(0, u"c"_qs, words(u"charlie"_qs, 90), 12500, 13500, true);
    }

    int posts(const QString &path) const { return http->count("POST", path); }

    QStringList texts() const
    {
        QStringList out;
        for (const LiveParagraph &p : model->ui().paragraphs)
            out.append(p.text);
        return out;
    }

    QString describe() const
    {
        QStringList out;
        for (const LiveParagraph &p : model->ui().paragraphs)
            out.append(u"%1:%2"_qs.arg(p.id).arg(int(p.refine)));
        for (const LiveSection &s : model->ui().sections)
            out.append(u"%1:%2"_qs.arg(s.id).arg(int(s.summaryState)));
        return out.join(u' ') + u" status %1"_qs.arg(int(model->status()));
    }

    bool allSettled() const
    {
        const LiveUi &ui = model->ui();
        if (ui.sections.isEmpty())
            return false;
        for (const LiveParagraph &p : ui.paragraphs) {
            if (!isSettled(p.refine))
                return false;
        }
        for (const LiveSection &s : ui.sections) {
            if (s.summaryState == SummaryState::none || s.summaryState == SummaryState::generating)
                return false;
        }
        return true;
    }

private Q_SLOTS:
    void init()
    {
        Lang::setCurrent(UILang::en);
        dir = std::make_unique<QTemporaryDir>();
        live = std::make_unique<FakeLiveServer>();
        http = std::make_unique<FakeServer>();
        tokens = std::make_shared<TestTokens>();
        store = std::make_shared<LocalStore>(dir->filePath(u"recordings"_qs));
        live->setAcceptedToken(u"tok-1"_qs);
        std::shared_ptr<std::atomic<int>> refined = std::make_shared<std::atomic<int>>(0);
        http->on("POST", u"/v1/live/paragraphs/transcribe"_qs, [refined](const FakeServer::Request &) {
            // As long as the live text, so that the section still qualifies for a summary.
            return Reply::json({{u"text"_qs, u"refined %1 "_qs.arg(++*refined) + words(u"delta"_qs, 80)}});
        });
        http->on("POST", u"/v1/live/paragraphs/summary"_qs, [](const FakeServer::Request &) {
            return Reply::json({{u"title"_qs, u"Topic"_qs}, {u"bullets"_qs, QJsonArray{u"point"_qs}}});
        });
        http->on("POST", u"/v1/live/paragraphs/translate"_qs, [](const FakeServer::Request &request) {
            return Reply::json({{u"text"_qs, u"EN: "_qs + request.json().value(u"text"_qs).toString()}});
        });
        refineAllowed = true;
        choices.clear();
        shown.clear();
        selection.reset();
        makeModel();
    }

    void cleanup()
    {
        paragraphsTester.reset();
        model.reset();
        translator.reset();
        transcriber.reset();
        store.reset();
        http.reset();
        live.reset();
        dir.reset();
        Lang::setCurrent(UILang::ko);
    }

    // A whole recording: paragraphs reach the list, each finished paragraph is
    // refined once, translations are fed while recording, and the section is
    // summarised once after the end, its summary saved with the recording's topics.
    void recordingWithLiveText()
    {
        model->beginRecording(u"lecture"_qs, true, u"en"_qs);
        QCOMPARE(model->status(), LiveModel::Status::off); // published when the change arrives
        pushSeconds(15); // the socket opens with the first audio
        QTRY_COMPARE(live->count(), 1);
        QCOMPARE(live->at(0).language, u"ko-KR"_qs);
        QTRY_COMPARE(model->status(), LiveModel::Status::on);
        speak();

        QTRY_COMPARE(model->paragraphs()->rowCount(), 2);
        QTRY_VERIFY(texts().filter(u"refined "_qs).size() == 2);
        QCOMPARE(model->paragraphs()->data(model->paragraphs()->index(0), LiveParagraphList::IdRole).toString(),
                 u"p-a"_qs);
        QCOMPARE(model->openText(), words(u"charlie"_qs, 90));
        QTRY_VERIFY(model->paragraphs()
                        ->data(model->paragraphs()->index(1), LiveParagraphList::TranslationRole)
                        .toString()
                        .startsWith(u"EN: refined "_qs));
        QVERIFY(model->translationOn());
        QCOMPARE(model->translationTarget(), u"en"_qs);
        QCOMPARE(posts(u"/v1/live/paragraphs/summary"_qs), 0); // nothing settles into a section before two minutes

        store->create(LocalRecording(u"0c4a7f57-2b1e-4c43-9a43-1a2b3c4d5e6f"_qs, u"lecture"_qs, std::nullopt,
                                     u"both"_qs, u"2024-03-05T07:08:09Z"_qs));
        store->update(u"0c4a7f57-2b1e-4c43-9a43-1a2b3c4d5e6f"_qs,
                      [](LocalRecording &r) { r.serverId = u"srv-1"_qs; });
        selection = u"srv-1"_qs;
        model->endRecording(u"0c4a7f57-2b1e-4c43-9a43-1a2b3c4d5e6f"_qs);
        QTRY_VERIFY2(allSettled(), qPrintable(describe()));
        QCOMPARE(model->paragraphs()->rowCount(), 3);
        QCOMPARE(texts().filter(u"refined "_qs).size(), 3);
        QCOMPARE(model->ui().sections.size(), 1);
        QCOMPARE(model->sections()->rowCount(), 1);
        QCOMPARE(model->ui().sections[0].summaryState, SummaryState::done);
        QCOMPARE(model->sections()->data(model->sections()->index(0), LiveSectionList::TitleRole), QVariant(u"Topic"_qs));
        QCOMPARE(posts(u"/v1/live/paragraphs/transcribe"_qs), 3); // once each
        QCOMPARE(posts(u"/v1/live/paragraphs/summary"_qs), 1);
        QVERIFY(!model->summarizing());

        // The late summary is kept with the recording, under its server id, and
        // shown because that note is open.
        const std::optional<TopicSummary> saved = TopicsCache::load(store->root(), u"srv-1"_qs);
        QVERIFY(saved);
        QCOMPARE(saved->topics.size(), 1);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0], *saved);
    }

    // Without refinement every finished paragraph is skipped, and sections still
    // settle and are summarised.
    void refinementOff()
    {
        refineAllowed = false;
        model->beginRecording(u"lecture"_qs, true, std::nullopt);
        pushSeconds(15); // the socket opens with the first audio
        QTRY_COMPARE(live->count(), 1);
        speak();
        model->endRecording(u"0c4a7f57-2b1e-4c43-9a43-1a2b3c4d5e6f"_qs);
        QTRY_VERIFY(allSettled());
        for (const LiveParagraph &p : model->ui().paragraphs)
            QCOMPARE(p.refine, RefineState::skipped);
        QCOMPARE(posts(u"/v1/live/paragraphs/transcribe"_qs), 0);
        QCOMPARE(posts(u"/v1/live/paragraphs/summary"_qs), 1);
        QCOMPARE(posts(u"/v1/live/paragraphs/translate"_qs), 0);
        // Saved under the client id: no such record has a server id.
        QVERIFY(TopicsCache::load(store->root(), u"0c4a7f57-2b1e-4c43-9a43-1a2b3c4d5e6f"_qs));
        QVERIFY(shown.isEmpty());
    }

    void summaryThreshold_data()
    {
        QTest::addColumn<int>("chars");
        QTest::addColumn<int>("summaries");
        QTest::newRow("59 characters") << 59 << 0;
        QTest::newRow("60 characters") << 60 << 1;
    }

    // A settled section is summarised only from 60 user-perceived characters on
    // (Hangul syllables count one each).
    void summaryThreshold()
    {
        QFETCH(int, chars);
        QFETCH(int, summaries);
        refineAllowed = false;
        model->beginRecording(u"lecture"_qs, true, std::nullopt);
        pushSeconds(5);
        QTRY_COMPARE(live->count(), 1);
        live->transcript(0, u"a"_qs, QString(chars, QChar(0xD55C)), 0, 3000, true);
        QTRY_COMPARE(model->openText().size(), chars);
        model->endRecording(u"0c4a7f57-2b1e-4c43-9a43-1a2b3c4d5e6f"_qs);
        // The claim is decided when the settled section is published.
        QTRY_VERIFY(model->sections()->rowCount() == 1 && !model->ui().paragraphs.isEmpty()
                    && model->ui().paragraphs[0].refine == RefineState::skipped);
        QTRY_COMPARE(int(model->ui().sections[0].summaryState == SummaryState::done), summaries);
        QCOMPARE(posts(u"/v1/live/paragraphs/summary"_qs), summaries);
        QVERIFY(!model->summarizing());
    }

    // A failed refinement or summary is final and silent.
    void failuresAreFinal()
    {
        http->reply("POST", u"/v1/live/paragraphs/transcribe"_qs, Reply::error(500, u"boom"_qs));
        http->reply("POST", u"/v1/live/paragraphs/summary"_qs, Reply::error(500, u"boom"_qs));
        QSignalSpy notices(model.get(), &LiveModel::noticeRequested);
        model->beginRecording(u"meeting"_qs, true, std::nullopt);
        pushSeconds(15); // the socket opens with the first audio
        QTRY_COMPARE(live->count(), 1);
        speak();
        model->endRecording(u"0c4a7f57-2b1e-4c43-9a43-1a2b3c4d5e6f"_qs);
        QTRY_VERIFY(allSettled());
        for (const LiveParagraph &p : model->ui().paragraphs)
            QCOMPARE(p.refine, RefineState::failed);
        QCOMPARE(model->ui().sections[0].summaryState, SummaryState::failed);
        QCOMPARE(posts(u"/v1/live/paragraphs/transcribe"_qs), 3);
        QCOMPARE(posts(u"/v1/live/paragraphs/summary"_qs), 1);
        QCOMPARE(http->requests("POST", u"/v1/live/paragraphs/summary"_qs)[0].json().value(u"kind"_qs).toString(),
                 u"meeting"_qs);
        QCOMPARE(notices.size(), 0);
    }

    void translationStops_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("notice");
        QTest::newRow("no consent")
            << 403 << u"consent_required"_qs
            << u"Translation stopped because there's no recording consent. Recording and live text continue."_qs;
        QTest::newRow("signed out") << 401 << u"unauthorized"_qs
                                    << u"Translation stopped because you were signed out. Recording and live "
                                       u"text continue."_qs;
    }

    // Translation stopped by the server: the notice says why, live text goes on.
    void translationStops()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, notice);
        http->reply("POST", u"/v1/live/paragraphs/translate"_qs, Reply::error(status, code));
        QSignalSpy notices(model.get(), &LiveModel::noticeRequested);
        model->beginRecording(u"lecture"_qs, true, u"ja"_qs);
        pushSeconds(10); // the socket opens with the first audio
        QTRY_COMPARE(live->count(), 1);
        live->transcript(0, u"a"_qs, words(u"alpha"_qs, 90), 0, 3000, true);
        live->transcript(0, u"b"_qs, words(u"bravo"_qs, 90), 6500, 9000, true);
        QTRY_COMPARE(notices.size(), 1);
        QCOMPARE(notices[0][0].toString(), notice);
        QTRY_VERIFY(model->translationStopped());
        QVERIFY(!model->translationOn());
        QCOMPARE(model->status(), LiveModel::Status::on);
        QCOMPARE(model->paragraphs()->rowCount(), 1);
    }

    // The translation menu stores the choice; the translator's target changes only
    // while a recording with live text runs.
    void chooseTranslation()
    {
        model->chooseTranslation(u"ja"_qs);
        QCOMPARE(choices, (QList<std::optional<QString>>{u"ja"_qs}));
        QCOMPARE(translator->state().target, std::nullopt);

        model->beginRecording(u"lecture"_qs, true, u"en"_qs);
        QCOMPARE(translator->state().target, std::optional(u"en"_qs));
        model->chooseTranslation(QString());
        QCOMPARE(choices.last(), std::nullopt);
        QCOMPARE(translator->state().target, std::nullopt);

        model->beginRecording(u"lecture"_qs, false, u"en"_qs); // no live text: no target, no socket
        QCOMPARE(translator->state().target, std::nullopt);
        model->chooseTranslation(u"en"_qs);
        QCOMPARE(translator->state().target, std::nullopt);
    }

    // A new recording starts from an empty list.
    void beginClearsPublishedText()
    {
        model->beginRecording(u"lecture"_qs, true, std::nullopt);
        pushSeconds(10); // the socket opens with the first audio
        QTRY_COMPARE(live->count(), 1);
        live->transcript(0, u"a"_qs, words(u"alpha"_qs, 90), 0, 3000, true);
        live->transcript(0, u"b"_qs, words(u"bravo"_qs, 90), 6500, 9000, true);
        QTRY_COMPARE(model->paragraphs()->rowCount(), 1);
        model->beginRecording(u"lecture"_qs, true, std::nullopt);
        QCOMPARE(model->paragraphs()->rowCount(), 0);
        QCOMPARE(model->openText(), QString());
        QCOMPARE(model->lastLiveClientId(), std::nullopt);
    }
};

OSTREL_TEST(LiveModelTest)
#include "LiveModelTest.moc"
