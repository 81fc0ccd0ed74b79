/*
 * Covers two static rules of AudioPlayer from data tables, then follows play() through the link
 * request to the error, recording id and media source it publishes. The player learns the current
 * recording from a callback that reads m_selection, so a test switches recordings by assigning
 * that field. Requests are answered asynchronously, which is why outcomes are polled with the QTRY
 * macros. Server and player are new for each test function and data row, and the request counts
 * rely on that.
 */
#include "model/player/AudioPlayer.h"

#include "server/NotesAPI.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QMediaPlayer>
#include <QSemaphore>
#include <QTest>

using Reply = FakeServer::Reply;

namespace {

// Every segment lasts one second, whatever the distance to the next start.
Segment seg(qint64 idx, qint64 startMs)
{
    return Segment(idx, std::nullopt, startMs, startMs + 1000, u"s"_qs);
}

} // namespace

// The player's rules and its loading against the fake server, without playing
// anything: which addresses it streams, which line a time shows, and what it
// publishes when the link fails or arrives too late.
class AudioPlayerRulesTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeServer> m_server;
    // The player's callback reads this when it is called, so a change here reaches a player that
    // already exists.
    std::optional<QString> m_selection;
    std::unique_ptr<AudioPlayer> m_player;

    void makePlayer()
    {
        // Copied into the lambda below, so the API doesn't reach through m_server for its address.
        const QString base = m_server->baseURL();
        auto api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        m_player = std::make_unique<AudioPlayer>(api, [this] { return m_selection; });
    }

