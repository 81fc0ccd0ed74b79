/*
 * Checks how points in time and lengths of time are written in Korean and English. The rows sit on
 * the edges where the form changes: midnight and noon, clock changes, a full minute, a full hour,
 * and missing or negative values. Each row holds both wordings, and its slot compares the Korean
 * one before switching the language. Time zones are passed in explicitly, so the zone of the
 * machine does not affect the dates.
 */
#include "texts/TimeTexts.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QLocale>
#include <QTest>

namespace {

// Turns the invalid variant of an "absent" row into an empty optional. Zero is a valid variant and
// stays a value, which matters because secondsText() writes the two differently.
std::optional<qint64> optionalMs(const QVariant &v)
{
    return v.isValid() ? std::optional(v.toLongLong()) : std::nullopt;
}

// Both language forms of one value, so each row checks the pair.
void addMsColumns()
{
    QTest::addColumn<QVariant>("ms");
    QTest::addColumn<QString>("ko");
    QTest::addColumn<QString>("en");
}

} // namespace

class TimeTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Restores both global settings that the slots change. A German default locale left behind
    // could influence number formatting in later tests.
    void cleanup()
    {
        Lang::setCurrent(UILang::ko);
        QLocale::setDefault(QLocale::c());
    }

    void dates_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<bool>("korean");
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");

        const QByteArray seoul = "Asia/Seoul";
        // Seoul is nine hours ahead of UTC, so 06:07 becomes 15:07, written as 3:07 in the
        // afternoon.
        QTest::newRow("afternoon") << u"2024-03-05T06:07:00Z"_qs << false << seoul << u"3월 5일 오후 3:07"_qs
                                   << u"Mar 5, 3:07 PM"_qs;
        // The flag overrides the UI language: the English column expects the Korean text too.
        QTest::newRow("korean forced in English UI")
            << u"2024-03-05T06:07:00Z"_qs << true << seoul << u"3월 5일 오후 3:07"_qs << u"3월 5일 오후 3:07"_qs;
        // 15:05 UTC is 00:05 of the next day in Seoul. Hour 0 is written as 12, and the date moves
        // from March 4 to March 5.
        QTest::newRow("after midnight is 12 AM") << u"2024-03-04T15:05:00Z"_qs << false << seoul
                                                 << u"3월 5일 오전 12:05"_qs << u"Mar 5, 12:05 AM"_qs;
        QTest::newRow("noon is 12 PM") << u"2024-03-05T03:00:00Z"_qs << false << seoul << u"3월 5일 오후 12:00"_qs
                                       << u"Mar 5, 12:00 PM"_qs;
        // The text carries its own offset, equal to Seoul's, so the hour stays 6. 59.999 seconds
        // are cut off; rounding would give 6:08.
        QTest::newRow("offset text, seconds not rounded")
            << u"2024-12-25T06:07:59.999+09:00"_qs << false << seoul << u"12월 25일 오전 6:07"_qs
            << u"Dec 25, 6:07 AM"_qs;
        QTest::newRow("before spring-forward") << u"2024-03-10T06:30:00Z"_qs << false << QByteArray("America/New_York")
                                               << u"3월 10일 오전 1:30"_qs << u"Mar 10, 1:30 AM"_qs;
        // One hour after the row above, yet the clock shows two hours more: the offset went from
        // five to four hours behind UTC, so 7:30 UTC is 3:30.
        QTest::newRow("after spring-forward") << u"2024-03-10T07:30:00Z"_qs << false << QByteArray("America/New_York")
                                              << u"3월 10일 오전 3:30"_qs << u"Mar 10, 3:30 AM"_qs;
        QTest::newRow("previous day in New York") << u"2024-05-01T02:00:00Z"_qs << false
                                                  << QByteArray("America/New_York") << u"4월 30일 오후 10:00"_qs
                                                  << u"Apr 30, 10:00 PM"_qs;
        // Without a time of day the text is not accepted, and the result is empty rather than
        // midnight.
        QTest::newRow("date alone is unreadable") << u"2024-03-05"_qs << false << seoul << QString() << QString();
        QTest::newRow("absent") << QString() << false << seoul << QString() << QString();
    }

    void dates()
    {
        QFETCH(QString, iso);
        QFETCH(bool, korean);
        QFETCH(QByteArray, zone);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        // Tests for null, not for empty, so a row with an empty but present text would still reach
        // dateText() as a value.
        const std::optional<QString> text = iso.isNull() ? std::nullopt : std::optional(iso);
        const QTimeZone tz(zone);
        QCOMPARE(dateText(text, korean, tz), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(dateText(text, korean, tz), en);
    }

    void durations_data()
    {
        addMsColumns();
        QTest::newRow("absent") << QVariant() << QString() << QString();
        QTest::newRow("zero") << QVariant(qint64(0)) << QString() << QString();
        QTest::newRow("negative") << QVariant(qint64(-5)) << QString() << QString();
        // Any positive length gets a text, even if it rounds down to 0 seconds. Zero and negative
        // lengths in the rows above give none.
        QTest::newRow("one ms") << QVariant(qint64(1)) << u"0초"_qs << u"0 sec"_qs;
        QTest::newRow("999 ms rounds down") << QVariant(qint64(999)) << u"0초"_qs << u"0 sec"_qs;
        QTest::newRow("just under a minute") << QVariant(qint64(59'999)) << u"59초"_qs << u"59 sec"_qs;
        QTest::newRow("one minute") << QVariant(qint64(60'000)) << u"1분"_qs << u"1 min"_qs;
        QTest::newRow("just under an hour") << QVariant(qint64(3'599'999)) << u"59분"_qs << u"59 min"_qs;
        QTest::newRow("one hour writes zero minutes") << QVariant(qint64(3'600'000)) << u"1시간 0분"_qs
                                                      << u"1 hr 0 min"_qs;
        // 7,559,999 ms are 2 hours, 5 minutes and 59.999 seconds. The rest is dropped, not rounded
        // up to 6 minutes.
        QTest::newRow("hours and minutes") << QVariant(qint64(7'559'999)) << u"2시간 5분"_qs << u"2 hr 5 min"_qs;
        QTest::newRow("hours not capped") << QVariant(qint64(360'000'000)) << u"100시간 0분"_qs
                                          << u"100 hr 0 min"_qs;
    }

    void durations()
    {
        QFETCH(QVariant, ms);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        QCOMPARE(durationText(optionalMs(ms)), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(durationText(optionalMs(ms)), en);
    }

    void seconds_data()
    {
        addMsColumns();
        // Missing and negative values show a dash here, unlike durationText(), which returns an
        // empty text for them. Zero counts as a real measurement and is printed.
        const QString dash = u"—"_qs;
        QTest::newRow("absent") << QVariant() << dash << dash;
        QTest::newRow("negative") << QVariant(qint64(-1)) << dash << dash;
        QTest::newRow("zero") << QVariant(qint64(0)) << u"0.0초"_qs << u"0.0 sec"_qs;
        QTest::newRow("tenths") << QVariant(qint64(1'234)) << u"1.2초"_qs << u"1.2 sec"_qs;
        // The choice of form looks at the milliseconds before rounding: 59,999 is below 60,000, so
        // it stays in the form with tenths and rounds to 60.0.
        QTest::newRow("59.999 prints as 60.0") << QVariant(qint64(59'999)) << u"60.0초"_qs << u"60.0 sec"_qs;
        QTest::newRow("one minute") << QVariant(qint64(60'000)) << u"1분 0초"_qs << u"1 min 0 sec"_qs;
        // From one minute on the tenths disappear and seconds are cut: 125,999 ms are 2 minutes
        // and 5.999 seconds, written as 5.
        QTest::newRow("seconds round down") << QVariant(qint64(125'999)) << u"2분 5초"_qs << u"2 min 5 sec"_qs;
    }

    void seconds()
    {
        QFETCH(QVariant, ms);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        QCOMPARE(secondsText(optionalMs(ms)), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(secondsText(optionalMs(ms)), en);
    }

    // A user locale with a decimal comma must not leak into the fixed texts.
    void decimalPointIgnoresDefaultLocale()
    {
        // German writes 1,2 with a comma, so a text formatted through the default locale would
        // fail the comparison below.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(secondsText(1'234), u"1.2초"_qs);
    }
};

OSTREL_TEST(TimeTextsTest)
#include "TimeTextsTest.moc"
