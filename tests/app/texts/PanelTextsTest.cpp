/*
 * Checks which source wins when several could supply a text of the note panel, and what appears
 * when none can. Depending on the text, candidates are the recording's own fields, the document,
 * the template library and built-in names in the UI language. Most cases are tables whose rows run
 * through the matching slot, and a few slots change one Recording step by step, so their order of
 * lines matters. Besides PanelTexts, the folder menu entries of NoteRules are covered.
 */
#include "support/app/NoteFixtures.h"

#include "views/note/NoteRules.h"
#include "texts/PanelTexts.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>
#include <QTimeZone>

using namespace NoteFixtures;
using namespace Qt::StringLiterals;

// The note panel's chips, processing steps and document headings.
class PanelTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Slots such as chips() compare Korean texts without setting the language, so they depend on
    // this reset after a slot or row that chose English.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void contextChip_data()
    {
        // A variant can be invalid, which lets the table tell a context that was never set from an
        // empty one. Both must offer to add one.
        QTest::addColumn<QVariant>("context");
        QTest::addColumn<QString>("en");
        // Exactly 18 characters, the longest context shown whole. One more character and the text
        // is cut back to these 18, with the ellipsis added on top.
        const QString hangul18 = u"가나다라마바사아자차카타파하가나다라"_s;
        QTest::newRow("absent") << QVariant() << u"Add context"_s;
        QTest::newRow("empty") << QVariant(QString()) << u"Add context"_s;
        QTest::newRow("18 whole") << QVariant(hangul18) << u"Context: "_s + hangul18;
        QTest::newRow("19 cut") << QVariant(hangul18 + u"X"_s) << u"Context: "_s + hangul18 + u"…"_s;
        // A flag is one character of four UTF-16 units: the cut never splits it.
        const QString flags = u"🇰🇷"_s.repeated(19);
        QTest::newRow("graphemes, not units") << QVariant(flags)
                                              << u"Context: "_s + u"🇰🇷"_s.repeated(18) + u"…"_s;
    }

    void contextChip()
    {
        QFETCH(QVariant, context);
        QFETCH(QString, en);
        Recording rec;
        // An invalid variant must leave the field unset: toString() would turn it into an empty
        // string and the "absent" row would test the same as "empty".
        if (context.isValid())
            rec.context = context.toString();
        Lang::setCurrent(UILang::en);
        QCOMPARE(PanelTexts::contextChip(rec), en);
    }

    void chips()
    {
        Recording rec;
        // A kind without words of its own gets the general name, and its symbol differs from that
        // of a meeting.
        rec.kind = u"interview"_s;
        QCOMPARE(PanelTexts::kindSymbol(rec.kind), u"graduationcap"_s);
        QCOMPARE(PanelTexts::kindName(rec.kind), u"녹음"_s);
        QCOMPARE(PanelTexts::kindSymbol(u"meeting"_s), u"person.2"_s);
        // Neither a date nor a duration is set yet, so the chip has nothing to show.
        QCOMPARE(PanelTexts::dateChip(rec), QString());
        // 125,000 ms are 2 minutes and 5 seconds; the chip drops the seconds.
        rec.durationMs = 125'000;
        QCOMPARE(PanelTexts::dateChip(rec), u"2분"_s);
        QCOMPARE(PanelTexts::reviewChip(rec), QString());
        // A count of zero is treated like a missing one, so the chip never says that 0 places need
        // checking.
        rec.reviewCount = 0;
        QCOMPARE(PanelTexts::reviewChip(rec), QString());
        rec.reviewCount = 3;
        QCOMPARE(PanelTexts::reviewChip(rec), u"확인 필요 3"_s);
        // The first argument is the menu entry and the second the recording's current folder; the
        // check mark appears when they are equal. Two empty names are equal as well, which marks
        // the "no folder" entry.
        QCOMPARE(NoteRules::folderEntry({}, {}), u"✓ 폴더 없음"_s);
        rec.folder = u"Work"_s;
        QCOMPARE(NoteRules::folderEntry({}, u"Work"_s), u"폴더 없음"_s);
        QCOMPARE(NoteRules::folderEntry(u"Work"_s, u"Work"_s), u"✓ Work"_s);
        QCOMPARE(NoteRules::folderEntry(u"Home"_s, u"Work"_s), u"Home"_s);
        QCOMPARE(PanelTexts::folderChip(rec), u"Work"_s);
    }

    void step_data()
    {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QVariant>("transcriptReady");
        // Steps count from 0: uploading is 0, waiting and transcribing share 1, organizing is 2.
        QTest::addColumn<int>("step");
        // A known progress word beats the flag: the transcript is marked ready, but the step stays
        // 0.
        QTest::newRow("uploading") << u"uploading"_s << QVariant(true) << 0;
        QTest::newRow("waiting") << u"waiting"_s << QVariant() << 1;
        QTest::newRow("transcribing") << u"transcribing"_s << QVariant(true) << 1;
        QTest::newRow("organizing") << u"organizing"_s << QVariant() << 2;
        // With no progress word the flag decides: ready means step 2, otherwise step 1. An unknown
        // word with no flag also lands on 1.
        QTest::newRow("empty, transcript ready") << QString() << QVariant(true) << 2;
        QTest::newRow("empty, not ready") << QString() << QVariant(false) << 1;
        QTest::newRow("unknown word, absent") << u"queued"_s << QVariant() << 1;
    }

    void step()
    {
        QFETCH(QString, progress);
        QFETCH(QVariant, transcriptReady);
        QFETCH(int, step);
        const std::optional<bool> ready = transcriptReady.isValid() ? std::optional(transcriptReady.toBool())
                                                                    : std::nullopt;
        QCOMPARE(PanelTexts::step(progress, ready), step);
    }

    void estimate()
    {
        // The current time is passed in, so the outcome does not depend on when the test runs. The
        // finish lies five minutes ahead at first and five minutes back later, where no estimate
        // is shown.
        const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(6, 0), QTimeZone::utc());
        // Only the beginning is compared; the time of day that follows is left open.
        QVERIFY(PanelTexts::estimate(u"2026-03-05T06:05:00Z"_s, now).startsWith(u"끝날 때쯤: "_s));
        Lang::setCurrent(UILang::en);
        QVERIFY(PanelTexts::estimate(u"2026-03-05T06:05:00Z"_s, now).startsWith(u"Estimated finish: Mar 5, "_s));
        QCOMPARE(PanelTexts::estimate(u"2026-03-05T05:55:00Z"_s, now), QString());
        QCOMPARE(PanelTexts::estimate(u"soon"_s, now), QString());
        QCOMPARE(PanelTexts::estimate(std::nullopt, now), QString());
    }

    void failureMessage()
    {
        Recording rec;
        // Only the failed step is known here, and it is not shown: without a message the general
        // sentence appears.
        rec.error = RecError{u"transcribe"_s, std::nullopt};
        Lang::setCurrent(UILang::en);
        QCOMPARE(PanelTexts::failureMessage(rec), u"Something went wrong."_s);
        // The message comes back character for character, markup included, so a view that shows it
        // has to display it as plain text if the tags are not to take effect.
        rec.error->message = u"<b>quota</b>"_s;
        QCOMPARE(PanelTexts::failureMessage(rec), u"<b>quota</b>"_s);
    }

    void sectionTitle_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("hasItems");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("shown");
        // The typed parameters turn all arguments into the column types. With bare << a value of
        // the wrong type would still compile and fail only when the test runs.
        const auto row = [](const char *name, const QString &key, const QString &title, const QString &type,
                            bool hasItems, bool english, const QString &shown) {
            QTest::newRow(name) << key << title << type << hasItems << english << shown;
        };
        row("own title", u"s1"_s, u"회의 요약"_s, u"bullets"_s, true, true, u"회의 요약"_s);
        row("own title trimmed", u"s1"_s, u"  요약 \t"_s, u"bullets"_s, true, true, u"요약"_s);
        // Column names are added when the type is "table" and there are items; the next two rows
        // each take away one of these conditions.
        row("table with items", u"t"_s, u"일정"_s, u"table"_s, true, true, u"일정  (Who / What)"_s);
        row("table without items", u"t"_s, u"일정"_s, u"table"_s, false, true, u"일정"_s);
        row("list never lists columns", u"t"_s, u"일정"_s, u"bullets"_s, true, true, u"일정"_s);
        // A title that only repeats the key: the template names it.
        row("template names the key", u"summary"_s, u"summary"_s, u"bullets"_s, true, true, u"Meeting summary"_s);
        row("template names a blank title", u"next"_s, u" "_s, u"bullets"_s, true, true, u"Next steps"_s);
        // Neither: a built-in name of the key, then of the type, in the UI language.
        row("built-in key, English", u"action"_s, u"action"_s, u"action"_s, true, true, u"Action items"_s);
        row("built-in key, Korean", u"action"_s, u"action"_s, u"action"_s, true, false, u"할 일"_s);
        // The key "k7" has no built-in name and the title is empty, so the type "decision"
        // supplies the name.
        row("built-in type", u"k7"_s, u""_s, u"decision"_s, true, true, u"Decisions"_s);
        row("built-in table keeps columns", u"table"_s, u"table"_s, u"table"_s, true, false, u"표  (Who / What)"_s);
        // Last resort, as "prose" has no built-in name: the key when the title is empty, else the
        // title.
        row("nothing known: the key", u"k7"_s, u""_s, u"prose"_s, true, true, u"k7"_s);
        row("nothing known: the title", u"misc"_s, u"misc"_s, u"prose"_s, true, true, u"misc"_s);
    }

    void sectionTitle()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(bool, hasItems);
        QFETCH(bool, english);
        QFETCH(QString, shown);
        Lang::setCurrent(english ? UILang::en : UILang::ko);
        // Columns are given for all types, so the rows that expect none prove that they are left
        // out rather than missing.
        DocSection s = section(type, key, QStringList{u"Who"_s, u"What"_s});
        s.title = title;
        TemplateSection summary;
        summary.key = u"summary"_s;
        summary.title = u"Meeting summary"_s;
        TemplateSection next;
        next.key = u"next"_s;
        next.title = u"Next steps"_s;
        // Placed first in the list below, so a lookup that took the first entry without comparing
        // keys would show "Unkeyed".
        TemplateSection unkeyed; // a section added on this machine names nothing
        unkeyed.title = u"Unkeyed"_s;
        QCOMPARE(PanelTexts::sectionTitle(s, hasItems, {unkeyed, summary, next}), shown);
    }

    void templateLabel_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("shown");
        // The id "mine" is not a built-in one, so the Korean name stays even in the English UI. A
        // built-in id, as in the next row, swaps the stored name for the English one.
        QTest::newRow("the document's name") << u"mine"_s << u"내 양식"_s << true << u"내 양식"_s;
        QTest::newRow("built-in in English") << u"tpl_meeting_ir"_s << u"IR 미팅"_s << true << u"IR / pitch"_s;
        QTest::newRow("built-in in Korean") << u"tpl_meeting_ir"_s << u"IR 미팅"_s << false << u"IR 미팅"_s;
        // Named only by its id: the library's template of that id names it.
        QTest::newRow("id as name, from the library") << u"tpl_meeting"_s << u"tpl_meeting"_s << true << u"회의록"_s;
        QTest::newRow("no name, from the library") << u"tpl_meeting"_s << u""_s << false << u"회의록"_s;
        // The library in this test has no such template and the name only repeats the id, so the
        // built-in English name steps in. If that is missing too, a general word is used.
        QTest::newRow("unknown, built-in English") << u"tpl_lecture_cornell"_s << u"tpl_lecture_cornell"_s << true
                                                   << u"Cornell notes"_s;
        QTest::newRow("unknown anywhere") << u"tpl_gone"_s << u"tpl_gone"_s << true << u"Template"_s;
        QTest::newRow("unknown anywhere, Korean") << u"tpl_gone"_s << u""_s << false << u"양식"_s;
    }

    void templateLabel()
    {
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(bool, english);
        QFETCH(QString, shown);
        Lang::setCurrent(english ? UILang::en : UILang::ko);
        // "tpl_gone_too" begins with the id "tpl_gone" that two rows look up. Matching by prefix
        // would show it there, while matching the whole id finds nothing.
        const QList<TemplateInfo> library{
            TemplateInfo(u"tpl_gone_too"_s, u"meeting"_s, u"tpl_gone_too"_s, std::nullopt, std::nullopt, std::nullopt),
            TemplateInfo(u"tpl_meeting"_s, u"meeting"_s, u"회의록"_s, u"builtin"_s, std::nullopt, std::nullopt)};
        QCOMPARE(PanelTexts::templateLabel(TemplateRef{id, name}, library), shown);
    }

    void groupHeaders_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("headers");
        // The items are titled A, A, B, none, B. A header appears where the title differs from the
        // item before, so the second A has none, and the untitled item ends the run, which makes B
        // appear again.
        QTest::newRow("grouped") << u"grouped"_s << QStringList{u"A"_s, {}, u"B"_s, {}, u"B"_s};
        QTest::newRow("other types none") << u"bullets"_s << QStringList{{}, {}, {}, {}, {}};
    }

    void groupHeaders()
    {
        QFETCH(QString, type);
        QFETCH(QStringList, headers);
        DocSection s = section(type);
        QList<DocItem> items;
        for (const std::optional<QString> &title :
             {std::optional(u"A"_s), std::optional(u"A"_s), std::optional(u"B"_s), std::optional<QString>(),
              std::optional(u"B"_s)}) {
            DocItem i = item(u"x"_s);
            i.groupTitle = title;
            items.append(i);
        }
        // The items have to be in the section before the loop, because groupHeader() gets just the
        // section and an index.
        s.items = items;
        QStringList shown;
        for (qsizetype j = 0; j < items.size(); ++j)
            shown.append(PanelTexts::groupHeader(s, j));
        QCOMPARE(shown, headers);
    }

    void templateItem()
    {
        // The check mark compares the first and third arguments, the ids; the name between them is
        // only displayed.
        QCOMPARE(PanelTexts::templateItem(u"mine"_s, u"Mine"_s, u"mine"_s), u"✓ Mine"_s);
        QCOMPARE(PanelTexts::templateItem(u"mine"_s, u"Mine"_s, u"other"_s), u"Mine"_s);
    }
};

OSTREL_TEST(PanelTextsTest)
#include "PanelTextsTest.moc"
