/*
 * Checks how the interface language is chosen and what follows from it: the text T() picks, the
 * locale, and template names, along with the plural and clock formatting. Lang::resolve() gets the
 * setting, the preferred languages and the environment as arguments, so its table can cover the
 * precedence without touching the process. The current language, by contrast, is shared by the
 * tests, and those that switch it rely on cleanup() to put Korean back.
 */
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

class LangTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function and every data row, also when a check failed midway, so an
    // English setting can't leak into the next test.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // Qt Test runs slots in declaration order, so as the first one this sees the language before
    // any other test here has set it.
    void koreanUntilApplied() { QCOMPARE(T(QStringLiteral("한"), QStringLiteral("en")), QStringLiteral("한")); }

    // Order of precedence: a recognised environment value, then an exact setting, then the first
    // preferred language. An invalid QVariant stands for an absent value.
    void resolve_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<QStringList>("preferred");
        QTest::addColumn<QVariant>("envValue");
        QTest::addColumn<QString>("expected");

        const QVariant none;
        QTest::newRow("env upper EN beats setting ko") << QVariant(u"ko"_qs) << QStringList{u"ko-KR"_qs} << QVariant(u"EN"_qs) << u"en"_qs;
        QTest::newRow("empty env ignored") << QVariant(u"en"_qs) << QStringList{u"ko-KR"_qs} << QVariant(u""_qs) << u"en"_qs;
        QTest::newRow("other env ignored") << QVariant(u"ko"_qs) << QStringList{u"en-US"_qs} << QVariant(u"fr"_qs) << u"ko"_qs;
        // Case is ignored for the environment value but not for the setting: "EN" here doesn't
        // count, so the choice falls to ko-KR.
        QTest::newRow("setting EN is no setting") << QVariant(u"EN"_qs) << QStringList{u"ko-KR"_qs} << none << u"ko"_qs;
        QTest::newRow("setting padded is no setting") << QVariant(u" en"_qs) << QStringList{u"ko"_qs} << none << u"ko"_qs;
        QTest::newRow("system ko first") << QVariant(u"system"_qs) << QStringList{u"ko-KR"_qs, u"en-US"_qs} << none << u"ko"_qs;
        // The language part decides, not the region: en-KR gives English even with ko-KR next in
        // the list.
        QTest::newRow("system en first") << QVariant(u"system"_qs) << QStringList{u"en-KR"_qs, u"ko-KR"_qs} << none << u"en"_qs;
        QTest::newRow("system upper KO") << none << QStringList{u"KO-kr"_qs} << none << u"ko"_qs;
        QTest::newRow("no preferred gives en") << QVariant(u"system"_qs) << QStringList{} << none << u"en"_qs;
    }

    void resolve()
    {
        QFETCH(QVariant, setting);
        QFETCH(QStringList, preferred);
        QFETCH(QVariant, envValue);
        QFETCH(QString, expected);
        QMap<QString, QString> env;
        // An absent value adds no key at all, which keeps it distinct from a variable that is
        // present but empty.
        if (envValue.isValid())
            env.insert(u"RADEZ_ARA_LANG"_qs, envValue.toString());
        const std::optional<QString> s = setting.isValid() ? std::optional(setting.toString()) : std::nullopt;
        QCOMPARE(toString(Lang::resolve(s, preferred, env)), expected);
    }

    // apply() reads the process environment and stores what it resolves.
    void applyStoresTheResolvedLanguage()
    {
        const QByteArray saved = qgetenv("RADEZ_ARA_LANG");
        // Kept separately from the saved bytes so that a variable that wasn't set is removed again
        // afterwards, not left behind as an empty one.
        const bool hadValue = qEnvironmentVariableIsSet("RADEZ_ARA_LANG");
        qputenv("RADEZ_ARA_LANG", "EN");
        const UILang applied = Lang::apply(u"ko"_qs);
        // The environment is restored before the first check, because a failing QVERIFY returns
        // from the function at once.
        if (hadValue)
            qputenv("RADEZ_ARA_LANG", saved);
        else
            qunsetenv("RADEZ_ARA_LANG");
        QVERIFY(applied == UILang::en);
        QVERIFY(Lang::isEnglish());
        QCOMPARE(Lang::locale().name(), u"en_US"_qs);
        Lang::setCurrent(UILang::ko);
        QCOMPARE(Lang::locale().name(), u"ko_KR"_qs);
    }

    void uiLangIsExactMatch()
    {
        QVERIFY(!uiLangFromString(u"KO"_qs));
        QVERIFY(uiLangFromString(u"en"_qs) == UILang::en);
    }

    void pluralForms_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("irregular");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one") << qint64(1) << u"place"_qs << QString() << u"1 place"_qs;
        QTest::newRow("zero") << qint64(0) << u"place"_qs << QString() << u"0 places"_qs;
        // Only exactly 1 takes the singular, so -1 is plural like 0.
        QTest::newRow("minus one") << qint64(-1) << u"place"_qs << QString() << u"-1 places"_qs;
        QTest::newRow("irregular") << qint64(2) << u"person"_qs << u"people"_qs << u"2 people"_qs;
    }

    void pluralForms()
    {
        QFETCH(qint64, n);
        QFETCH(QString, word);
        QFETCH(QString, irregular);
        QFETCH(QString, expected);
        // A null column means that no irregular form is given, and the plural is then the word
        // with an s.
        QCOMPARE(plural(n, word, irregular.isNull() ? std::nullopt : std::optional(irregular)), expected);
    }

    void clockTexts_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        QTest::newRow("negative") << qint64(-500) << u"00:00"_qs;
        // 59'999 ms is cut to 59 s; rounding would show 01:00 too early.
        QTest::newRow("no rounding") << qint64(59'999) << u"00:59"_qs;
        QTest::newRow("under an hour") << qint64(3'599'999) << u"59:59"_qs;
        QTest::newRow("one hour") << qint64(3'600'000) << u"1:00:00"_qs;
        // 36'061'000 ms is 36'061 s: 10 h, and the remaining 61 s make 1 min 1 s. From one hour
        // on, the hours come first, without padding.
        QTest::newRow("ten hours") << qint64(36'061'000) << u"10:01:01"_qs;
        // 360'000'000 s is 100000 h. The hours grow without wrapping into days, and the
        // millisecond count needs 64 bits.
        QTest::newRow("past int range of seconds") << qint64(360'000'000'000) << u"100000:00:00"_qs;
    }

    void clockTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QCOMPARE(clock(ms), expected);
    }

    // In Korean the name passed in is returned even for a known id. In English a known id gets its
    // English name, while an unknown one, such as a user's own template, keeps the name passed in.
    void templateNames()
    {
        QCOMPARE(TemplateNames::english().size(), 18);
        QCOMPARE(TemplateNames::display(u"tpl_meeting_ir"_qs, u"IR 피치"_qs), u"IR 피치"_qs);
        QCOMPARE(TemplateNames::display(u"custom"_qs, u"내 양식"_qs), u"내 양식"_qs);
        Lang::setCurrent(UILang::en);
        QCOMPARE(TemplateNames::display(u"tpl_meeting_ir"_qs, u"IR 피치"_qs), u"IR / pitch"_qs);
        QCOMPARE(TemplateNames::display(u"custom"_qs, u"내 양식"_qs), u"내 양식"_qs);
        QCOMPARE(T(u"한"_qs, u"en"_qs), u"en"_qs);
    }
};

OSTREL_TEST(LangTest)
#include "LangTest.moc"
