/*
 * Checks the texts built from a recording's optional start time and a millisecond position: clock
 * times, input-gap ranges, correction marks and help lines. Data rows feed the two time tests, and
 * each row is compared first in the language left by the previous cleanup and again after
 * switching to English. The language is global state, so cleanup, which Qt Test runs after each
 * row, has to put Korean back for the next Korean comparison.
 */
#include "texts/TranscriptTexts.h"
#include "support/TestRegistry.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Passed explicitly so the expected times do not follow the machine's own zone; it matches the
// +09:00 offset in the start strings.
const QTimeZone seoul("Asia/Seoul");

InputGap gap(const QString &reason, qint64 startMs, std::optional<qint64> endMs, qint64 wallMs)
{
    InputGap g;
    g.source = u"mic"_s;
    g.reason = reason;
    g.startMs = startMs;
    g.endMs = endMs;
    g.wallMs = wallMs;
    return g;
}
} // namespace

// Times of day in the transcript: 24-hour whatever the language, across
// midnight, and the position when the recording has no start time.
class TranscriptTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void wallClock_data()
    {
        QTest::addColumn<QString>("startedAt");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("past midnight drops the date") << u"2026-03-05T23:59:50+09:00"_s << qint64(15'000)
                                                      << u"00:00:05"_s;
        QTest::newRow("afternoon, 24-hour") << u"2026-03-05T14:03:00+09:00"_s << qint64(27'400) << u"14:03:27"_s;
        // 50.600 s plus 15.500 s is 66.100 s, so 00:00:06. Dropping the start's 600 ms first would
        // give 65.5 s and show 00:00:05.
        QTest::newRow("milliseconds of the start count") << u"2026-03-05T23:59:50.600+09:00"_s << qint64(15'500)
                                                         << u"00:00:06"_s;
        // 3725 s is 1 h 2 min 5 s; the hour is not padded, and below one hour it is left out, as
        // in 01:05 for 65 s.
        QTest::newRow("no start: position") << QString() << qint64(3'725'000) << u"1:02:05"_s;
        QTest::newRow("unreadable start: position") << u"yesterday"_s << qint64(65'000) << u"01:05"_s;
    }

    void wallClock()
    {
        QFETCH(QString, startedAt);
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        const std::optional<QDateTime> base = parseISO(startedAt);
        QCOMPARE(TranscriptTexts::wallClock(base, ms, seoul), text);
        // The same expected text is used again because a clock time must not change with the
        // language.
        Lang::setCurrent(UILang::en);
        QCOMPARE(TranscriptTexts::wallClock(base, ms, seoul), text);
    }

    void gapTime_data()
    {
        QTest::addColumn<InputGap>("gap");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        QTest::newRow("open gap") << gap(u"silent"_s, 60'000, std::nullopt, 0) << u"14:01:00부터"_s
                                  << u"From 14:01:00"_s;
        // The positions span only 1 s but the wall time is 120 s, so the end is 14:01:00 plus 2
        // min, not 14:01:01.
        QTest::newRow("sleep longer than its span")
            << gap(u"sleep"_s, 60'000, 61'000, 120'000) << u"14:01:00 ~ 14:03:00 · 2분"_s
            << u"14:01:00 ~ 14:03:00 · 2 min"_s;
        // The opposite case: a 30 s span against 1 s of wall time keeps the 30 s, so the longer of
        // the two decides the end.
        QTest::newRow("recorded span wins") << gap(u"stalled"_s, 0, 30'000, 1'000) << u"14:00:00 ~ 14:00:30 · 30초"_s
                                            << u"14:00:00 ~ 14:00:30 · 30 sec"_s;
    }

    void gapTime()
    {
        QFETCH(InputGap, gap);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        const std::optional<QDateTime> base = parseISO(u"2026-03-05T14:00:00+09:00"_s);
        QCOMPARE(TranscriptTexts::gapTime(gap, base, seoul), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(TranscriptTexts::gapTime(gap, base, seoul), en);
        QCOMPARE(TranscriptTexts::gapSymbol(gap), gap.reason == "sleep"_L1 ? u"moon.zzz"_s : u"speaker.slash"_s);
    }

    void marks()
    {
        QCOMPARE(TranscriptTexts::correctionMark(true), u"직접 고침"_s);
        QCOMPARE(TranscriptTexts::correctionMark(std::nullopt), u"자동으로 바로잡음"_s);
        Lang::setCurrent(UILang::en);
        QCOMPARE(TranscriptTexts::playHelp(65'000), u"Play from here · at 01:05"_s);
        QCOMPARE(TranscriptTexts::correctionHelp(u"teh"_s), u"Originally transcribed: teh"_s);
    }
};

OSTREL_TEST(TranscriptTextsTest)
#include "TranscriptTextsTest.moc"
