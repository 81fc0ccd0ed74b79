/*
 * Checks how the settings form turns three account flags into a status, a status into its text,
 * and a word count into button text. The status rows fix an order of precedence: a server error
 * wins, then a profile, then being signed out, and with no flag set the form is still checking.
 * The UI language is global state, so each test of text sets it before asking for a string.
 */
#include "views/shell/SettingsForm.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using Status = SettingsForm::Status;

// The settings window's status line and vocabulary button text.
class SettingsFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after every data row, also when a failed QCOMPARE has left the test early,
    // so English never leaks into the next test.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void status_data()
    {
        QTest::addColumn<bool>("serverError");
        QTest::addColumn<bool>("profile");
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("error beats a loaded profile") << true << true << false << int(Status::notConnected)
                                                      << QStringLiteral("Not connected");
        QTest::newRow("error while signed out") << true << false << true << int(Status::notConnected)
                                                << QStringLiteral("Not connected");
        QTest::newRow("profile") << false << true << false << int(Status::connected) << QStringLiteral("Connected");
        QTest::newRow("signed out") << false << false << true << int(Status::signInNeeded)
                                    << QStringLiteral("Sign-in needed");
        QTest::newRow("nothing known yet") << false << false << false << int(Status::checking)
                                           << QStringLiteral("Checking…");
    }
    void status()
    {
        QFETCH(bool, serverError);
        QFETCH(bool, profile);
        QFETCH(bool, signedOut);
        QFETCH(int, status);
        QFETCH(QString, text);
        Lang::setCurrent(UILang::en);
        const Status got = SettingsForm::status({serverError, profile, signedOut});
        // Compared as int, the type of the column, so a mismatch prints both numbers.
        QCOMPARE(int(got), status);
        QCOMPARE(SettingsForm::statusText(got), text);
    }

    void vocabulary_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("en");
        QTest::addColumn<QString>("ko");
        // In English only a count of 1 takes the singular: 0 reads "words" just as 2 does. Korean
        // uses one form for all three.
        QTest::newRow("none") << 0 << QStringLiteral("0 words · Edit…") << QStringLiteral("0개 · 고치기…");
        QTest::newRow("one") << 1 << QStringLiteral("1 word · Edit…") << QStringLiteral("1개 · 고치기…");
        QTest::newRow("two") << 2 << QStringLiteral("2 words · Edit…") << QStringLiteral("2개 · 고치기…");
    }
    void vocabulary()
    {
        QFETCH(int, count);
        QFETCH(QString, en);
        QFETCH(QString, ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(SettingsForm::vocabularyText(count), en);
        Lang::setCurrent(UILang::ko);
        QCOMPARE(SettingsForm::vocabularyText(count), ko);
    }

    void choicesIndex()
    {
        const QVariantList sources = SettingsForm::sourceChoices();
        QCOMPARE(sources.size(), 3);
        // These indexes pin the order of the list as well as its content; an unknown key gives -1
        // rather than falling back to the first entry.
        QCOMPARE(SettingsForm::indexOf(sources, QStringLiteral("both")), 0);
        QCOMPARE(SettingsForm::indexOf(sources, QStringLiteral("mic")), 2);
        QCOMPARE(SettingsForm::indexOf(sources, QStringLiteral("nope")), -1);
        QCOMPARE(SettingsForm::indexOf(SettingsForm::languageChoices(), QStringLiteral("system")), 0);
    }
};

OSTREL_TEST(SettingsFormTest)
#include "SettingsFormTest.moc"