private Q_SLOTS:
    // The error texts expected in linkOutcome_data() are English.
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void init()
    {
        m_server = std::make_unique<FakeServer>();
        m_selection = u"r1"_qs;
        makePlayer();
    }

    void cleanup()
    {
        // The player goes first, so it never outlives the server it talks to.
        m_player.reset();
        m_server.reset();
    }

    void playableAddress_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("playable");
        // The rule behind the table: https may go to any host, plain http only to the machine
        // itself, and other schemes are refused.
        QTest::newRow("https") << u"https://cdn.example.com/a.aac?sig=x"_qs << true;
        QTest::newRow("HTTPS upper case") << u"HTTPS://cdn.example.com/a.aac"_qs << true;
        QTest::newRow("http loopback v4") << u"http://127.0.0.1:8080/a.aac"_qs << true;
        QTest::newRow("http loopback range") << u"http://127.1.2.3/a.aac"_qs << true;
        QTest::newRow("http localhost") << u"http://localhost/a.aac"_qs << true;
        QTest::newRow("http loopback v6") << u"http://[::1]:9000/a.aac"_qs << true;
        QTest::newRow("http elsewhere") << u"http://cdn.example.com/a.aac"_qs << false;
        QTest::newRow("http private net") << u"http://10.0.0.1/a.aac"_qs << false;
        // The host has to match as a whole; a prefix test on localhost would let this one through.
        QTest::newRow("http localhost lookalike") << u"http://localhost.example.com/a.aac"_qs << false;
        // What stands before the @ is user info, so the host here is example.com. A check on the
        // address text instead of the parsed host would get this wrong.
        QTest::newRow("http loopback as user info") << u"http://127.0.0.1@example.com/a.aac"_qs << false;
        QTest::newRow("file") << u"file:///etc/passwd"_qs << false;
        QTest::newRow("rtsp") << u"rtsp://cdn.example.com/a"_qs << false;
        // The third slash starts the path, which leaves the host empty.
        QTest::newRow("no host") << u"https:///a.aac"_qs << false;
    }

    void playableAddress()
    {
        QFETCH(QString, url);
        QFETCH(bool, playable);
        QCOMPARE(AudioPlayer::playableAddress(QUrl(url)), playable);
    }

    void segmentAt_data()
    {
        QTest::addColumn<QList<Segment>>("segments");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<qint64>("idx"); // -1: none
        // There are pauses between these: segment 5 ends at 6000 and segment 6 starts at 9000. The
        // idx values differ from the list positions, so returning a position instead of an idx
        // would show.
        const QList<Segment> three{seg(4, 1000), seg(5, 5000), seg(6, 9000)};
        QTest::newRow("no segments") << QList<Segment>{} << qint64(3000) << qint64(-1);
        QTest::newRow("before the first") << three << qint64(200) << qint64(4);
        QTest::newRow("at a start") << three << qint64(5000) << qint64(5);
        // Still segment 5 although it ended at 6000: a line stays current until the next one
        // starts.
        QTest::newRow("inside one") << three << qint64(8999) << qint64(5);
        QTest::newRow("after the last start") << three << qint64(600000) << qint64(6);
    }

    void segmentAt()
    {
        QFETCH(QList<Segment>, segments);
        QFETCH(qint64, ms);
        QFETCH(qint64, idx);
        // No segment is an empty optional, turned into -1 to fit the table's column.
        QCOMPARE(AudioPlayer::segmentAt(segments, ms).value_or(-1), idx);
    }

    // What the player publishes after the link request, by the server's answer.
    void linkOutcome_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");
        QTest::newRow("plain http elsewhere") << 200 << u"http://cdn.example.com/a.aac"_qs
                                              << u"Couldn't load the audio: The audio address doesn't use a secure "
                                                 "connection (https)."_qs;
        QTest::newRow("file address") << 200 << u"file://localhost/home/me/a.aac"_qs
                                      << u"Couldn't load the audio: The audio address doesn't use a secure "
                                         "connection (https)."_qs;
        // This address and the next have no host, and the player is expected to stop without an
        // error text. The file address above does name a host, localhost, and is reported.
        QTest::newRow("not an address") << 200 << u"not a url"_qs << QString();
        QTest::newRow("no host") << 200 << u"file:///home/me/a.aac"_qs << QString();
        // The server's own message follows the general prefix.
        QTest::newRow("server error") << 409 << QString() << u"Couldn't load the audio: Audio is not ready."_qs;
    }

    void linkOutcome()
    {
        QFETCH(int, status);
        QFETCH(QString, url);
        QFETCH(QString, error);
        // A refused address still arrives in a successful answer, so it is the player that has to
        // turn it down.
        if (status == 200)
            m_server->reply("GET", u"/v1/recordings/{id}/audio"_qs, Reply::json(QJsonObject{{u"url"_qs, url}}));
        else
            m_server->reply("GET", u"/v1/recordings/{id}/audio"_qs,
                            Reply::error(status, u"audio_not_ready"_qs, u"Audio is not ready."_qs));
        m_player->play(0);
        QTRY_COMPARE(m_server->count("GET", u"/v1/recordings/r1/audio"_qs), 1);
        // Rows with an empty error can pass this at once, so the next line also waits for the
        // recording id to be empty.
        QTRY_COMPARE(m_player->error(), error);
        QTRY_VERIFY(m_player->recordingId().isEmpty());
        QVERIFY(!m_player->loaded());
        QVERIFY(!m_player->playing());
        QCOMPARE(m_player->mediaPlayer()->source(), QUrl());
        QCOMPARE(m_server->requests().size(), 1); // nothing fetched from the refused address

        // A toggle after a failure tries the link again, from the start.
        m_player->togglePlay();
        // The count is cumulative: one request from play() and one from the toggle.
        QTRY_COMPARE(m_server->count("GET", u"/v1/recordings/r1/audio"_qs), 2);
    }

    // The user moves to another note while the link is on its way: the late link
    // is neither loaded nor reported.
    void lateLinkIsDropped()
    {
        // Starts without permits, so the handler holds its answer back until the test releases
        // one.
        QSemaphore release;
        const QString base = m_server->baseURL();
        m_server->on("GET", u"/v1/recordings/{id}/audio"_qs, [&release](const FakeServer::Request &) {
            release.acquire();
            // An error on purpose: if the late answer were not dropped, its text would show up in
            // error().
            return Reply::error(500, u"internal"_qs, u"Failed."_qs);
        });
        m_player->play(1000);
        // The request is counted while its handler still waits, so the selection changes only once
        // the link is really on its way.
        QTRY_COMPARE(m_server->count("GET", u"/v1/recordings/r1/audio"_qs), 1);
        m_selection = u"r2"_qs;
        release.release();
        QTRY_VERIFY(m_player->recordingId().isEmpty());
        QCOMPARE(m_player->error(), QString());
        QVERIFY(!m_player->loaded());
        QCOMPARE(m_player->mediaPlayer()->source(), QUrl());
    }

    // Both ways to start playback need a selected recording; without one no link may be requested.
    void noSelectionDoesNothing()
    {
        m_selection.reset();
        m_player->play(0);
        m_player->togglePlay();
        QVERIFY(m_player->recordingId().isEmpty());
        QCOMPARE(m_server->requests().size(), 0);
    }
};

OSTREL_TEST(AudioPlayerRulesTest)
#include "AudioPlayerRulesTest.moc"
