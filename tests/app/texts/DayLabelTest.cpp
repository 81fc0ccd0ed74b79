/*
 * Checks the day labels, which depend on calendar days in a given zone and not on elapsed hours,
 * and the minutes-and-seconds text for a length in milliseconds. Label rows are written as
 * wall-clock times, stored as UTC instants and handed to the label together with their zone. The
 * current language is shared by the whole process: `DayLabel::text` follows it, so the Korean
 * expectations hold only while Korean is set.
 */
#include "texts/DayLabel.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

namespace {

// A wall-clock time in a zone, handed over as a UTC instant so that the label
// has to convert it itself.
QDateTime wall(const QByteArray &zone, const QString &text)
{
    // The text must look like `2024-03-05 00:01`: the first ten characters are the date, the one
    // at index 10 is skipped, and the rest is the time.
    const QDateTime local = QDateTime(QDate::fromString(text.left(10), Qt::ISODate),
                                      QTime::fromString(text.mid(11), QStringLiteral("HH:mm")), QTimeZone(zone));
    // A mistyped date or an unknown zone stops a debug build here; Q_ASSERT is compiled out when
    // QT_NO_DEBUG is set.
    Q_ASSERT(local.isValid());
    return local.toUTC();
}

void addRow(const char *name, const QByteArray &zone, const QString &date, const QString &now, const QString &ko,
            const QString &en)
{
    // The cells must keep the order of the columns added in `labels_data`.
    QTest::newRow(name) << zone << wall(zone, date) << wall(zone, now) << ko << en;
}

} // namespace

class DayLabelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row too. `labels` leaves English set, and the next row starts by
    // expecting Korean.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void labels_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");

        const QByteArray seoul = "Asia/Seoul";
        // New York moved its clocks on 10 March and 3 November 2024, which the last three rows
        // need; Seoul had no change on the dates used here.
        const QByteArray newYork = "America/New_York";
        addRow("same day, early and late", seoul, u"2024-03-05 00:01"_qs, u"2024-03-05 23:59"_qs,
               u"오늘 화요일"_qs, u"Today, Tuesday"_qs);
        addRow("two minutes across midnight", seoul, u"2024-03-04 23:59"_qs, u"2024-03-05 00:01"_qs,
               u"어제 월요일"_qs, u"Yesterday, Monday"_qs);
        addRow("two days ago, this year", seoul, u"2024-03-03 12:00"_qs, u"2024-03-05 09:00"_qs,
               u"03.03 일요일"_qs, u"Sun, Mar 3"_qs);
        // A day still to come gets the plain date form.
        addRow("tomorrow is no today", seoul, u"2024-03-06 08:00"_qs, u"2024-03-05 09:00"_qs,
               u"03.06 수요일"_qs, u"Wed, Mar 6"_qs);
        // Yesterday is decided before the year is looked at: the years differ, yet no year
        // appears. One day later, in the next row, the same date is written with its year.
        addRow("31 December seen on 1 January", seoul, u"2023-12-31 23:59"_qs, u"2024-01-01 00:01"_qs,
               u"어제 일요일"_qs, u"Yesterday, Sunday"_qs);
        addRow("31 December seen on 2 January", seoul, u"2023-12-31 10:00"_qs, u"2024-01-02 10:00"_qs,
               u"2023.12.31 일요일"_qs, u"Sun, Dec 31, 2023"_qs);
        addRow("30 December, other year", seoul, u"2023-12-30 10:00"_qs, u"2024-03-05 10:00"_qs,
               u"2023.12.30 토요일"_qs, u"Sat, Dec 30, 2023"_qs);
        // 23 hours after the clocks went forward is still the next calendar day.
        addRow("yesterday over spring-forward", newYork, u"2024-03-10 00:10"_qs, u"2024-03-11 00:05"_qs,
               u"어제 일요일"_qs, u"Yesterday, Sunday"_qs);
        // Less than 24 hours back lands on the day before yesterday here.
        addRow("spring-forward, two days", newYork, u"2024-03-09 23:50"_qs, u"2024-03-11 00:30"_qs,
               u"03.09 토요일"_qs, u"Sat, Mar 9"_qs);
        // 25 h 20 min apart over the clocks going back is still yesterday.
        addRow("yesterday over fall-back", newYork, u"2024-11-03 00:10"_qs, u"2024-11-04 00:30"_qs,
               u"어제 일요일"_qs, u"Yesterday, Sunday"_qs);
    }

    void labels()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QDateTime, date);
        QFETCH(QDateTime, now);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        const QTimeZone tz(zone);
        QCOMPARE(DayLabel::text(date, now, tz), ko);
        // Korean is still current here, so this shows that `english` does not follow the language
        // setting.
        QCOMPARE(DayLabel::english(date, now, tz), en);
        Lang::setCurrent(UILang::en);
        QCOMPARE(DayLabel::text(date, now, tz), en);
    }

    // The same two instants are one day in Seoul and two days in UTC.
    void zoneDecidesTheDay()
    {
        // Seoul is nine hours ahead: 15:30 UTC on 5 March is 00:30 on 6 March there, and 01:00 UTC
        // on 6 March is 10:00 the same day.
        const QDateTime date(QDate(2024, 3, 5), QTime(15, 30), Qt::UTC);
        const QDateTime now(QDate(2024, 3, 6), QTime(1, 0), Qt::UTC);
        QCOMPARE(DayLabel::text(date, now, QTimeZone("Asia/Seoul")), u"오늘 수요일"_qs);
        QCOMPARE(DayLabel::text(date, now, QTimeZone::utc()), u"어제 화요일"_qs);
    }

    void minutes_data()
    {
        QTest::addColumn<QVariant>("ms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << QVariant() << QString();
        QTest::newRow("zero") << QVariant(qint64(0)) << QString();
        QTest::newRow("negative") << QVariant(qint64(-1000)) << QString();
        // From one millisecond up there is a text, with part seconds dropped: 1 ms gives 0:00 and
        // 59,999 ms gives 0:59. Minutes do not roll over into hours, so 3,600 seconds give 60:00.
        QTest::newRow("one ms") << QVariant(qint64(1)) << u"0:00"_qs;
        QTest::newRow("just under a minute") << QVariant(qint64(59'999)) << u"0:59"_qs;
        QTest::newRow("a minute and a second") << QVariant(qint64(61'000)) << u"1:01"_qs;
        QTest::newRow("an hour is not capped") << QVariant(qint64(3'600'000)) << u"60:00"_qs;
    }

    void minutes()
    {
        QFETCH(QVariant, ms);
        QFETCH(QString, expected);
        // An invalid variant stands for a missing length. It has to be tested first, because
        // toLongLong would turn it into 0 and the row would repeat the zero case.
        QCOMPARE(DayLabel::minutes(ms.isValid() ? std::optional(ms.toLongLong()) : std::nullopt), expected);
    }
};

OSTREL_TEST(DayLabelTest)
#include "DayLabelTest.moc"
