/*
 * Checks how gaps in a recording's input are worded, measured and placed among text segments. Each
 * case builds a gap with the gap() helper, passes it to GapRules and compares the result with
 * literal strings or an expected placement. The UI language is state shared by the whole process:
 * tests that expect English switch it themselves, while those that expect Korean rely on it being
 * Korean already, which cleanup() restores.
 */
#include "audio/gaps/GapRules.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

namespace {

// An empty end leaves the gap without a closing position, so only wall can give it a length.
// Setting other changes the note line to say that computer audio was still recorded.
InputGap gap(const char *source, const char *reason, qint64 start, std::optional<qint64> end, qint64 wall,
             bool other = false)
{
    return {QString::fromLatin1(source), QString::fromLatin1(reason), start, end, wall, other};
}

} // namespace

// Lets QtTest carry an InputGap through a data column and QFETCH. It must stand outside any
// namespace and before the first such use.
Q_DECLARE_METATYPE(InputGap)

class GapRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after every data row, even when a comparison fails and leaves the test
    // function early, so English never leaks into the next row.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void lengthText_data()
    {
        QTest::addColumn<qint64>("wallMs");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("ko");
        QTest::newRow("zero") << qint64(0) << u"0 sec"_qs << u"0초"_qs;
        QTest::newRow("59,499") << qint64(59'499) << u"59 sec"_qs << u"59초"_qs;
        QTest::newRow("59,500") << qint64(59'500) << u"1 min"_qs << u"1분"_qs;
        // Rounding happens twice, first to seconds and then to minutes: 89,500 ms becomes 90 s,
        // then 1.5 min, then 2 min. Rounding straight to minutes would give 1.
        QTest::newRow("89,500 rounds half up") << qint64(89'500) << u"2 min"_qs << u"2분"_qs;
        QTest::newRow("89,499") << qint64(89'499) << u"1 min"_qs << u"1분"_qs;
        QTest::newRow("59 min 29 s") << qint64(3'569'000) << u"59 min"_qs << u"59분"_qs;
        // 3,570 s is 59.5 min, which rounds to 60 and must carry into the hour instead of reading
        // "60 min".
        QTest::newRow("59 min 30 s is an hour") << qint64(3'570'000) << u"1 hr"_qs << u"1시간"_qs;
        QTest::newRow("one hour") << qint64(3'600'000) << u"1 hr"_qs << u"1시간"_qs;
        QTest::newRow("1 hr 1 min") << qint64(3'660'000) << u"1 hr 1 min"_qs << u"1시간 1분"_qs;
        QTest::newRow("negative from a damaged file") << qint64(-5000) << u"0 sec"_qs << u"0초"_qs;
    }

    void lengthText()
    {
        QFETCH(qint64, wallMs);
        QFETCH(QString, en);
        QFETCH(QString, ko);
        const InputGap g = gap("mic", "silent", 0, std::nullopt, wallMs);
        // Korean is compared before the switch because nothing here sets it.
        QCOMPARE(GapRules::lengthText(g), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(GapRules::lengthText(g), en);
    }

    void lengthIsTheLongerOfWallAndPositions()
    {
        Lang::setCurrent(UILang::en);
        // The positions span 120,000 ms against 30,000 ms of wall time, so they win; in the next
        // line they span only 1,000 ms and wall time wins.
        QCOMPARE(GapRules::lengthText(gap("mic", "silent", 1000, 121'000, 30'000)), u"2 min"_qs);
        QCOMPARE(GapRules::lengthText(gap("mic", "silent", 1000, 2000, 30'000)), u"30 sec"_qs);
        QCOMPARE(GapRules::totalText({}), u"0 sec"_qs);
        // The longer measure is picked per gap before summing: 40,000 + 50,000 = 90,000 ms, shown
        // as 2 min. Summing wall times alone would give 51 sec.
        QCOMPARE(GapRules::totalText({gap("mic", "silent", 0, 40'000, 1000), gap("system", "sleep", 5, 5, 50'000)}),
                 u"2 min"_qs);
    }

    void texts_data()
    {
        QTest::addColumn<InputGap>("g");
        QTest::addColumn<QString>("liveTitle");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("noteLine");
        QTest::newRow("mic silent, computer audio heard")
            << gap("mic", "silent", 0, {}, 0, true) << u"No sound from the mic"_qs
            << u"Check whether the mic is off or muted."_qs
            << u"No mic audio in this part. Only computer audio was recorded."_qs;
        QTest::newRow("mic lid")
            << gap("mic", "lid", 0, {}, 0) << u"Mic turned off because the lid closed"_qs
            << u"Closing the lid turns off the built-in mic. It comes back when you open the lid."_qs
            << u"No audio in this part. The lid was closed, so the computer turned off the built-in mic."_qs;
        QTest::newRow("mic stalled")
            << gap("mic", "stalled", 0, {}, 0) << u"No sound from the mic"_qs
            << u"The mic isn't sending audio. Check that the input device is connected."_qs
            << u"No audio in this part. The device stopped sending audio."_qs;
        QTest::newRow("system stalled")
            << gap("system", "stalled", 0, {}, 0) << u"No computer audio coming in"_qs
            << u"Computer audio isn't coming through."_qs
            << u"No computer audio in this part. The device stopped sending audio."_qs;
        QTest::newRow("unknown reason and source count as silent computer audio")
            << gap("other", "odd", 0, {}, 0) << u"No computer audio coming in"_qs
            << u"The computer isn't playing any audio."_qs << u"No computer audio in this part."_qs;
        // The end here is a real position 0, not an empty one as in the rows above.
        QTest::newRow("sleep on any source")
            << gap("system", "sleep", 0, 0, 0) << u"Recording paused while the computer was asleep"_qs
            << u"Recording paused while the computer was asleep."_qs
            << u"Recording paused here while the computer was asleep."_qs;
    }

    void texts()
    {
        QFETCH(InputGap, g);
        QFETCH(QString, liveTitle);
        QFETCH(QString, why);
        QFETCH(QString, noteLine);
        Lang::setCurrent(UILang::en);
        QCOMPARE(GapRules::liveTitle(g), liveTitle);
        QCOMPARE(GapRules::why(g), why);
        QCOMPARE(GapRules::noteLine(g), noteLine);
    }

    void koreanNoteLineHasBothParts()
    {
        QCOMPARE(GapRules::noteLine(gap("mic", "lid", 0, {}, 0, true)),
                 u"이 구간은 마이크 소리가 들어오지 않았습니다. 컴퓨터에서 나는 소리만 녹음됐습니다."
                 u" 덮개를 닫아 컴퓨터가 내장 마이크를 껐습니다."_qs);
    }

    // Gaps are passed out of order and must come back sorted by start, both ahead of a segment and
    // in the trailing list.
    void place()
    {
        const InputGap late = gap("mic", "silent", 5000, 6000, 1000);
        const InputGap early = gap("mic", "lid", 1000, 2000, 1000);
        const InputGap last = gap("system", "silent", 9000, std::nullopt, 1000);
        const QList<GapRules::SegmentStart> segments{{7, 0}, {8, 1000}, {9, 6000}};

        GapRules::Placement expected;
        // The key is the segment's own number, not its index. The early gap starts at 1000
        // together with segment 8, yet goes before 9, the next one to start.
        expected.before[9] = {early, late};
        expected.after = {last};
        QCOMPARE(GapRules::place({late, early, last}, segments), expected);

        // With no segments there is nothing to stand before, so every gap lands in after.
        GapRules::Placement none;
        none.after = {early, late};
        QCOMPARE(GapRules::place({late, early}, {}), none);
    }
};

OSTREL_TEST(GapRulesTest)
#include "GapRulesTest.moc"
