/*
 * Checks number and text rules by calling them directly with literal inputs, so no window, model
 * or server is needed. Table-driven tests come in pairs: a slot ending in _data declares typed
 * columns and rows, and the slot of the same name runs once per row, fetching the cells by column
 * name. UI language and default locale are process-wide, and some tests switch them midway.
 * Expected texts therefore depend on which language is current at that moment, and cleanup()
 * restores both settings between runs.
 */
#include "views/note/ToolRules.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The player bar's fraction and seek, the memo autosave guard, the ask send
// rules and the comparison summary's texts.
class ToolRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each data row as well as each plain test, even when a failed check
    // returned early, so English or German settings cannot leak into the next run.
    void cleanup()
    {
        Lang::setCurrent(UILang::ko);
        QLocale::setDefault(QLocale::c());
    }

    // The order of choice is a recorded duration above 1 ms, then the player's own length, then
    // 1.0, which leaves fraction() a nonzero divisor when nothing is known.
    void playerLength_data()
    {
        QTest::addColumn<QVariant>("durationMs");
        QTest::addColumn<qint64>("playerMs");
        QTest::addColumn<double>("length");
        // The casts are needed: Qt Test compares a cell's type with its column's and asserts on a
        // mismatch instead of converting an int.
        QTest::newRow("recording's duration") << QVariant(qint64(90'000)) << qint64(91'000) << 90'000.0;
        QTest::newRow("none: the player's own") << QVariant() << qint64(91'000) << 91'000.0;
        QTest::newRow("1 ms: the player's own") << QVariant(qint64(1)) << qint64(91'000) << 91'000.0;
        QTest::newRow("2 ms counts") << QVariant(qint64(2)) << qint64(91'000) << 2.0;
        QTest::newRow("nothing known") << QVariant() << qint64(0) << 1.0;
    }

    void playerLength()
    {
        QFETCH(QVariant, durationMs);
        QFETCH(qint64, playerMs);
        QFETCH(double, length);
        // An invalid QVariant stands for an absent duration, because a column holds a single type.
        const std::optional<qint64> d = durationMs.isValid() ? std::optional(durationMs.toLongLong()) : std::nullopt;
        QCOMPARE(PlayerRules::length(d, playerMs), length);
    }

    void playerFraction()
    {
        QCOMPARE(PlayerRules::fraction(45'000, 90'000.0, std::nullopt), 0.5);
        QCOMPARE(PlayerRules::fraction(120'000, 90'000.0, std::nullopt), 1.0); // past the end: capped
        QCOMPARE(PlayerRules::fraction(45'000, 90'000.0, 0.25), 0.25);        // a drag wins
        QCOMPARE(PlayerRules::fraction(5, 1.0, std::nullopt), 1.0);
        QCOMPARE(PlayerRules::seekTarget(0.5, 90'000.0), qint64(45'000));
        QCOMPARE(PlayerRules::seekTarget(0.99999, 1.0), qint64(0)); // truncated toward zero
        QCOMPARE(PlayerRules::timeText(0, std::nullopt), u"00:00 / 00:00"_s);
        // Hours show up only once reached: 65 s gives 01:05, while 3723 s is 1 h, 2 min and 3 s.
        QCOMPARE(PlayerRules::timeText(65'000, 3'723'000), u"01:05 / 1:02:03"_s);
    }

    // Saving needs three things at once: the memo was loaded for the selected note, it differs
    // from the saved text, and it is at most 20,000 characters long.
    void memoGuard_data()
    {
        QTest::addColumn<QVariant>("loadedFor");
        QTest::addColumn<QVariant>("selection");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QVariant>("saved");
        QTest::addColumn<bool>("save");
        const QVariant a(u"a"_s);
        QTest::newRow("typed") << a << a << u"new"_s << QVariant(u"old"_s) << true;
        QTest::newRow("just loaded") << a << a << u"old"_s << QVariant(u"old"_s) << false;
        QTest::newRow("cleared memo saves empty") << a << a << QString() << QVariant(u"old"_s) << true;
        QTest::newRow("absent saved counts as empty") << a << a << QString() << QVariant() << false;
        QTest::newRow("before the first load") << QVariant() << a << u"x"_s << QVariant() << false;
        QTest::newRow("another note selected") << a << QVariant(u"b"_s) << u"x"_s << QVariant() << false;
        // Two absent ids compare equal, so this passes the same-note check and the changed text
        // decides.
        QTest::newRow("both absent") << QVariant() << QVariant() << u"x"_s << QVariant() << true;
        QTest::newRow("past the limit is refused") << a << a << QString(20'001, u'x') << QVariant() << false;
        QTest::newRow("at the limit") << a << a << QString(20'000, u'x') << QVariant() << true;
    }

    void memoGuard()
    {
        QFETCH(QVariant, loadedFor);
        QFETCH(QVariant, selection);
        QFETCH(QString, memo);
        QFETCH(QVariant, saved);
        QFETCH(bool, save);
        auto opt = [](const QVariant &v) { return v.isValid() ? std::optional(v.toString()) : std::nullopt; };
        QCOMPARE(MemoRules::shouldSave(opt(loadedFor), opt(selection), memo, opt(saved)), save);
    }

    void memoLimitMessage()
    {
        // 20,000 Hangul syllables with combining jamo are 40,000 units but 20,000 characters.
        const QString decomposed = u"\u1100\u1161"_s.repeated(20'000);
        QVERIFY(!MemoRules::tooLong(decomposed));
        QCOMPARE(MemoRules::tooLongText(decomposed), QString());
        Lang::setCurrent(UILang::en);
        QVERIFY(MemoRules::tooLongText(QString(20'001, u'x')).contains(u"(now 20001)"_s));
    }

    void context()
    {
        // Surrounding spaces are ignored in the comparison, so padding alone is no change to save.
        QVERIFY(!MemoRules::contextSavable(u"  saved  "_s, u"saved"_s));
        QVERIFY(!MemoRules::contextSavable(QString(), std::nullopt));
        QVERIFY(MemoRules::contextSavable(u"new"_s, u"saved"_s));
        QCOMPARE(MemoRules::contextCounter(QString(37, u'가')), u"37/2000자"_s);
        Lang::setCurrent(UILang::en);
        // A text over the limit is still counted in full, not clamped to 2000.
        QCOMPARE(MemoRules::contextCounter(QString(2500, u'x')), u"2500/2000"_s);
    }

    // Enabled and sends are separate answers: the first looks at the text, the second only at
    // whether a question is in flight. Spaces therefore leave sending disabled, yet Return still
    // clears the field.
    void askSend_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("asking");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QString>("after");
        QTest::newRow("question") << u"What?"_s << false << true << true << QString();
        QTest::newRow("spaces: disabled, Return empties") << u" \t "_s << false << false << true << QString();
        QTest::newRow("line break is not a space") << u"\n"_s << false << true << true << QString();
        QTest::newRow("in flight keeps the text") << u"Next?"_s << true << false << false << u"Next?"_s;
    }

    void askSend()
    {
        QFETCH(QString, question);
        QFETCH(bool, asking);
        QFETCH(bool, enabled);
        QFETCH(bool, sends);
        QFETCH(QString, after);
        QCOMPARE(AskRules::canSend(question, asking), enabled);
        QCOMPARE(AskRules::sends(asking), sends);
        QCOMPARE(AskRules::afterSend(question, asking), after);
    }

    // The percentage is the distance over the longer text, capped at 100: 1234 / 10,000 gives
    // 12.3%. A truncated comparison divides by the 40,000 characters measured, so 4000 gives
    // 10.0%, where the full 100,000 would give 4.0%.
    void difference_data()
    {
        QTest::addColumn<int>("ours");
        QTest::addColumn<int>("other");
        QTest::addColumn<QVariant>("distance");
        QTest::addColumn<bool>("truncated");
        QTest::addColumn<QString>("en");
        QTest::newRow("one decimal") << 10'000 << 9'000 << QVariant(1234) << false
                                     << u"1234 different characters · 12.3%"_s;
        QTest::newRow("truncated divides by the cap") << 100'000 << 60'000 << QVariant(4'000) << true
                                                      << u"4000 different characters · 10.0%"_s;
        QTest::newRow("never past 100") << 10 << 5 << QVariant(50) << false << u"50 different characters · 100.0%"_s;
        QTest::newRow("both empty") << 0 << 0 << QVariant(0) << false << QString();
        QTest::newRow("no distance") << 10 << 10 << QVariant() << false << QString();
    }

    void difference()
    {
        QFETCH(int, ours);
        QFETCH(int, other);
        QFETCH(QVariant, distance);
        QFETCH(bool, truncated);
        QFETCH(QString, en);
        CompareResult r;
        r.oursChars = ours;
        r.otherChars = other;
        r.truncated = truncated;
        // An invalid variant converts to 0, so without this check the "no distance" row would test
        // a distance of zero instead.
        if (distance.isValid())
            r.distance = distance.toInt();
        // A user locale with a decimal comma must not reach the percentage.
        QLocale::setDefault(QLocale(u"de_DE"_s));
        Lang::setCurrent(UILang::en);
        QCOMPARE(CompareTexts::difference(r), en);
    }

    void summaryNotes()
    {
        CompareResult r;
        r.aligned = true;
        // An empty string means there is nothing to show.
        QCOMPARE(CompareTexts::truncatedNote(r), QString());
        QCOMPARE(CompareTexts::unalignedNote(r), QString());
        QCOMPARE(CompareTexts::onlyOurs(r), QString());
        r.truncated = true;
        r.aligned = false;
        r.onlyOther = QStringList{u"alpha"_s, u"beta"_s};
        QCOMPARE(CompareTexts::truncatedNote(r), u"글이 길어 앞 40000자만 쟀습니다"_s);
        Lang::setCurrent(UILang::en);
        // The same result now reads in English, so the text is built at each call from the current
        // language.
        QCOMPARE(CompareTexts::truncatedNote(r), u"Text is long; compared only the first 40000 characters"_s);
        QCOMPARE(CompareTexts::onlyOther(r), u"Words only in Tiro: alpha, beta"_s);
        QCOMPARE(CompareTexts::chars(std::nullopt, true), u"—"_s);
        r.oursChars = 12345;
        // The flag selects oursChars here, and the number is printed without digit grouping.
        QCOMPARE(CompareTexts::chars(r, true), u"12345 chars"_s);
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output must be included after the full
// definition.
OSTREL_TEST(ToolRulesTest)
#include "ToolRulesTest.moc"
