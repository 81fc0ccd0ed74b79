#include "model/player/AudioPlayer.h"

#include "audio/capture/AacChunkWriter.h"
#include "server/NotesAPI.h"
#include "support/FakeServer.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "support/audio/PulseTestEnv.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QTest>

using Reply = FakeServer::Reply;

namespace {

constexpr qint64 audioMs = 4000;

// A few seconds of tone as the chunk writer makes it: ADTS AAC-LC, 16 kHz mono.
QByteArray makeAac()
{
    QTemporaryDir dir;
    WriterError error;
    auto writer = AacChunkWriter::create(dir.path(), 600000, [](int, qint64, qint64) {}, &error);
    if (!writer)
        return {};
    const std::vector<float> tone = AudioFiles::sine(double(audioMs) / 1000, AacChunkWriter::sampleRate);
    if (writer->append(tone))
        return {};
    writer->finish();
    QFile file(QDir(dir.path()).filePath(AacChunkWriter::chunkFileName(0)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file as a storage service serves it: the player seeks by asking for a byte
// range ("Range: bytes=first-"), which it only does where the first answer says
// it may. For a range, cpp-httplib cuts the body and sets Content-Range itself;
// the status must say 206.
FakeServer::Handler storageFile(const QByteArray &file)
{
    return [file](const FakeServer::Request &request) {
        Reply reply = Reply::raw(request.hasHeader("Range") ? 206 : 200, file, "audio/aac");
        reply.headers.append({QByteArray("Accept-Ranges"), QByteArray("bytes")});
        return reply;
    };
}

} // namespace

// The player streaming a real AAC file from the fake server over loopback http,
// into the test PulseAudio daemon's null sink.
class AudioPlayerTest : public QObject
{
    Q_OBJECT

    QByteArray m_aac;
    std::unique_ptr<FakeServer> m_server;
    std::shared_ptr<const NotesAPI> m_api;
    std::optional<QString> m_selection;
    std::unique_ptr<AudioPlayer> m_player;

    int audioCalls() const { return m_server->count("GET", u"/v1/recordings/r1/audio"_qs); }

private Q_SLOTS:
    void initTestCase()
    {
        Lang::setCurrent(UILang::en);
        m_aac = makeAac();
        QVERIFY(m_aac.size() > 10000);
    }

    void init()
    {
        OSTREL_REQUIRE_PULSE();
        m_server = std::make_unique<FakeServer>();
        const QString base = m_server->baseURL();
        m_server->reply("GET", u"/v1/recordings/{id}/audio"_qs,
                        Reply::json(QJsonObject{{u"url"_qs, base + u"/files/tone.aac?sig=a%2Bb"_qs}}));
        m_server->on("GET", u"/files/tone.aac"_qs, storageFile(m_aac));
        m_api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        m_selection = u"r1"_qs;
        m_player = std::make_unique<AudioPlayer>(m_api, [this] { return m_selection; });
    }

    void cleanup()
    {
        m_player.reset();
        m_server.reset();
    }

    void playsSeeksPausesAndEnds()
    {
        AudioPlayer &player = *m_player;
        player.play(0);
        QTRY_VERIFY(player.loaded());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && player.positionMs() >= 600, 10000);
        QCOMPARE(player.error(), QString());

        // A seek within the loaded audio asks the server nothing.
        player.play(2000);
        QVERIFY(player.playing());
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= 2250, 10000);
        QVERIFY(player.positionMs() < audioMs);
        QCOMPARE(audioCalls(), 1);

        player.togglePlay();
        QVERIFY(!player.playing());
        QTRY_COMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::PausedState);
        const qint64 pausedAt = player.positionMs();
        QVERIFY(pausedAt >= 2250);

        // Resuming goes on from where it paused, to the end, where it stops by itself.
        player.togglePlay();
        QVERIFY(player.playing());
        QTRY_VERIFY_WITH_TIMEOUT(!player.playing(), 10000);
        QCOMPARE(player.mediaPlayer()->mediaStatus(), QMediaPlayer::EndOfMedia);
        QVERIFY2(player.positionMs() >= audioMs - 300, qPrintable(QString::number(player.positionMs())));

        // Play after the end starts again from the beginning.
        player.togglePlay();
        QVERIFY(player.playing());
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() > 0 && player.positionMs() < 1500, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(player.positionMs() >= 1000, 10000);
        QVERIFY(player.playing());
        QCOMPARE(audioCalls(), 1);
        QCOMPARE(player.findChildren<QMediaPlayer *>().size(), 1);
    }

    void twoQuickPlaysLoadOnce()
    {
        AudioPlayer &player = *m_player;
        player.play(500);
        player.play(2500);
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && player.positionMs() >= 2600, 10000);
        QCOMPARE(audioCalls(), 1);
        QCOMPARE(player.findChildren<QMediaPlayer *>().size(), 1);
    }

    // A storage that cannot serve a range breaks the stream on a seek: the player
    // says so, and the next play loads the audio afresh.
    void brokenSeekIsReported()
    {
        m_server->reply("GET", u"/files/tone.aac"_qs, Reply::raw(200, m_aac, "audio/aac"));
        AudioPlayer &player = *m_player;
        player.play(0);
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && player.positionMs() > 0, 10000);
        player.play(3000);
        QTRY_VERIFY_WITH_TIMEOUT(player.error().startsWith(u"Couldn't load the audio: "_qs), 10000);
        QTRY_VERIFY(!player.playing());
        m_server->on("GET", u"/files/tone.aac"_qs, storageFile(m_aac));
        player.play(1000);
        QCOMPARE(player.error(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && player.positionMs() >= 1250, 10000);
        QCOMPARE(audioCalls(), 2);
    }

    void stopForgetsTheAudio()
    {
        AudioPlayer &player = *m_player;
        player.play(0);
        QTRY_VERIFY_WITH_TIMEOUT(player.playing(), 10000);
        player.stop();
        QVERIFY(!player.loaded());
        QVERIFY(!player.playing());
        QCOMPARE(player.positionMs(), 0);
        QCOMPARE(player.mediaPlayer()->playbackState(), QMediaPlayer::StoppedState);
        // The next toggle loads again and plays from the start.
        player.togglePlay();
        QTRY_VERIFY_WITH_TIMEOUT(player.playing() && player.positionMs() > 0, 10000);
        QCOMPARE(audioCalls(), 2);
    }
};

OSTREL_TEST(AudioPlayerTest)
#include "AudioPlayerTest.moc"
