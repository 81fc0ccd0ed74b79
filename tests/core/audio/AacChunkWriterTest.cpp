/*
 * Feeds generated samples to an AacChunkWriter and compares what its callbacks report with the
 * files it leaves on disk. Fixture owns the temporary folder, the writer and the records of its
 * callbacks; feed() appends 100 ms at a time, and finish() must follow before the last chunk is
 * counted, because it closes the one still open. Failures are provoked either by planting an
 * obstacle under a chunk's name before the writer exists or by swapping the process-wide file
 * calls.
 */
#include "audio/capture/AacChunkWriter.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QTest>

#include <cmath>
#include <limits>
#include <unistd.h>

namespace {

// One report of the closed-chunk callback. The tests hold bytes against the file's size, and
// durationMs against its whole frames at 64 ms each.
struct Chunk
{
    int seq;
    qint64 bytes;
    qint64 durationMs;
};

// A writer in a fresh folder that records every closed chunk.
struct Fixture
{
    // The folder and both records are declared before the writer, so they are destroyed after it
    // and its callbacks never point at dead members.
    QTemporaryDir tmp;
    QList<Chunk> closed;
    QByteArray tapped;
    std::unique_ptr<AacChunkWriter> writer;
    WriterError error;

    explicit Fixture(qint64 chunkMillis, const std::function<void(const QString &dir)> &prepare = {})
    {
        // Must run before create(), which already opens chunk 0: an obstacle placed later would
        // miss that file.
        if (prepare)
            prepare(tmp.path());
        // The callbacks capture this, so a Fixture has to stay where it was built.
        writer = AacChunkWriter::create(
            tmp.path(), chunkMillis, [this](int seq, qint64 bytes, qint64 ms) { closed.append({seq, bytes, ms}); },
            &error);
        // A failed creation leaves the writer null and the reason in error, so tests check the
        // writer before they feed it.
        if (writer)
            writer->onPcm = [this](const QByteArray &pcm) { tapped += pcm; };
    }

    QString file(int seq) const { return QDir(tmp.path()).filePath(AacChunkWriter::chunkFileName(seq)); }

    // Appends `samples` in blocks of 100 ms; returns the errors seen.
    QStringList feed(const std::vector<float> &samples, const std::function<void(int block)> &between = {})
    {
        QStringList errors;
        int block = 0;
        // 1600 samples are 100 ms at 16 kHz. The last block may be shorter, which the min() below
        // allows for.
        for (size_t at = 0; at < samples.size(); at += 1600, ++block) {
            // Called before the block is appended, so a change made to the disk here is already in
            // effect for that append.
            if (between)
                between(block);
            const size_t n = std::min<size_t>(1600, samples.size() - at);
            // An error is noted but does not end the loop: later blocks still go in, which lets a
            // test see the writer recover.
            if (auto failed = writer->append(std::span(samples.data() + at, n)))
                errors << failed->message();
        }
        return errors;
    }
};

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

} // namespace

class AacChunkWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void adtsHeader_data()
    {
        QTest::addColumn<int>("payload");
        QTest::addColumn<QByteArray>("expected");
        // The length field counts the 7 header bytes too and straddles three bytes. For 107: the
        // top two bits are 0 (0x40), 107 >> 3 is 13 (0x0D), and the low three bits, 3, sit above
        // five set bits (0x7F).
        QTest::newRow("100 bytes") << 100 << bytes({0xFF, 0xF1, 0x60, 0x40, 0x0D, 0x7F, 0xFC});
        QTest::newRow("200 bytes") << 200 << bytes({0xFF, 0xF1, 0x60, 0x40, 0x19, 0xFF, 0xFC});
        // 2107 needs more than 11 bits, so this row alone reaches the top part of the length: 0x40
        // becomes 0x41, and the middle byte keeps 263 & 0xFF = 0x07.
        QTest::newRow("2100 bytes") << 2100 << bytes({0xFF, 0xF1, 0x60, 0x41, 0x07, 0x7F, 0xFC});
    }

    void adtsHeader()
    {
        QFETCH(int, payload);
        QFETCH(QByteArray, expected);
        // The argument is the length of the whole frame, not of the payload.
        const auto header = AacChunkWriter::adtsHeader(payload + 7);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(header.data()), 7), expected);
    }

    void chunkNames()
    {
        // Five digits are a minimum width: a longer number is written out in full, not cut.
        QCOMPARE(AacChunkWriter::chunkFileName(7), u"00007.aac"_qs);
        QCOMPARE(AacChunkWriter::chunkFileName(123456), u"123456.aac"_qs);
    }

    // Every chunk is valid ADTS that a real decoder reads as 16 kHz mono, with
    // the length the writer reported; sizes match the files; numbers are contiguous.
    void chunksDecodeAsReported()
    {
        Fixture f(1000);
        QVERIFY(f.writer);
        QCOMPARE(f.writer->encoderBitRate(), qint64(64000));
        QVERIFY(f.feed(AudioFiles::sine(3.5, 16000)).isEmpty());
        QVERIFY(f.closed.size() >= 3); // rollovers happen during appends
        f.writer->finish();

        // 3.5 s are 56000 samples, or 54.7 frames of 1024. Three chunks take 16 frames each, and
        // finish() closes a fourth with the rest.
        QCOMPARE(f.closed.size(), 4);
        QCOMPARE(f.closed[0].durationMs, qint64(1024)); // 16 frames of 64 ms
        qint64 totalMs = 0;
        for (int i = 0; i < f.closed.size(); ++i) {
            const Chunk &c = f.closed[i];
            QCOMPARE(c.seq, i);
            QFile file(f.file(c.seq));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            QCOMPARE(qint64(data.size()), c.bytes);
            // Counts the frames in the file itself, so the reported length is checked without
            // relying on the writer. 1024 samples at 16 kHz last 64 ms.
            QCOMPARE(AudioFiles::adtsFrames(data) * 64, c.durationMs);
            if (i < 3)
                QCOMPARE(c.durationMs, qint64(1024));

            const AudioFiles::Decoded d = AudioFiles::decode(f.file(c.seq));
            QVERIFY2(d.error.isEmpty(), qPrintable(d.error));
            QCOMPARE(d.sampleRate, 16000);
            QCOMPARE(d.channels, 1);
            QVERIFY2(std::abs(d.durationMs() - c.durationMs) <= 64,
                     qPrintable(u"decoded %1 ms, reported %2 ms"_qs.arg(d.durationMs()).arg(c.durationMs)));
            totalMs += c.durationMs;
        }
        // The input plus the encoder's priming frame, rounded up to whole frames.
        QVERIFY(totalMs >= 3500 && totalMs <= 3500 + 2 * 64);
        // An append after finish() reports no error.
        QVERIFY(!f.writer->append(AudioFiles::sine(0.1, 16000)));
    }

    // A chunk holds the fewest whole 64 ms frames that reach its length, so a
    // length that is a multiple of 64 ms (600 000 ms: 9375 frames) is met exactly.
    void chunkLengthInWholeFrames_data()
    {
        QTest::addColumn<qint64>("chunkMillis");
        QTest::addColumn<qint64>("frames");
        QTest::newRow("640 ms: exactly 10 frames") << 640ll << 10ll;
        // 10 frames reach only 640 ms, so the one missing millisecond costs a whole frame and the
        // chunk lasts 704 ms.
        QTest::newRow("641 ms: 11 frames") << 641ll << 11ll;
        QTest::newRow("64 ms: one frame") << 64ll << 1ll;
    }

    void chunkLengthInWholeFrames()
    {
        QFETCH(qint64, chunkMillis);
        QFETCH(qint64, frames);
        Fixture f(chunkMillis);
        QVERIFY(f.writer);
        // 2 s make at least 31 frames. Even at 11 frames a chunk that fills two and starts a
        // third, which the size check below relies on.
        QVERIFY(f.feed(AudioFiles::sine(2.0, 16000)).isEmpty());
        f.writer->finish();
        QVERIFY(f.closed.size() >= 3);
        // Leaves out the last chunk, which holds whatever remained at finish() and may be shorter.
        for (int i = 0; i + 1 < f.closed.size(); ++i) {
            QCOMPARE(f.closed[i].durationMs, frames * 64);
            QFile file(f.file(i));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(AudioFiles::adtsFrames(file.readAll()), frames);
        }
    }

    void neverFedStillReportsChunkZero()
    {
        Fixture f(600'000);
        QVERIFY(f.writer);
        // No data and zero frames is a valid call that reports no error and adds nothing to the
        // chunk.
        QVERIFY(!f.writer->append(nullptr, 0, 1, 16000));
        f.writer->finish();
        QCOMPARE(f.closed.size(), 1);
        QCOMPARE(f.closed[0].seq, 0);
        QCOMPARE(f.closed[0].bytes, qint64(0));
        QCOMPARE(f.closed[0].durationMs, qint64(0));
        QVERIFY(QFileInfo::exists(f.file(0)));
        QCOMPARE(QFileInfo(f.file(0)).size(), qint64(0));
    }

    void pcmTap()
    {
        // Ten minutes a chunk keeps the whole test inside chunk 0, with no rollover to disturb it.
        Fixture f(600'000);
        QVERIFY(f.writer);
        std::vector<float> block(1600, 0.0f);
        block[0] = 1.5f;
        block[1] = -1.0f;
        block[2] = 0.00002f;
        block[3] = 0.5f;
        block[4] = std::numeric_limits<float>::quiet_NaN();
        block[5] = std::numeric_limits<float>::infinity();
        block[6] = -std::numeric_limits<float>::infinity();
        block[7] = -2.0f;
        QVERIFY(!f.writer->append(block));
        // 1600 samples of two bytes each. The tap has received all of them by the time append()
        // returns, before finish().
        QCOMPARE(f.tapped.size(), 3200);
        // Little-endian 16-bit samples, scaled by 32767 and cut towards zero: 0.5 gives 16383
        // (0x3FFF), and 0.00002 gives 0.66, hence 0. Finite values beyond the range are clamped,
        // so -2 ends at -32767 (0x8001) like -1, while NaN and both infinities become silence
        // instead of full scale.
        QCOMPARE(f.tapped.left(16), bytes({0xFF, 0x7F, 0x01, 0x80, 0x00, 0x00, 0xFF, 0x3F, // 1.5, -1, 0.00002, 0.5
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x80})); // NaN, +inf, -inf, -2
        f.writer->finish();
    }

    // 48 kHz stereo is averaged to mono and resampled before the tap and the encoder.
    void foreignFormatIsConverted()
    {
        Fixture f(600'000);
        QVERIFY(f.writer);
        const std::vector<float> left = AudioFiles::sine(1.0, 48000, 440.0, 0.8f);
        std::vector<float> stereo(left.size() * 2, 0.0f);
        for (size_t i = 0; i < left.size(); ++i)
            stereo[2 * i] = left[i]; // right channel silent
        // The count is in frames, one sample per channel, so it is the size of left and not of the
        // interleaved buffer.
        QVERIFY(!f.writer->append(stereo.data(), qint64(left.size()), 2, 48000));
        f.writer->finish();

        const qint64 tappedSamples = f.tapped.size() / 2;
        // 48000 frames at a third of the rate should give 16000 samples; the slack of 64 is 4 ms.
        QVERIFY2(std::abs(tappedSamples - 16000) <= 64, qPrintable(QString::number(tappedSamples)));
        // The average of a 0.8 sine and silence peaks near 0.4.
        const auto *s = reinterpret_cast<const qint16 *>(f.tapped.constData());
        qint16 peak = 0;
        for (qint64 i = 0; i < tappedSamples; ++i)
            peak = std::max<qint16>(peak, qint16(std::abs(s[i])));
        // 0.4 of full scale is about 13107. Adding the channels without halving would peak near
        // 0.8 and fall outside the band.
        QVERIFY2(peak > 0.37 * 32767 && peak < 0.43 * 32767, qPrintable(QString::number(peak)));
        QCOMPARE(AudioFiles::decode(f.file(0)).sampleRate, 16000);
    }

    // A rollover whose file cannot be opened retries the same number on the
    // next frame: the chunk numbers on disk and in the reports have no hole.
    void failedOpenKeepsNumbering()
    {
        Lang::setCurrent(UILang::en);
        // A folder that already has the name of chunk 1 makes opening that file for writing fail,
        // while chunk 0 is unaffected.
        Fixture f(1000, [](const QString &dir) { QDir(dir).mkdir(AacChunkWriter::chunkFileName(1)); });
        QVERIFY(f.writer);
        bool cleared = false;
        const QStringList errors = f.feed(AudioFiles::sine(4.0, 16000), [&](int block) {
            if (block == 25 && !cleared) // 0.8 s after chunk 0 filled
                cleared = QDir(f.tmp.path()).rmdir(AacChunkWriter::chunkFileName(1));
        });
        f.writer->finish();
        // Proves that the obstacle really went away during the feed, without which the checks on
        // later chunks would mean nothing.
        QVERIFY(cleared);
        QVERIFY(!errors.isEmpty());
        QCOMPARE(errors.first(), u"Couldn't open the recording file"_qs);
        QVERIFY(f.closed.size() >= 2);
        for (int i = 0; i < f.closed.size(); ++i) {
            QCOMPARE(f.closed[i].seq, i);
            QCOMPARE(QFileInfo(f.file(i)).size(), f.closed[i].bytes);
        }
        // No file may exist under the next number either: nothing was opened that was not
        // reported.
        QVERIFY(!QFileInfo::exists(f.file(f.closed.size())));
    }

    void unopenableFirstChunkFailsCreation()
    {
        Lang::setCurrent(UILang::en);
        Fixture f(1000, [](const QString &dir) { QDir(dir).mkdir(AacChunkWriter::chunkFileName(0)); });
        QVERIFY(!f.writer);
        QCOMPARE(f.error.message(), u"Couldn't open the recording file"_qs);
    }

    // A device that is full: each append reports the failure, and the frames
    // that made it to disk earlier stay whole.
    void fullDiskIsReported()
    {
        Lang::setCurrent(UILang::en);
        Fixture f(1000, [](const QString &dir) {
            // /dev/full opens normally but fails every write with "no space left", so the rollover
            // to chunk 1 succeeds and only its frames are lost.
            QFile::link(u"/dev/full"_qs, QDir(dir).filePath(AacChunkWriter::chunkFileName(1)));
        });
        QVERIFY(f.writer);
        const QStringList errors = f.feed(AudioFiles::sine(2.0, 16000));
        f.writer->finish();
        QVERIFY(!errors.isEmpty());
        QVERIFY(errors.contains(u"The disk is full, so the recording file couldn't be written."_qs));
        // The writer stays on chunk 1 after the failed writes instead of moving to a new number,
        // and still reports it at the end, with 0 bytes.
        QCOMPARE(f.closed.size(), 2);
        QCOMPARE(f.closed[0].durationMs, qint64(1024));
        QCOMPARE(QFileInfo(f.file(0)).size(), f.closed[0].bytes);
        QCOMPARE(f.closed[1].bytes, qint64(0));
    }

    // The disk refuses to force a closed chunk out or to close it: the failure
    // is reported (at the rollover by the append, at the end by finish), and
    // every chunk is still listed with its whole frames.
    void chunkCloseFailuresAreReported_data()
    {
        QTest::addColumn<bool>("syncFails");
        QTest::newRow("sync") << true;
        QTest::newRow("close") << false;
    }

    void chunkCloseFailuresAreReported()
    {
        QFETCH(bool, syncFails);
        Lang::setCurrent(UILang::en);
        const AacChunkWriter::FileCalls real = AacChunkWriter::fileCalls;
        // fileCalls is shared by every writer in the process, so it is put back even when a check
        // returns early. The guard is declared before the Fixture and therefore runs after the
        // writer is gone.
        const auto restore = qScopeGuard([real] { AacChunkWriter::fileCalls = real; });
        Fixture f(500);
        QVERIFY(f.writer);
        if (syncFails) {
            AacChunkWriter::fileCalls.sync = [](int) {
                // The expected message ends in the system's text for this code, so errno has to be
                // set along with the -1.
                errno = EIO;
                return -1;
            };
        } else {
            AacChunkWriter::fileCalls.close = [](int fd) {
                ::close(fd);
                // Set after the real close, which keeps the descriptor from leaking but could
                // itself change errno.
                errno = EIO;
                return -1;
            };
        }
        const QString expected = u"Couldn't save the recording file to disk ("_qs + qt_error_string(EIO) + u")"_qs;
        // Exactly one error: a 500 ms chunk takes 8 frames (512 ms), and 1 s of input is 15.6
        // frames, too few to fill a second chunk. That one is closed by finish(), which returns
        // the other error.
        QCOMPARE(f.feed(AudioFiles::sine(1.0, 16000)), QStringList{expected});
        const std::optional<WriterError> last = f.writer->finish();
        QVERIFY(last);
        QCOMPARE(last->message(), expected);

        QVERIFY(f.closed.size() >= 2);
        for (const Chunk &c : f.closed) {
            QCOMPARE(QFileInfo(f.file(c.seq)).size(), c.bytes);
            QVERIFY(std::abs(AudioFiles::decode(f.file(c.seq)).durationMs() - c.durationMs) <= 64);
        }
    }
};

OSTREL_TEST(AacChunkWriterTest)
#include "AacChunkWriterTest.moc"
