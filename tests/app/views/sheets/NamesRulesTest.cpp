/*
 * Checks the rules for reviewing suggested name spellings on plain values, without building a
 * sheet. The tests for rows, the batch and the change button share one sample from check(), so
 * altering an entry there shifts the expected results of several tests at once. The remaining
 * tests cover the badge and the wording in Korean and English. The language is global state: tests
 * that need English switch to it themselves, and cleanup() puts Korean back, which texts() relies
 * on for its first comparisons.
 */
#include "views/sheets/NamesRules.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

namespace {

// The defaults describe a sure suggestion for a person that is still open: high confidence and no
// state. A case names only what sets it apart.
NameSuggestion suggestion(const QString &heard, const QString &to, const QString &kind = u"person"_qs,
                          const QString &confidence = u"high"_qs, std::optional<QString> state = std::nullopt)
{
    NameSuggestion s;
    s.heard = heard;
    s.suggestion = to;
    s.kind = kind;
    s.confidence = confidence;
    s.state = state;
    return s;
}

// A check with one of every case the sheet tells apart.
NameCheck check()
{
    NameCheck c;
    // The first two are the sure ones that the batch takes. "Seul" has only medium confidence,
    // "Parc" has high confidence but no replacement to offer, and the last two carry a state that
    // marks them as settled. That gives four open rows out of six, and two in an untouched batch.
    c.names = {
        suggestion(u"Kim Minsoo"_qs, u"Kim Min-su"_qs),
        suggestion(u"radez"_qs, u"Radez"_qs, u"term"_qs),
        suggestion(u"Seul"_qs, u"Seoul"_qs, u"place"_qs, u"medium"_qs),
        suggestion(u"Parc"_qs, QString(), u"person"_qs),
        suggestion(u"done"_qs, u"Done"_qs, u"person"_qs, u"high"_qs, u"applied"_qs),
        suggestion(u"kept"_qs, u"Kept"_qs, u"person"_qs, u"high"_qs, u"dismissed"_qs),
    };
    return c;
}

QStringList heards(const QList<NameSuggestion> &list)
{
    QStringList out;
    for (const auto &s : list)
        out.append(s.heard);
    return out;
}

} // namespace

