/*
 * Checks both directions of time text: parseISO() has to turn text into a UTC instant, and
 * isoNow() has to write an instant as UTC text with three fraction digits. Reading is driven by
 * two tables, one of accepted forms and one of rejected ones, and writing by a third. The closing
 * round trip feeds isoNow() output to parseISO(), so the written form must stay within the
 * accepted ones.
 */
#include "support/TestRegistry.h"
#include "text/IsoTime.h"

#include <QTest>
#include <QTimeZone>

namespace {

// Builds expected values directly in UTC, so the results don't depend on the time zone of the
// machine running the tests.
QDateTime utc(int y, int mo, int d, int h, int mi, int s, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

} // namespace

class IsoTimeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsInstants_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDateTime base = utc(2024, 3, 5, 7, 8, 9);
        QTest::newRow("whole seconds Z") << u"2024-03-05T07:08:09Z"_qs << base;
        QTest::newRow("milliseconds") << u"2024-03-05T07:08:09.123Z"_qs << base.addMSecs(123);
        // The offset is subtracted to reach UTC: 16:08:09 minus 9 h is 07:08:09. The next row goes
        // the other way, 01:38:09 plus 5 h 30 min.
        QTest::newRow("positive offset") << u"2024-03-05T16:08:09+09:00"_qs << base;
        QTest::newRow("negative offset with minutes") << u"2024-03-05T01:38:09-05:30"_qs << base;
        QTest::newRow("minus zero") << u"2024-03-05T07:08:09-00:00"_qs << base;
        QTest::newRow("one fraction digit") << u"2024-03-05T07:08:09.5Z"_qs << base.addMSecs(500);
        // Rounding .123999 would give 124 ms; digits after the third are cut instead.
        QTest::newRow("microseconds dropped, not rounded")
            << u"2024-03-05T07:08:09.123999+00:00"_qs << base.addMSecs(123);
        // 23:30 plus 2 h is 01:30 on 6 March, so the date has to move with the time.
        QTest::newRow("offset crosses the day") << u"2024-03-05T23:30:00-02:00"_qs << utc(2024, 3, 6, 1, 30, 0);
        QTest::newRow("leap day") << u"2024-02-29T00:00:00Z"_qs << utc(2024, 2, 29, 0, 0, 0);
    }

    void readsInstants()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = parseISO(text);
        QVERIFY(parsed);
        QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        // QDateTime values in different zones can be the same instant, so the comparison above
        // would pass for a local result too; the UTC form needs its own check.
        QCOMPARE(parsed->timeSpec(), Qt::UTC);
    }

    // One deviation per row from a form that would otherwise be read. Rows up to the non-ASCII
    // digits break the layout; those after it have the right layout but a field out of range.
    void rejectsOtherForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString(u""_qs);
        QTest::newRow("null") << QString();
        QTest::newRow("date alone") << u"2024-03-05"_qs;
        QTest::newRow("no zone") << u"2024-03-05T07:08:09"_qs;
        QTest::newRow("no zone with fraction") << u"2024-03-05T07:08:09.123"_qs;
        QTest::newRow("space for T") << u"2024-03-05 07:08:09Z"_qs;
        QTest::newRow("lower-case t") << u"2024-03-05t07:08:09Z"_qs;
        QTest::newRow("lower-case z") << u"2024-03-05T07:08:09z"_qs;
        QTest::newRow("offset without colon") << u"2024-03-05T07:08:09+0900"_qs;
        QTest::newRow("offset hours only") << u"2024-03-05T07:08:09+09"_qs;
        QTest::newRow("dot without digits") << u"2024-03-05T07:08:09.Z"_qs;
        QTest::newRow("comma fraction") << u"2024-03-05T07:08:09,123Z"_qs;
        QTest::newRow("no seconds") << u"2024-03-05T07:08Z"_qs;
        QTest::newRow("one-digit month") << u"2024-3-05T07:08:09Z"_qs;
        QTest::newRow("trailing newline") << u"2024-03-05T07:08:09Z\n"_qs;
        QTest::newRow("leading space") << u" 2024-03-05T07:08:09Z"_qs;
        QTest::newRow("trailing text") << u"2024-03-05T07:08:09Zjunk"_qs;
        QTest::newRow("non-ASCII digits") << u"٢٠٢٤-03-05T07:08:09Z"_qs;
        QTest::newRow("month 13") << u"2024-13-05T07:08:09Z"_qs;
        QTest::newRow("30 February") << u"2024-02-30T07:08:09Z"_qs;
        QTest::newRow("29 February, no leap year") << u"2023-02-29T07:08:09Z"_qs;
        QTest::newRow("hour 24") << u"2024-03-05T24:00:00Z"_qs;
        QTest::newRow("minute 60") << u"2024-03-05T07:60:09Z"_qs;
        QTest::newRow("second 60") << u"2024-03-05T07:08:60Z"_qs;
        QTest::newRow("offset minute 60") << u"2024-03-05T07:08:09+09:60"_qs;
        QTest::newRow("offset hour 24") << u"2024-03-05T07:08:09+24:00"_qs;
    }

    void rejectsOtherForms()
    {
        QFETCH(QString, text);
        QVERIFY(!parseISO(text));
    }

    // The overload for an optional passes absence through, so callers can hand over a missing
    // field without testing it first.
    void absentTextIsAbsent() { QVERIFY(!parseISO(std::optional<QString>())); }

    void writesUtcWithMilliseconds_data()
    {
        QTest::addColumn<QDateTime>("instant");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole second keeps three digits") << utc(2024, 3, 5, 7, 8, 9) << u"2024-03-05T07:08:09.000Z"_qs;
        QTest::newRow("milliseconds") << utc(2024, 3, 5, 7, 8, 9, 7) << u"2024-03-05T07:08:09.007Z"_qs;
        // 16:08:09.123 in Seoul is nine hours ahead of UTC, hence 07:08:09.123Z. The row needs the
        // system's time zone data to know Asia/Seoul.
        QTest::newRow("other zone written as UTC")
            << QDateTime(QDate(2024, 3, 5), QTime(16, 8, 9, 123), QTimeZone("Asia/Seoul"))
            << u"2024-03-05T07:08:09.123Z"_qs;
        QTest::newRow("invalid") << QDateTime() << QString();
    }

    void writesUtcWithMilliseconds()
    {
        QFETCH(QDateTime, instant);
        QFETCH(QString, expected);
        QCOMPARE(isoNow(instant), expected);
    }

    // Exact equality holds because both the clock value and the written text have millisecond
    // resolution.
    void roundTripIsExact()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const std::optional<QDateTime> back = parseISO(isoNow(now));
        QVERIFY(back);
        QCOMPARE(back->toMSecsSinceEpoch(), now.toMSecsSinceEpoch());
    }
};

OSTREL_TEST(IsoTimeTest)
#include "IsoTimeTest.moc"
