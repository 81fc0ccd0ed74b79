/*
 * Runs importAudioFile() on files made on the spot and checks the chunks it lists against the
 * files in the target folder. Each input starts as a WAV built in memory, and ffmpeg turns it into
 * the other formats where it is installed. The remaining tests cover input with no samples, input
 * that cannot be read and a codec module that cannot be loaded. UI language and codec file name
 * are process-wide, so both are put back afterwards.
 */
#include "audio/capture/AudioImport.h"
#include "audio/capture/CodecModule.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 2.5 s of a 0.6 sine on both channels of 44.1 kHz stereo.
std::vector<float> stereoTone()
{
    const std::vector<float> mono = AudioFiles::sine(2.5, 44100, 440.0, 0.6f);
    std::vector<float> stereo(mono.size() * 2);
    // Samples are interleaved, left then right; equal channels make the level after the downmix
    // predictable.
    for (size_t i = 0; i < mono.size(); ++i)
        stereo[2 * i] = stereo[2 * i + 1] = mono[i];
    return stereo;
}

// A short write counts as failure too. The file is closed on return, so its buffer is flushed
// before an importer or ffmpeg opens it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class AudioImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Needed before every row, since the expected messages are English and cleanup leaves Korean
    // behind.
    void init() { Lang::setCurrent(UILang::en); }
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // Columns: how the file is made from the WAV (an ffmpeg argument list, or
    // none to import the WAV itself) and its name.
    void importsFormats_data()
    {
        QTest::addColumn<QStringList>("ffmpeg");
        QTest::addColumn<QString>("name");
        QTest::newRow("wav") << QStringList{} << u"tone.wav"_qs;
        QTest::newRow("mp3") << QStringList{u"-c:a"_qs, u"libmp3lame"_qs, u"-b:a"_qs, u"192k"_qs} << u"tone.mp3"_qs;
        QTest::newRow("m4a") << QStringList{u"-c:a"_qs, u"aac"_qs, u"-b:a"_qs, u"192k"_qs} << u"tone.m4a"_qs;
        // The WAV is input 0 and the test picture input 1. Mapping 1:v first makes the video
        // stream 0 of the movie, so the import has to look past it to find the sound.
        QTest::newRow("movie with a video stream")
            << QStringList{u"-f"_qs, u"lavfi"_qs, u"-i"_qs, u"testsrc=size=64x48:rate=10:duration=2.5"_qs,
                           u"-map"_qs, u"1:v"_qs, u"-map"_qs, u"0:a"_qs, u"-c:v"_qs, u"mpeg4"_qs, u"-c:a"_qs, u"aac"_qs}
            << u"clip.mkv"_qs;
    }

    void importsFormats()
    {
        QFETCH(QStringList, ffmpeg);
        QFETCH(QString, name);
        QTemporaryDir tmp;
        const QString wav = tmp.filePath(u"source.wav"_qs);
        QVERIFY(writeFile(wav, AudioFiles::wavBytes(stereoTone(), 2, 44100)));
        QString input = wav;
        if (!ffmpeg.isEmpty()) {
            const QString tool = QStandardPaths::findExecutable(u"ffmpeg"_qs);
            // Only the converted rows depend on the tool; the plain WAV row runs everywhere.
            if (tool.isEmpty())
                QSKIP("ffmpeg is not installed");
            input = tmp.filePath(name);
            QProcess p;
            // Order matters to ffmpeg: the WAV has to come first to be input 0, and the output
            // path goes last, after the options that apply to it.
            p.start(tool, QStringList{u"-v"_qs, u"error"_qs, u"-y"_qs, u"-i"_qs, wav} + ffmpeg + QStringList{input});
            QVERIFY(p.waitForFinished(30'000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        }

        const QString dir = tmp.filePath(u"rec"_qs);
        QByteArray tapped;
        const ImportResult result = importAudioFile(input, dir, 1000, [&](const QByteArray &pcm) { tapped += pcm; });
        // The message is read only when there is an error, because this argument may be evaluated
        // on success as well.
        QVERIFY2(!result.error, qPrintable(result.error ? result.error->message() : QString()));

        // A 1000 ms chunk holds 16 frames (1024 ms), so 2.5 s fill two chunks and leave about 450
        // ms for a third.
        QCOMPARE(result.chunks.size(), 3);
        qint64 total = 0;
        for (int i = 0; i < result.chunks.size(); ++i) {
            const ClosedChunk &c = result.chunks[i];
            QCOMPARE(c.seq, i);
            const QString file = QDir(dir).filePath(AacChunkWriter::chunkFileName(i));
            QCOMPARE(QFileInfo(file).size(), c.bytes);
            const AudioFiles::Decoded d = AudioFiles::decode(file);
            QCOMPARE(d.sampleRate, 16000);
            QCOMPARE(d.channels, 1);
            QVERIFY(std::abs(d.durationMs() - c.durationMs) <= 64);
            total += c.durationMs;
        }
        QCOMPARE(result.chunks[0].durationMs, qint64(1024));
        // The import may run longer than the tone but not shorter; the 250 ms leave room for
        // padding added by the encoders.
        QVERIFY2(total >= 2500 && total <= 2500 + 250, qPrintable(QString::number(total)));

        // Two equal channels average to the same level (no +3 dB from the downmix).
        const auto *s = reinterpret_cast<const qint16 *>(tapped.constData());
        int peak = 0;
        for (qsizetype i = 0; i < tapped.size() / 2; ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        // The tone's level is 0.6. A gain of 3 dB would lift it to about 0.85, well above the
        // upper bound.
        QVERIFY2(peak > 0.55 * 32767 && peak < 0.66 * 32767, qPrintable(QString::number(peak)));
    }

    void emptyFileGivesEmptyChunkZero()
    {
        QTemporaryDir tmp;
        const QString wav = tmp.filePath(u"empty.wav"_qs);
        // A complete WAV with no samples is not an error: the import succeeds and lists a single
        // chunk of no bytes and no length.
        QVERIFY(writeFile(wav, AudioFiles::wavBytes({}, 1, 16000)));
        const ImportResult result = importAudioFile(wav, tmp.filePath(u"rec"_qs), 600'000);
        QVERIFY(!result.error);
        QCOMPARE(result.chunks, (QList<ClosedChunk>{{0, 0, 0}}));
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Empty content tells the test not to write the file at all, so the path does not exist.
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("text named .mp3") << QByteArray("not audio at all, just some words\n").repeated(20);
        // The first 20 bytes end inside the header, before any sample.
        QTest::newRow("wav header only, cut") << AudioFiles::wavBytes(std::vector<float>(100), 1, 16000).left(20);
    }

    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir tmp;
        const QString path = tmp.filePath(u"song.mp3"_qs);
        if (!content.isEmpty())
            QVERIFY(writeFile(path, content));
        const ImportResult result = importAudioFile(path, tmp.filePath(u"rec"_qs), 600'000);
        QVERIFY(result.error);
        QCOMPARE(result.error->message(), u"Couldn't read the audio file."_qs);
        QVERIFY(result.chunks.isEmpty());
        Lang::setCurrent(UILang::ko);
        // Importing again after the switch gives the Korean text, so the message is not fixed to
        // the language of an earlier call.
        QCOMPARE(importAudioFile(path, tmp.filePath(u"rec"_qs), 600'000).error->message(), u"소리 파일을 읽지 못했습니다."_qs);
    }

    // Without the codec module the import stops before it makes anything.
    void withoutCodecModule()
    {
        QTemporaryDir tmp;
        const QString wav = tmp.filePath(u"tone.wav"_qs);
        QVERIFY(writeFile(wav, AudioFiles::wavBytes(std::vector<float>(16000, 0.25f), 1, 16000)));
        const QString codec = CodecModule::fileName();
        // Restores the name even if a check below returns early; otherwise every later test that
        // encodes would fail.
        const auto restore = qScopeGuard([codec] { CodecModule::setFileName(codec); });
        CodecModule::setFileName(u"libostrel-codec-gone.so"_qs);

        const ImportResult result = importAudioFile(wav, tmp.filePath(u"rec"_qs), 600'000);
        QVERIFY(result.error);
        // Only the beginning is compared, as the loader's own reason follows in the brackets.
        QVERIFY2(result.error->message().startsWith(u"Couldn't load the audio encoder that recording needs ("_qs),
                 qPrintable(result.error->message()));
        QVERIFY(result.chunks.isEmpty());
        QVERIFY(!QFileInfo::exists(tmp.filePath(u"rec"_qs)));

        // With the name back, the same import works in the same process: the failed load is not
        // remembered.
        CodecModule::setFileName(codec);
        QVERIFY(!importAudioFile(wav, tmp.filePath(u"rec"_qs), 600'000).error);
    }
};

OSTREL_TEST(AudioImportTest)
#include "AudioImportTest.moc"
