/*
 * Checks the wording that ItemTexts derives from one document item and the section it sits in. The
 * slots ending in _data fill tables whose rows Qt Test hands one at a time to the slot of the same
 * name without the suffix, while the other slots build their cases by hand. Sections and items
 * come from the NoteFixtures builders, so a row needs just a type, a key and some JSON fields. The
 * UI language is shared global state: slots expect Korean until they switch to English themselves.
 */
#include "support/app/NoteFixtures.h"

#include "texts/ItemTexts.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

using namespace NoteFixtures;
using namespace Qt::StringLiterals;

// The item row's texts: label, quote look, body, bullet, facts, pills and the
// source lines, in both languages where they have words.
class ItemTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each data row, also after a failed comparison, which leaves the slot
    // early. Without it the first row of meta() would leave English set, and the next row would
    // compare its Korean column with English text.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void body_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("lead");
        QTest::addColumn<QString>("label");  // "-" for none
        QTest::addColumn<bool>("quoted");
        QTest::addColumn<bool>("bullet");
        QTest::addColumn<QString>("main");
        // The empty cell is dropped before joining, so the three cells give one arrow between a
        // and c instead of two in a row.
        QTest::newRow("table skips the empty middle cell")
            << "table" << "t" << QByteArray(R"({"cells": ["a", "", "c"]})") << false << "-" << false << true
            << u"a  \u2192  c"_s;
        // A cell of one space counts as empty too. With no cell left to join, the row falls back
        // to the item's own text.
        QTest::newRow("table of empty cells shows the text")
            << "table" << "t" << QByteArray(R"({"cells": ["", " "]})") << false << "-" << false << true << u"body"_s;
        // The label text alone turns the row into a quote, and a quote loses its bullet. The
        // section key plays no part: further down, the key "emphasis" with the label "Key point"
        // stays a plain bulleted row.
        QTest::newRow("emphasis label is a quote")
            << "grouped" << "g" << QByteArray(R"({"label": "교수 강조"})") << false << u"교수 강조"_s << true << false
            << u"body"_s;
        QTest::newRow("other label keeps the bullet")
            << "grouped" << "g" << QByteArray(R"({"label": "Budget"})") << false << u"Budget"_s << false << true
            << u"body"_s;
        QTest::newRow("questions label is a quote")
            << "grouped" << "g" << QByteArray(R"({"label": "질문과 답"})") << false << u"질문과 답"_s << true << false
            << u"body"_s;
        QTest::newRow("emphasis section with another label is no quote")
            << "grouped" << "emphasis" << QByteArray(R"({"label": "Key point"})") << false << u"Key point"_s << false
            << true << u"body"_s;
        // The section type "quote" does not give the quote look by itself. That look follows from
        // the label, and here there is none.
        QTest::newRow("quote section item is a plain row") << "quote" << "quotes" << QByteArray() << false << "-"
                                                           << false << true << u"body"_s;
        QTest::newRow("qa section item is a plain row") << "qa" << "qa" << QByteArray() << false << "-" << false
                                                        << true << u"body"_s;
        // The field holds a label that would make a quote in a grouped section. In a bullets
        // section it is ignored, so neither label nor quote look appears and the bullet stays.
        QTest::newRow("label only in grouped sections")
            << "bullets" << "b" << QByteArray(R"({"label": "교수 강조"})") << false << "-" << false << true << u"body"_s;
        // Same grouped section as above and no quote, yet no bullet: the lead flag is enough to
        // remove it.
        QTest::newRow("lead has no bullet") << "grouped" << "g" << QByteArray() << true << "-" << false << false
                                            << u"body"_s;
        QTest::newRow("prose has no bullet") << "prose" << "p" << QByteArray() << false << "-" << false << false
                                             << u"body"_s;
    }

    void body()
    {
        QFETCH(QString, type);
        QFETCH(QString, key);
        QFETCH(QByteArray, fields);
        QFETCH(bool, lead);
        QFETCH(QString, label);
        QFETCH(bool, quoted);
        QFETCH(bool, bullet);
        QFETCH(QString, main);
        const DocSection s = section(type, key);
        const DocItem i = item(u"body"_s, fields);
        // The null pointer means that no save is pending, so the values come from the item itself.
        const std::optional<QString> shownLabel = ItemTexts::label(s, i, nullptr);
        // The dash stands in for a missing label, so that one string column can hold both
        // outcomes. A real label of "-" could not be told apart from none, so no row should use
        // it.
        QCOMPARE(shownLabel.value_or(u"-"_s), label);
        QCOMPARE(ItemTexts::quoted(shownLabel), quoted);
        // The three calls form a chain: the label decides the quote look, and the quote look
        // together with section and lead decides the bullet.
        QCOMPARE(ItemTexts::bullet(s, lead, ItemTexts::quoted(shownLabel)), bullet);
        QCOMPARE(ItemTexts::mainText(s, i, nullptr), main);
    }

    // While a save is pending the row shows the saved values; a blank pending
    // label keeps the item's own, and no label appears where the item has none.
    void pendingValues()
    {
        const DocSection grouped = section(u"grouped"_s);
        const DocItem labelled = item(u"old"_s, R"({"label": "Old"})");
        // The draft is filled by position: text first, label second, cells last. The label carries
        // spaces and a tab to show that it is trimmed before display, giving "New".
        ItemDraft pending(u"new"_s, u"  New\t"_s, {}, {}, {});
        QCOMPARE(ItemTexts::label(grouped, labelled, &pending), u"New"_s);
        QCOMPARE(ItemTexts::mainText(grouped, labelled, &pending), u"new"_s);
        // Trimming leaves nothing of this label, so the item's "Old" returns. The draft keeps this
        // blank label for the check on an item without a label below, where neither side has one
        // to offer.
        pending.label = u"  "_s;
        QCOMPARE(ItemTexts::label(grouped, labelled, &pending), u"Old"_s);
        QVERIFY(!ItemTexts::label(grouped, item(u"x"_s), &pending));
        // An emptied pending text does not blank the row either: the saved text "old" shows again.
        pending.text.clear();
        QCOMPARE(ItemTexts::mainText(grouped, labelled, &pending), u"old"_s);

        const DocSection table = section(u"table"_s);
        // Only the cells are filled, with x and y. They replace the item's a and b as a whole and
        // are joined with the same arrow as saved cells.
        const ItemDraft cells({}, {}, {}, {}, {u"x"_s, u"y"_s});
        QCOMPARE(ItemTexts::mainText(table, item(u"t"_s, R"({"cells": ["a", "b"]})"), &cells), u"x  \u2192  y"_s);
    }

    void meta_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        // A missing owner of an action is spelled out as a placeholder, while a due text that is
        // not a date is shown word for word.
        QTest::newRow("action with raw due")
            << "action" << QByteArray(R"({"due_raw": "next week"})") << false << u"담당 미정 · 기한 next week"_s
            << u"Owner TBD · Due next week"_s;
        // The order is fixed: edited mark, owner, then due. With both due fields present,
        // 2026-01-02 wins and "soon" is not shown.
        QTest::newRow("edited action, due date beats raw")
            << "action" << QByteArray(R"({"owner": "Minji", "due_date": "2026-01-02", "due_raw": "soon"})") << true
            << u"직접 고침 · 담당 Minji · 기한 2026-01-02"_s << u"Edited · Owner Minji · Due 2026-01-02"_s;
        // Unlike an action without an owner, a decision without a decider gets no placeholder, so
        // the line is empty.
        QTest::newRow("decision without decided_by") << "decision" << QByteArray() << false << QString() << QString();
        QTest::newRow("decision") << "decision" << QByteArray(R"({"decided_by": "Team"})") << false
                                  << u"결정 Team"_s << u"Decided by Team"_s;
        // The owner field is present but belongs to no fact of a bullets row, so only the edited
        // mark remains.
        QTest::newRow("other types only the edited mark")
            << "bullets" << QByteArray(R"({"owner": "x"})") << true << u"직접 고침"_s << u"Edited"_s;
    }

    void meta()
    {
        QFETCH(QString, type);
        QFETCH(QByteArray, fields);
        QFETCH(bool, locked);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        DocItem i = item(u"t"_s, fields);
        // Set just for true, so the other rows test the field as the fixture leaves it rather than
        // an explicit false.
        if (locked)
            i.locked = true;
        QCOMPARE(ItemTexts::metaLine(section(type), i), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(ItemTexts::metaLine(section(type), i), en);
    }

    void quotedSpeaker()
    {
        // The speaker is a fact in quote sections and is passed on untouched, trailing space
        // included. The same item in a bullets section yields an empty list.
        DocItem i = item(u"t"_s);
        i.speaker = u"Prof. Kim "_s;
        QCOMPARE(ItemTexts::meta(section(u"quote"_s), i), QStringList{u"Prof. Kim "_s});
        QCOMPARE(ItemTexts::meta(section(u"bullets"_s), i), QStringList());
    }

    void reviewPill_data()
    {
        // Optional columns keep "absent" apart from "false" and from "empty list", since each of
        // these has its own row.
        QTest::addColumn<std::optional<bool>>("needsReview");
        QTest::addColumn<std::optional<QStringList>>("reasons");
        QTest::addColumn<QString>("pill");
        // One code has words in the UI, "Inferred", and the other has none and is shown as it
        // stands. The first two rows reuse the list to show that reasons without a raised flag
        // give no pill.
        const QStringList odd{u"guess"_s, u"odd_code"_s};
        QTest::newRow("no flag") << std::optional<bool>() << std::optional(odd) << QString();
        QTest::newRow("flag off") << std::optional(false) << std::optional(odd) << QString();
        QTest::newRow("reasons") << std::optional(true) << std::optional(odd) << u"Needs review: Inferred, odd_code"_s;
        // A flag without a reason says so without an empty tail.
        QTest::newRow("no reasons") << std::optional(true) << std::optional<QStringList>() << u"Needs review"_s;
        QTest::newRow("empty reasons") << std::optional(true) << std::optional(QStringList()) << u"Needs review"_s;
        // Blank codes are skipped, so two of them read like an empty list: no colon and no stray
        // comma.
        QTest::newRow("blank codes") << std::optional(true) << std::optional(QStringList{u""_s, u" "_s})
                                     << u"Needs review"_s;
    }

    void reviewPill()
    {
        QFETCH(std::optional<bool>, needsReview);
        QFETCH(std::optional<QStringList>, reasons);
        QFETCH(QString, pill);
        DocItem i = item(u"t"_s);
        i.needsReview = needsReview;
        i.reviewReasons = reasons;
        Lang::setCurrent(UILang::en);
        QCOMPARE(ItemTexts::reviewPill(i), pill);
    }

    void namesPill()
    {
        auto suggestion = [](const QString &heard, const QString &to, std::optional<QString> state = {}) {
            NameSuggestion s;
            s.heard = heard;
            s.suggestion = to;
            s.state = state;
            return s;
        };
        NameCheck check;
        // Four cases in one list: a full pair, a heard name without a replacement, one already
        // applied, and one without heard text. Only the first two may reach the pill.
        check.names = {suggestion(u"김민지"_s, u"김민주"_s), suggestion(u"Sejong"_s, {}),
                       suggestion(u"Done"_s, u"X"_s, u"applied"_s), suggestion({}, u"Nothing"_s)};
        Lang::setCurrent(UILang::en);
        // "Done" occurs in the text but is left out because its state is "applied". The entry with
        // no heard text must be skipped explicitly, as an empty string is contained in every
        // string.
        QCOMPARE(ItemTexts::namesPill(check, u"김민지 and Sejong, Done"_s),
                 u"Check names: 김민지 \u2192 김민주?, Sejong?"_s);
        // Case matters; an empty heard text flags nothing on its own.
        QCOMPARE(ItemTexts::namesPill(check, u"sejong"_s), QString());
        QCOMPARE(ItemTexts::namesPill(std::nullopt, u"Sejong"_s), QString());
    }

    void evidence_data()
    {
        QTest::addColumn<qint64>("segStart");
        QTest::addColumn<qint64>("segEnd");
        QTest::addColumn<QString>("quote");
        QTest::addColumn<QList<qint64>>("lines");
        QTest::addColumn<QString>("shownQuote");
        QTest::newRow("reversed range") << qint64(12) << qint64(10) << u"q"_s << QList<qint64>{10, 11, 12} << QString();
        QTest::newRow("outside the transcript shows the quote")
            << qint64(50) << qint64(52) << u"said"_s << QList<qint64>{} << u"\u201Csaid\u201D"_s;
        QTest::newRow("outside without quote") << qint64(50) << qint64(52) << QString() << QList<qint64>{} << QString();
    }

    void evidence()
    {
        QFETCH(qint64, segStart);
        QFETCH(qint64, segEnd);
        QFETCH(QString, quote);
        QFETCH(QList<qint64>, lines);
        QFETCH(QString, shownQuote);
        DocItem i = item(u"t"_s);
        // The fixture needs its namespace here, since the slot of the same name hides it inside
        // the class. The second range, 0 to 1, must add nothing: no row expects those lines, so
        // the first evidence alone counts.
        i.evidence = QList<Evidence>{NoteFixtures::evidence(segStart, segEnd, 0, quote.isEmpty() ? std::nullopt
                                                                                   : std::optional(quote)),
                                     NoteFixtures::evidence(0, 1)};
        const QList<Segment> found = ItemTexts::evidenceLines(i, segments(20));
        QList<qint64> idx;
        for (const Segment &s : found)
            idx.append(s.idx);
        QCOMPARE(idx, lines);
        // The lines found above are passed in because the quote is a fallback, shown when that
        // list is empty.
        QCOMPARE(ItemTexts::evidenceQuote(i, found), shownQuote);
        i.evidence = QList<Evidence>{};
        QVERIFY(!ItemTexts::hasEvidence(i));
        QVERIFY(ItemTexts::evidenceLines(i, segments(20)).isEmpty());
    }

    void cellCaptions()
    {
        // Two columns and a zero-based index: 1 is the second header, while 2 lies past the end
        // and gets a numbered caption counted from one, "칸 3". A section without headers starts at
        // "Column 1" in the same way.
        const DocSection s = section(u"table"_s, u"t"_s, QStringList{u"Who"_s, u"What"_s});
        QCOMPARE(ItemTexts::cellCaption(s, 1), u"What"_s);
        QCOMPARE(ItemTexts::cellCaption(s, 2), u"칸 3"_s);
        Lang::setCurrent(UILang::en);
        QCOMPARE(ItemTexts::cellCaption(section(u"table"_s), 0), u"Column 1"_s);
    }
};

OSTREL_TEST(ItemTextsTest)
#include "ItemTextsTest.moc"