// The names sheet's rows, corrections, vocabulary choices and batch, and the badge.
class NamesRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void rows()
    {
        // Without a check there are no rows, even when settled ones are asked for.
        QCOMPARE(NamesRules::rows(std::nullopt, true).size(), 0);
        // With the flag off, the applied and dismissed entries are left out and the others keep
        // their order; with it on, all six come back.
        QCOMPARE(heards(NamesRules::rows(check(), false)),
                 (QStringList{u"Kim Minsoo"_qs, u"radez"_qs, u"Seul"_qs, u"Parc"_qs}));
        QCOMPARE(NamesRules::rows(check(), true).size(), 6);
    }

    // The batch takes the sure ones with their typed corrections (trimmed) and
    // vocabulary choices; a cleared correction leaves the batch.
    void batch_data()
    {
        QTest::addColumn<NamesRules::Edits>("edits");
        QTest::addColumn<NamesRules::Choices>("vocab");
        QTest::addColumn<QStringList>("expected"); // heard=replacement/vocabulary
        // Shows the vocabulary defaults when no choice was made: on for the person (1), off for
        // the term (0). "Seul", "Parc" and the settled entries are not sent.
        QTest::newRow("untouched") << NamesRules::Edits{} << NamesRules::Choices{}
                                   << QStringList{u"Kim Minsoo=Kim Min-su/1"_qs, u"radez=Radez/0"_qs};
        QTest::newRow("typed with spaces, term ticked")
            << NamesRules::Edits{{u"Kim Minsoo"_qs, u"  Kim Minsu \t"_qs}}
            << NamesRules::Choices{{u"radez"_qs, true}}
            << QStringList{u"Kim Minsoo=Kim Minsu/1"_qs, u"radez=Radez/1"_qs};
        // The typed spaces trim to nothing, which counts as a cleared correction and does not fall
        // back to the suggestion "Radez". The explicit false also shows that a choice overrides
        // the default for a person.
        QTest::newRow("cleared correction drops out")
            << NamesRules::Edits{{u"radez"_qs, u"  "_qs}} << NamesRules::Choices{{u"Kim Minsoo"_qs, false}}
            << QStringList{u"Kim Minsoo=Kim Min-su/0"_qs};
        // Edited back to the heard text: still sure, and still sent.
        QTest::newRow("back to the heard text")
            << NamesRules::Edits{{u"radez"_qs, u"radez"_qs}} << NamesRules::Choices{}
            << QStringList{u"Kim Minsoo=Kim Min-su/1"_qs, u"radez=radez/0"_qs};
    }
    void batch()
    {
        QFETCH(NamesRules::Edits, edits);
        QFETCH(NamesRules::Choices, vocab);
        QFETCH(QStringList, expected);
        QStringList got;
        // Flattens each entry to text such as "radez=Radez/0", so that a failure is readable.
        // Lists are compared in order, so the batch must keep the order of the check.
        for (const auto &p : NamesRules::batch(check(), edits, vocab))
            got.append(p.heard + u'=' + p.replacement + u'/' + QString::number(int(p.vocabulary)));
        QCOMPARE(got, expected);
    }

    void change_data()
    {
        QTest::addColumn<QString>("heard");
        QTest::addColumn<QString>("typed"); // empty: nothing typed
        QTest::addColumn<bool>("working");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("suggestion") << u"Seul"_qs << QString() << false << true;
        QTest::newRow("while working") << u"Seul"_qs << QString() << true << false;
        QTest::newRow("no suggestion, nothing typed") << u"Parc"_qs << QString() << false << false;
        // A typed correction makes up for a missing suggestion.
        QTest::newRow("typed for no suggestion") << u"Parc"_qs << u"Park"_qs << false << true;
        // One space is not an empty string, so change() stores it as an edit. Trimmed, it is a
        // cleared correction and disables the button, whereas with no edit at all the suggestion
        // would count.
        QTest::newRow("cleared") << u"Seul"_qs << u" "_qs << false << false;
        // "Seul " trims to the heard text, so there is nothing to change. The batch differs here:
        // it still sends "radez=radez".
        QTest::newRow("heard text") << u"Seul"_qs << u"Seul "_qs << false << false;
    }
    void change()
    {
        QFETCH(QString, heard);
        QFETCH(QString, typed);
        QFETCH(bool, working);
        QFETCH(bool, enabled);
        NamesRules::Edits edits;
        if (!typed.isEmpty())
            edits.insert(heard, typed);
        // Kept in a local because the iterator found below points into this list.
        const auto rows = NamesRules::rows(check(), false);
        // Finding a row by its heard text works because each heard text occurs once in the sample.
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const auto &s) { return s.heard == heard; });
        QVERIFY(it != rows.end());
        QCOMPARE(NamesRules::changeEnabled(*it, edits, working), enabled);
    }

    void badge_data()
    {
        QTest::addColumn<bool>("checking");
        QTest::addColumn<bool>("hasCheck");
        QTest::addColumn<int>("pending");
        QTest::addColumn<int>("badge");
        QTest::addColumn<QString>("en");
        // A running check wins although a result with 3 pending names exists, and its text carries
        // no count.
        QTest::newRow("checking beats a result") << true << true << 3 << int(NamesTexts::BadgeChecking)
                                                 << u"Checking names"_qs;
        QTest::newRow("no check") << false << false << 0 << int(NamesTexts::BadgeCheck) << u"Check names"_qs;
        // A finished check with nothing left open offers to check again, unlike the case where no
        // check was ever made.
        QTest::newRow("nothing pending") << false << true << 0 << int(NamesTexts::BadgeOpen)
                                         << u"Check names again"_qs;
        QTest::newRow("pending") << false << true << 4 << int(NamesTexts::BadgePending) << u"Check names (4)"_qs;
    }
    void badge()
    {
        QFETCH(bool, checking);
        QFETCH(bool, hasCheck);
        QFETCH(int, pending);
        QFETCH(int, badge);
        QFETCH(QString, en);
        Lang::setCurrent(UILang::en);
        QCOMPARE(NamesTexts::badge(checking, hasCheck, pending), badge);
        // Uses the expected badge from the row, so the wording is tested apart from the choice of
        // badge.
        QCOMPARE(NamesTexts::badgeText(badge, pending), en);
    }

    void texts()
    {
        // These first comparisons need Korean and must stay above the switch to English.
        QCOMPARE(NamesTexts::badgeText(NamesTexts::BadgePending, 2), u"이름 확인 2개"_qs);
        QCOMPARE(NamesTexts::places(3), u"3곳"_qs);
        QCOMPARE(NamesTexts::emptyText(true), QString());
        Lang::setCurrent(UILang::en);
        // English needs a singular form for one place.
        QCOMPARE(NamesTexts::places(1), u"1 place"_qs);
        QCOMPARE(NamesTexts::batchLabel(2), u"Change all sure ones (2)"_qs);
        QCOMPARE(NamesTexts::emptyText(false), u"No names to check."_qs);
        QCOMPARE(NamesTexts::placeholder(QString()), u"Enter the correct spelling"_qs);
    }
};

OSTREL_TEST(NamesRulesTest)
#include "NamesRulesTest.moc"
