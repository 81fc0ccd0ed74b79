/*
 * Checks the strings and step numbers that PanelTexts derives from a Recording, a DocSection or
 * plain values, by calling its functions directly and comparing what they return. A slot whose
 * name ends in _data fills a table, and the slot of the same name then runs once per row. The
 * interface language is global state shared by the tests: those that expect English switch to it
 * themselves, and the others compare Korean text or strings taken from their own input.
 */
#include "NoteFixtures.h"

#include "display/note/PanelTexts.h"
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
    // Qt Test runs this after every test function and every data row, even a failed one, so a
    // switch to English cannot leak into the Korean comparisons in chips().
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // The context column is a QVariant because an invalid one can stand for a recording without a
    // context, which a QString column could not tell from an empty one.
    void contextChip_data()
    {
        QTest::addColumn<QVariant>("context");
        QTest::addColumn<QString>("en");
        // Fourteen syllables plus the first four again make 18, the longest context shown whole.
        // Adding X makes 19, so the X gives way to an ellipsis.
        const QString hangul18 = u"가나다라마바사아자차카타파하가나다라"_s;
        QTest::newRow("absent") << QVariant() << u"Add context"_s;
        QTest::newRow("empty") << QVariant(QString()) << u"Add context"_s;
        QTest::newRow("18 whole") << QVariant(hangul18) << u"Context: "_s + hangul18;
        QTest::newRow("19 cut") << QVariant(hangul18 + u"X"_s) << u"Context: "_s + hangul18 + u"…"_s;
        // A flag is one character of four UTF-16 units: the cut never splits it.
        const QString flags = u"🇰🇷"_s.repeated(19);
        // Nineteen flags are 76 UTF-16 units, yet 18 flags, or 72 units, are kept. A cut after 18
        // units would end inside the fifth flag.
        QTest::newRow("graphemes, not units") << QVariant(flags)
                                              << u"Context: "_s + u"🇰🇷"_s.repeated(18) + u"…"_s;
    }

    void contextChip()
    {
        QFETCH(QVariant, context);
        QFETCH(QString, en);
        Recording rec;
        if (context.isValid())
            rec.context = context.toString();
        Lang::setCurrent(UILang::en);
        QCOMPARE(PanelTexts::contextChip(rec), en);
    }

    // One recording is filled in step by step, so the order matters: each check relies on the
    // fields set above it and on the later ones still being unset.
    void chips()
    {
        Recording rec;
        rec.kind = u"interview"_s;
        QCOMPARE(PanelTexts::kindSymbol(rec.kind), u"graduationcap"_s);
        QCOMPARE(PanelTexts::kindName(rec.kind), u"녹음"_s);
        QCOMPARE(PanelTexts::kindSymbol(u"meeting"_s), u"person.2"_s);
        QCOMPARE(PanelTexts::dateChip(rec), QString());
        // 125,000 ms is 2 minutes 5 seconds; the chip shows whole minutes and drops the rest.
        rec.durationMs = 125'000;
        QCOMPARE(PanelTexts::dateChip(rec), u"2분"_s);
        QCOMPARE(PanelTexts::reviewChip(rec), QString());
        // A count of zero gives no chip, just like a count that was never set.
        rec.reviewCount = 0;
        QCOMPARE(PanelTexts::reviewChip(rec), QString());
        rec.reviewCount = 3;
        QCOMPARE(PanelTexts::reviewChip(rec), u"확인 필요 3"_s);
        // A null folder stands for the "no folder" entry. The tick marks the recording's current
        // choice, so it moves from this entry to Work once the folder is set.
        QCOMPARE(PanelTexts::folderItem(rec, std::nullopt), u"✓ 폴더 없음"_s);
        rec.folder = u"Work"_s;
        QCOMPARE(PanelTexts::folderItem(rec, std::nullopt), u"폴더 없음"_s);
        QCOMPARE(PanelTexts::folderItem(rec, u"Work"_s), u"✓ Work"_s);
        QCOMPARE(PanelTexts::folderChip(rec), u"Work"_s);
    }

    // A known progress word decides the step even against the flag: "uploading" stays at 0 with
    // the transcript ready. With an empty word the flag chooses between 1 and 2.
    void step_data()
    {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QVariant>("transcriptReady");
        QTest::addColumn<int>("step");
        QTest::newRow("uploading") << u"uploading"_s << QVariant(true) << 0;
        QTest::newRow("waiting") << u"waiting"_s << QVariant() << 1;
        QTest::newRow("transcribing") << u"transcribing"_s << QVariant(true) << 1;
        QTest::newRow("organizing") << u"organizing"_s << QVariant() << 2;
        QTest::newRow("empty, transcript ready") << QString() << QVariant(true) << 2;
        QTest::newRow("empty, not ready") << QString() << QVariant(false) << 1;
        QTest::newRow("unknown word, absent") << u"queued"_s << QVariant() << 1;
    }

    void step()
    {
        QFETCH(QString, progress);
        QFETCH(QVariant, transcriptReady);
        QFETCH(int, step);
        // toBool() on an invalid variant returns false, so the validity check is what keeps "not
        // known" apart from "not ready".
        const std::optional<bool> ready = transcriptReady.isValid() ? std::optional(transcriptReady.toBool())
                                                                    : std::nullopt;
        QCOMPARE(PanelTexts::step(progress, ready), step);
    }

    void estimate()
    {
        // The current time is passed in, which keeps the result independent of the clock: 06:05
        // lies five minutes ahead and 05:55 five minutes behind.
        const QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(6, 0), QTimeZone::utc());
        QVERIFY(PanelTexts::estimate(u"2026-03-05T06:05:00Z"_s, now).startsWith(u"끝날 때쯤: "_s));
        Lang::setCurrent(UILang::en);
        QVERIFY(PanelTexts::estimate(u"2026-03-05T06:05:00Z"_s, now).startsWith(u"Estimated finish: Mar 5, "_s));
        // A finish time already past, one that cannot be parsed and a missing one all give an
        // empty string.
        QCOMPARE(PanelTexts::estimate(u"2026-03-05T05:55:00Z"_s, now), QString());
        QCOMPARE(PanelTexts::estimate(u"soon"_s, now), QString());
        QCOMPARE(PanelTexts::estimate(std::nullopt, now), QString());
    }

    void failureMessage()
    {
        Recording rec;
        rec.error = RecError{u"transcribe"_s, std::nullopt};
        Lang::setCurrent(UILang::en);
        QCOMPARE(PanelTexts::failureMessage(rec), u"Something went wrong."_s);
        // The server's message replaces the general sentence and comes back unchanged, tags
        // included; no escaping happens at this level.
        rec.error->message = u"<b>quota</b>"_s;
        QCOMPARE(PanelTexts::failureMessage(rec), u"<b>quota</b>"_s);
    }

    void sectionTitle()
    {
        DocSection table = section(u"table"_s, u"t"_s, QStringList{u"Who"_s, u"What"_s});
        QCOMPARE(PanelTexts::sectionTitle(table), u"Title"_s);
        // Column names join the title only once the table has items; the same table without them
        // showed the bare title.
        table.items = QList<DocItem>{item(u"a"_s), item(u"b"_s)};
        QCOMPARE(PanelTexts::sectionTitle(table), u"Title  (Who / What)"_s);
        DocSection bullets = section(u"bullets"_s);
        bullets.items = table.items;
        QCOMPARE(PanelTexts::sectionTitle(bullets), u"Title"_s);
    }

    void groupHeaders_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("headers");
        // The items' titles are A, A, B, none, B. A header appears where the title differs from
        // that of the item just before, so the last B is shown again after the untitled item.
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
        s.items = items;
        QStringList shown;
        for (qsizetype j = 0; j < items.size(); ++j)
            shown.append(PanelTexts::groupHeader(s, j));
        QCOMPARE(shown, headers);
    }

    void templateItem()
    {
        // The tick depends on the first and third arguments being equal; the middle one is the
        // text displayed.
        QCOMPARE(PanelTexts::templateItem(u"mine"_s, u"Mine"_s, u"mine"_s), u"✓ Mine"_s);
        QCOMPARE(PanelTexts::templateItem(u"mine"_s, u"Mine"_s, u"other"_s), u"Mine"_s);
    }
};

OSTREL_TEST(PanelTextsTest)
#include "PanelTextsTest.moc"
