/*
 * Checks how live transcript messages become readable text, with no server, socket or clock
 * involved. Messages are fed one by one into a LiveUi value, whose open lines close into
 * paragraphs, which are in turn grouped into sections. These steps return a new state instead of
 * changing the old one, so the tests assign the result back or compare it with the state before.
 * Small helpers build messages and paragraphs and flatten the results into short strings, so a
 * table row can spell out the expected outcome. The table tests come in pairs: a slot ending in
 * _data fills the rows, and the slot of the same name runs once per row. The end of a run has a
 * fixed order: the open lines are closed first, then the paragraphs are grouped.
 */
#include "live/LiveText.h"
#include "support/TestRegistry.h"
#include "text/Graphemes.h"

#include <QTest>

#include <limits>

// QTest::addColumn and QFETCH pass values through Qt's meta-type system, so these list types are
// declared to it. The macro belongs at global scope, ahead of the first use of the types.
Q_DECLARE_METATYPE(QList<LiveMessage>)
Q_DECLARE_METATYPE(QList<LiveParagraph>)

namespace {

// A complete final line with both times set. A test that needs a field missing resets it
// afterwards.
LiveMessage fin(const QString &id, const QString &text, qint64 start, qint64 end)
{
    LiveMessage m;
    m.type = u"transcript"_qs;
    m.id = id;
    m.text = text;
    m.startMs = start;
    m.endMs = end;
    m.final = true;
    return m;
}

// Leaves `final` and both times unset instead of false or 0, so the tests also cover that an
// absent `final` counts as not final.
LiveMessage interim(const QString &id, const QString &text)
{
    LiveMessage m;
    m.type = u"transcript"_qs;
    m.id = id;
    m.text = text;
    return m;
}

// `n` plain letters that do not end a sentence.
QString chars(int n) { return QString(n, u'a'); }

// "p-a 0-100 text" for each paragraph: compact to compare in tables.
QStringList describe(const QList<LiveParagraph> &ps)
{
    QStringList out;
    // The text is filled in last: a percent sign followed by a digit inside it would otherwise be
    // taken for a place marker by a later arg().
    for (const LiveParagraph &p : ps)
        out.append(u"%1 %2-%3 %4"_qs.arg(p.id).arg(p.startMs).arg(p.endMs).arg(p.text));
    return out;
}

QStringList describe(const QList<LiveSection> &ss)
{
    QStringList out;
    // The two-string arg() replaces %1 and %2 in a single pass, so the ids are not searched for
    // markers themselves; the times then take %3 and %4.
    for (const LiveSection &s : ss)
        out.append(u"%1 [%2] %3-%4"_qs.arg(s.id, s.paragraphIds.join(QStringLiteral(","))).arg(s.startMs).arg(s.endMs));
    return out;
}

QStringList ids(const QList<LiveLine> &lines)
{
    QStringList out;
    for (const LiveLine &l : lines)
        out.append(l.id);
    return out;
}

// Folds the messages in order, starting from status `on`, so that messages() can check that no
// message changes the status.
LiveUi apply(const QList<LiveMessage> &messages)
{
    LiveUi ui(LiveStatus::on);
    for (const LiveMessage &m : messages)
        ui = ui.with(m);
    return ui;
}

// Refinement defaults to done, which counts as settled, so unforced grouping may take the
// paragraph unless a row says otherwise.
LiveParagraph para(const QString &id, qint64 start, qint64 end, const QString &text,
                   RefineState refine = RefineState::done)
{
    LiveParagraph p;
    p.id = id;
    p.startMs = start;
    p.endMs = end;
    p.text = text;
    p.refine = refine;
    return p;
}

} // namespace

class LiveTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void joinLinesRule_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        // Lines are trimmed and joined by one space. The first ends a sentence and keeps its
        // period; the second stops at a connective ending, so the period is dropped as a mere
        // pause.
        QTest::newRow("mid-sentence period dropped") << QStringList{u"  안녕하세요. "_qs, u"오늘은 회의가 있는데."_qs}
                                                     << u"안녕하세요. 오늘은 회의가 있는데"_qs;
        // endsSentence() is false for a period after a bracket, yet the period stays here.
        // Dropping it is therefore not simply the reverse of endsSentence(); the same holds for
        // the lone period in the next row.
        QTest::newRow("punctuation before period") << QStringList{u"ok)."_qs} << u"ok)."_qs;
        QTest::newRow("period alone") << QStringList{u"."_qs} << u"."_qs;
        QTest::newRow("sentence ending keeps period") << QStringList{u"했어요."_qs} << u"했어요."_qs;
        QTest::newRow("latin keeps period") << QStringList{u"Hello."_qs} << u"Hello."_qs;
        // The blank line must not leave a leading space before "a".
        QTest::newRow("blank lines trimmed away") << QStringList{u"  "_qs, u"a"_qs} << u"a"_qs;
        QTest::newRow("empty") << QStringList{} << QString();
    }

    void joinLinesRule()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QList<LiveLine> list;
        // Only the text varies; the shared id and zero times show that joining depends on neither.
        for (const QString &t : lines)
            list.append(LiveLine{u"x"_qs, t, 0, 0});
        QCOMPARE(joinLines(list), expected);
    }

    void sentenceEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("했다.") << u"했다."_qs << true;
        QTest::newRow("있는데.") << u"있는데."_qs << false;
        QTest::newRow("Really?") << u"Really?"_qs << true;
        QTest::newRow("A.") << u"A."_qs << true;
        QTest::newRow("3.") << u"3."_qs << true;
        QTest::newRow("(x).") << u"(x)."_qs << false;
        // The character before the last period is another period, so an ellipsis does not end a
        // sentence.
        QTest::newRow("음...") << u"음..."_qs << false;
        QTest::newRow("했다") << u"했다"_qs << false;
        QTest::newRow(".") << u"."_qs << false;
        QTest::newRow("empty") << QString() << false;
        // Trailing spaces are skipped before the last character is looked at.
        QTest::newRow("끝! with spaces") << u"끝!  "_qs << true;
        // U+1100 U+1161 displays as one syllable but is two code points outside the precomposed
        // Hangul range. It is not judged by its ending as 있는데. is, so the period counts as a
        // sentence end.
        QTest::newRow("decomposed jamo is not a syllable") << u"\u1100\u1161."_qs << true;
        // In UTF-16 the emoji is a surrogate pair, so the unit before the period is only half a
        // character and must not pass for a letter.
        QTest::newRow("emoji before period") << u"\U0001F600."_qs << false;
    }

    void sentenceEnd()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(endsSentence(text), expected);
    }

    // Lengths and cuts go by what a reader sees as one character, not by UTF-16 units. A thumb
    // with a skin tone is four units but counts once, and so does a carriage return with its line
    // feed.
    void graphemes()
    {
        QCOMPARE(Graphemes::count(u"한국어"_qs), 3);
        QCOMPARE(Graphemes::count(u"e\u0301x"_qs), 2);
        QCOMPARE(Graphemes::count(u"\U0001F44D\U0001F3FD!"_qs), 2);
        QCOMPARE(Graphemes::count(u"a\r\nb"_qs), 3);
        QCOMPARE(Graphemes::last(u"ab\U0001F600"_qs, 2), u"b\U0001F600"_qs);
        QCOMPARE(Graphemes::first(u"\U0001F600bc"_qs, 2), u"\U0001F600b"_qs);
        // Asking for more than the text holds returns the whole text.
        QCOMPARE(Graphemes::first(u"abc"_qs, 10), u"abc"_qs);
    }

    // Message sequences and the paragraphs, open lines and partial text they leave.
    void messages_data()
    {
        QTest::addColumn<QList<LiveMessage>>("messages");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QStringList>("open");
        QTest::addColumn<QString>("partial");

        const QString k80 = QString(78, u'가') + u"다."_qs; // 80 chars, ends a sentence

        QTest::newRow("interim only sets partial, even for an accepted id")
            << QList{fin(u"1"_qs, u"one"_qs, 0, 100), interim(u"1"_qs, u"again"_qs)} << QStringList{}
            << QStringList{u"1"_qs} << u"again"_qs;
        QTest::newRow("final of the same id clears partial")
            << QList{interim(u"1"_qs, u"on"_qs), fin(u"1"_qs, u"one"_qs, 0, 100)} << QStringList{}
            << QStringList{u"1"_qs} << QString();
        QTest::newRow("final of another id keeps partial")
            << QList{interim(u"2"_qs, u"tw"_qs), fin(u"1"_qs, u"one"_qs, 0, 100)} << QStringList{}
            << QStringList{u"1"_qs} << u"tw"_qs;
        // The blank final has the same id as the partial text, yet it is discarded before it can
        // clear that text.
        QTest::newRow("blank final changes nothing, not even partial")
            << QList{interim(u"1"_qs, u"x"_qs), fin(u"1"_qs, u" \n "_qs, 0, 100)} << QStringList{}
            << QStringList{} << u"x"_qs;
        QTest::newRow("repeated final ignored")
            << QList{fin(u"1"_qs, u"one"_qs, 0, 100), fin(u"1"_qs, u"one"_qs, 0, 100)} << QStringList{}
            << QStringList{u"1"_qs} << QString();

        // The soft rule needs a sentence end, a span of 30 s and a short pause. Here the sentence
        // ends and the pause is 30699 - 29999 = 700 ms, so the span, one ms short, is all that
        // keeps the lines open.
        QTest::newRow("soft rule: span 29999 stays open")
            << QList{fin(u"a"_qs, u"시작"_qs, 0, 1000), fin(u"b"_qs, u"했다."_qs, 1000, 29'999),
                     fin(u"c"_qs, u"next"_qs, 30'699, 31'000)}
            << QStringList{} << QStringList{u"a"_qs, u"b"_qs, u"c"_qs} << QString();
        // The pause is known only once c arrives, so a and b close at that moment and c starts the
        // next set of open lines.
        QTest::newRow("soft rule: span 30000 closes")
            << QList{fin(u"a"_qs, u"시작"_qs, 0, 1000), fin(u"b"_qs, u"했다."_qs, 1000, 30'000),
                     fin(u"c"_qs, u"next"_qs, 30'700, 31'000)}
            << QStringList{u"p-a 0-30000 시작 했다."_qs} << QStringList{u"c"_qs} << QString();
        // The pause is 15000 - 10000 = 5000 ms, long enough, but the text is one character short
        // of 80.
        QTest::newRow("pause with 79 chars stays open")
            << QList{fin(u"a"_qs, chars(79), 0, 10'000), fin(u"b"_qs, u"x"_qs, 15'000, 16'000)}
            << QStringList{} << QStringList{u"a"_qs, u"b"_qs} << QString();
        QTest::newRow("pause with 80 chars closes")
            << QList{fin(u"a"_qs, chars(80), 0, 10'000), fin(u"b"_qs, u"x"_qs, 15'000, 16'000)}
            << QStringList{u"p-a 0-10000 "_qs + chars(80)} << QStringList{u"b"_qs} << QString();
        // Both limits are inclusive: 4000 - 1000 = 3000 ms of pause and 80 characters. The span is
        // only 1 s, so the soft rule cannot be what closes it.
        QTest::newRow("pause of exactly 3000 with exactly 80 chars closes")
            << QList{fin(u"a"_qs, k80, 0, 1000), fin(u"b"_qs, u"x"_qs, 4000, 4100)}
            << QStringList{u"p-a 0-1000 "_qs + k80} << QStringList{u"b"_qs} << QString();
        // The 100 characters of a would be enough for a pause to close it. Without a start time, b
        // must not be read as following a pause, so both stay open.
        QTest::newRow("missing start_ms gives a negative gap")
            << QList{fin(u"a"_qs, chars(100), 10'000, 20'000), [] {
                   LiveMessage m = fin(u"b"_qs, u"x"_qs, 0, 30'000);
                   m.startMs.reset();
                   return m;
               }()}
            << QStringList{} << QStringList{u"a"_qs, u"b"_qs} << QString();
        // Subtracting 20000 from the smallest 64-bit value would wrap round to a huge positive gap
        // and look like a long pause. The lines have to stay open instead.
        QTest::newRow("a start at the 64-bit limit is no pause")
            << QList{fin(u"a"_qs, chars(100), 0, 20'000),
                     fin(u"b"_qs, u"x"_qs, std::numeric_limits<qint64>::min(), 21'000)}
            << QStringList{} << QStringList{u"a"_qs, u"b"_qs} << QString();
        // c starts exactly where b ends, so there is no gap; the span of 45000 ms and the sentence
        // end are enough.
        QTest::newRow("sentence end after 45 s closes without a pause")
            << QList{fin(u"a"_qs, u"x"_qs, 0, 20'000), fin(u"b"_qs, u"End."_qs, 20'000, 45'000),
                     fin(u"c"_qs, u"y"_qs, 45'000, 46'000)}
            << QStringList{u"p-a 0-45000 x End."_qs} << QStringList{u"c"_qs} << QString();
        // Neither line ends a sentence and there is no pause. After a the span is 89999 ms, so b
        // still joins; b brings it to 90000, which closes regardless.
        QTest::newRow("90 s always closes")
            << QList{fin(u"a"_qs, u"x"_qs, 0, 89'999), fin(u"b"_qs, u"y"_qs, 89'999, 90'000),
                     fin(u"c"_qs, u"z"_qs, 90'000, 91'000)}
            << QStringList{u"p-a 0-90000 x y"_qs} << QStringList{u"c"_qs} << QString();
        // At 699 characters a stays open. Joined with a space and "x" the text is 701 long, so the
        // limit is passed only after b has been added.
        QTest::newRow("700 chars always close")
            << QList{fin(u"a"_qs, QString(699, u'가'), 0, 100), fin(u"b"_qs, u"x"_qs, 100, 200),
                     fin(u"c"_qs, u"y"_qs, 200, 300)}
            << QStringList{u"p-a 0-200 "_qs + QString(699, u'가') + u" x"_qs} << QStringList{u"c"_qs} << QString();
    }

    void messages()
    {
        QFETCH(QList<LiveMessage>, messages);
        QFETCH(QStringList, paragraphs);
        QFETCH(QStringList, open);
        QFETCH(QString, partial);
        const LiveUi ui = apply(messages);
        QCOMPARE(describe(ui.paragraphs), paragraphs);
        QCOMPARE(ids(ui.open), open);
        QCOMPARE(ui.partial, partial);
        // The partial id is set exactly while there is partial text; one without the other would
        // be a stale state.
        QCOMPARE(ui.partialId.has_value(), !partial.isEmpty());
        QCOMPARE(ui.status, LiveStatus::on);
        // Taking in messages never groups; sections come only from groupingSections().
        QVERIFY(ui.sections.isEmpty());
    }

    // Message sequences through to the end of a run (open lines closed whatever their
    // length, everything grouped): the paragraphs and sections left.
    void runEnd_data()
    {
        // Paragraphs as "id start-end".
        QTest::addColumn<QList<LiveMessage>>("messages");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::addColumn<QStringList>("sections");
        QTest::newRow("nothing") << QList<LiveMessage>{} << QStringList{} << QStringList{};
        QTest::newRow("interim only leaves nothing")
            << QList{interim(u"1"_qs, u"half"_qs)} << QStringList{} << QStringList{};
        QTest::newRow("one short line is one paragraph and section")
            << QList{fin(u"1"_qs, u"짧다."_qs, 100, 900), interim(u"2"_qs, u"pending"_qs)}
            << QStringList{u"p-1 100-900"_qs} << QStringList{u"s-p-1 [p-1] 100-900"_qs};

        // Four minutes of speech: 60 lines of 4 s (pauses of 400 ms) with a sentence end
        // every 5th line and 42 characters a line; a paragraph closes at the first
        // sentence end once it spans 45 s (15 lines, 644 characters).
        QList<LiveMessage> lecture;
        for (int i = 0; i < 60; ++i) {
            const QString text = QString(40, u'가') + (i % 5 == 4 ? u"다."_qs : u"가가"_qs);
            // The interim text is replaced by the final of the same id, as a server would send
            // them.
            lecture.append(interim(QString::number(i), text.left(10)));
            lecture.append(fin(QString::number(i), text, i * 4000, i * 4000 + 3600));
        }
        QTest::newRow("four minutes")
            << lecture
            << QStringList{u"p-0 0-59600"_qs, u"p-15 60000-119600"_qs, u"p-30 120000-179600"_qs,
                           u"p-45 180000-239600"_qs}
            << QStringList{u"s-p-0 [p-0,p-15,p-30] 0-179600"_qs, u"s-p-45 [p-45] 180000-239600"_qs};
    }

    void runEnd()
    {
        QFETCH(QList<LiveMessage>, messages);
        QFETCH(QStringList, paragraphs);
        QFETCH(QStringList, sections);
        LiveUi ui(LiveStatus::on);
        // Grouping after every message mimics a running session. Paragraphs closed on the way
        // start unrefined, so the unforced call has to leave them alone.
        for (const LiveMessage &m : messages)
            ui = ui.with(m).groupingSections(false);
        // Unrefined paragraphs are never grouped while the run goes on.
        QVERIFY(ui.sections.isEmpty());
        ui.partial.clear();
        ui.partialId.reset();
        // Closing comes first: grouping only sees paragraphs, so in the reverse order lines still
        // open would end up in a paragraph without a section.
        ui = ui.closingOpen(true).groupingSections(true);
        QStringList heads; // id and times; the texts are long
        for (const QString &p : describe(ui.paragraphs))
            heads.append(p.section(u' ', 0, 1));
        QCOMPARE(heads, paragraphs);
        QCOMPARE(describe(ui.sections), sections);
    }

    // Each message is a valid final line but for one thing, first the type and then the missing
    // id. Comparing with a fresh LiveUi shows that no part of the state moved.
    void otherTypesIgnored()
    {
        LiveMessage m = fin(u"1"_qs, u"one"_qs, 0, 1);
        m.type = u"ready"_qs;
        QCOMPARE(LiveUi().with(m), LiveUi());
        m = fin(u"1"_qs, u"one"_qs, 0, 1);
        m.id.reset();
        QCOMPARE(LiveUi().with(m), LiveUi());
    }

    void recentIdsForget()
    {
        LiveUi ui;
        ui = ui.with(fin(u"0"_qs, u"zero"_qs, 0, 10));
        for (int i = 1; i <= 29; ++i)
            ui = ui.with(fin(QString::number(i), u"w"_qs, i * 10, i * 10 + 5));
        // Ids 0 to 29 fill the memory of 30, so the repeated 0 is still recognised and the state
        // stays equal in every compared field.
        QCOMPARE(ui.with(fin(u"0"_qs, u"zero"_qs, 0, 10)), ui);
        // The 31st id pushes out the oldest, 0, leaving 1 to 30.
        ui = ui.with(fin(u"30"_qs, u"w"_qs, 300, 305));
        QCOMPARE(ui.recentIds.size(), 30);
        QCOMPARE(ui.recentIds.first(), u"1"_qs);
        const LiveUi again = ui.with(fin(u"0"_qs, u"zero"_qs, 0, 10));
        // Once forgotten, id 0 is taken as new, although its first line is still open. Duplicates
        // are caught by the recent ids, not by searching the open lines.
        QCOMPARE(again.open.size(), ui.open.size() + 1);
        QCOMPARE(again.recentIds.last(), u"0"_qs);
    }

    void closingOpenForce()
    {
        const LiveUi ui = apply({fin(u"a"_qs, chars(79), 5, 50)});
        // 79 characters are one short of the minimum, so without force nothing changes.
        QCOMPARE(ui.closingOpen(false), ui);
        const LiveUi forced = ui.closingOpen(true);
        QCOMPARE(describe(forced.paragraphs), QStringList{u"p-a 5-50 "_qs + chars(79)});
        QVERIFY(forced.open.isEmpty());
        // A fresh paragraph is not settled, which keeps unforced grouping away from it until its
        // refinement has finished or been skipped.
        QCOMPARE(forced.paragraphs.first().refine, RefineState::none);
        const LiveUi enough = apply({fin(u"a"_qs, chars(40), 0, 1), fin(u"b"_qs, chars(39), 1, 2)});
        QCOMPARE(enough.closingOpen(false).paragraphs.size(), 1); // 40 + space + 39
        // Force with nothing open must not create an empty paragraph.
        QCOMPARE(LiveUi().closingOpen(true), LiveUi());
    }

    void paragraphCapKeepsSections()
    {
        LiveUi ui;
        // One paragraph per round makes 201, one more than are kept, so p-0 is dropped in the last
        // round.
        for (int i = 0; i < 201; ++i) {
            ui = ui.with(fin(QString::number(i), u"t"_qs + QString::number(i), i * 1000, i * 1000 + 500));
            ui = ui.closingOpen(true);
            if (i == 0) {
                ui.paragraphs[0].refine = RefineState::done;
                // The first paragraph spans only 500 ms, so it takes force to group it. This
                // happens only once, which leaves the later paragraphs without a section.
                ui = ui.groupingSections(true);
            }
        }
        QCOMPARE(ui.paragraphs.size(), 200);
        QCOMPARE(ui.paragraphs.first().id, u"p-1"_qs);
        QCOMPARE(ui.sections.size(), 1);
        const LiveSection s = ui.sections.first();
        QCOMPARE(s.paragraphIds, QStringList{u"p-0"_qs});
        QVERIFY(ui.paragraphsIn(s).isEmpty());
        // No held paragraph of the section can still be waiting for refinement, so it counts as
        // settled even though its text is gone.
        QVERIFY(ui.isSettled(s));
        QCOMPARE(ui.textOf(s), QString());
        // The anchor is gone: every held paragraph counts as ungrouped.
        QCOMPARE(ui.ungrouped().size(), 200);
    }

    // Paragraphs (span, text, refinement) and the sections grouping makes of them.
    void grouping_data()
    {
        QTest::addColumn<QList<LiveParagraph>>("paragraphs");
        QTest::addColumn<bool>("force");
        QTest::addColumn<QStringList>("sections");

        const QString c200 = QString(200, u'가');
        // There is text in plenty; the span alone is one ms short.
        QTest::newRow("119999 ms with 2000 chars: none")
            << QList{para(u"p-a"_qs, 0, 60'000, QString(1000, u'가')),
                     para(u"p-b"_qs, 60'000, 119'999, QString(1000, u'가'))}
            << false << QStringList{};
        QTest::newRow("120000 ms with 400 chars: one")
            << QList{para(u"p-a"_qs, 0, 60'000, c200), para(u"p-b"_qs, 60'000, 120'000, c200)} << false
            << QStringList{u"s-p-a [p-a,p-b] 0-120000"_qs};
        // p-a reaches both limits by itself and is cut there. p-b has 70000 ms and 200 characters,
        // so it waits for p-c, which brings 130000 ms and 400 characters.
        QTest::newRow("cut at the first paragraph meeting both, then again")
            << QList{para(u"p-a"_qs, 0, 130'000, QString(400, u'가')), para(u"p-b"_qs, 130'000, 200'000, c200),
                     para(u"p-c"_qs, 200'000, 260'000, c200)}
            << false << QStringList{u"s-p-a [p-a] 0-130000"_qs, u"s-p-b [p-b,p-c] 130000-260000"_qs};
        // p-b would qualify alone with 140000 ms and 500 characters, but taking it would skip p-a,
        // which is still being refined. Sections cover the paragraphs in order, without holes.
        QTest::newRow("unsettled paragraph holds back later ones")
            << QList{para(u"p-a"_qs, 0, 60'000, c200, RefineState::working),
                     para(u"p-b"_qs, 60'000, 200'000, QString(500, u'가'))}
            << false << QStringList{};
        QTest::newRow("refine none holds back too")
            << QList{para(u"p-a"_qs, 0, 200'000, QString(500, u'가'), RefineState::none)} << false
            << QStringList{};
        QTest::newRow("skipped and failed are settled")
            << QList{para(u"p-a"_qs, 0, 60'000, c200, RefineState::skipped),
                     para(u"p-b"_qs, 60'000, 120'000, c200, RefineState::failed)}
            << false << QStringList{u"s-p-a [p-a,p-b] 0-120000"_qs};
        // Force ignores the refinement state and lets the last section be short, but the usual cut
        // still applies: p-a meets both limits, so p-b does not join it.
        QTest::newRow("force groups everything, the last one short")
            << QList{para(u"p-a"_qs, 0, 130'000, QString(400, u'가'), RefineState::none),
                     para(u"p-b"_qs, 130'000, 140'000, u"x"_qs, RefineState::working)}
            << true << QStringList{u"s-p-a [p-a] 0-130000"_qs, u"s-p-b [p-b] 130000-140000"_qs};
    }

    void grouping()
    {
        QFETCH(QList<LiveParagraph>, paragraphs);
        QFETCH(bool, force);
        QFETCH(QStringList, sections);
        LiveUi ui;
        ui.paragraphs = paragraphs;
        const LiveUi grouped = ui.groupingSections(force);
        QCOMPARE(describe(grouped.sections), sections);
        // Sections refer to paragraphs by id, so grouping leaves the paragraphs themselves
        // untouched.
        QCOMPARE(grouped.paragraphs, paragraphs);
        // Grouping twice adds nothing.
        QCOMPARE(grouped.groupingSections(force), grouped);
    }

    void sectionQueries()
    {
        LiveUi ui;
        ui.paragraphs = {para(u"p-a"_qs, 0, 130'000, QString(400, u'가')), para(u"p-b"_qs, 130'000, 131'000, u"b"_qs),
                         para(u"p-c"_qs, 131'000, 132'000, u"c"_qs, RefineState::working)};
        // Only p-a is long enough. p-b is settled but short, and p-c is not settled, so both
        // remain ungrouped.
        ui = ui.groupingSections(false);
        QCOMPARE(ui.sections.size(), 1);
        QCOMPARE(describe(ui.ungrouped()), describe(ui.paragraphs.mid(1)));
        // The second call keeps the existing section and continues after it, putting b and c
        // together.
        ui = ui.groupingSections(true);
        const LiveSection last = ui.sections.last();
        QCOMPARE(ui.textOf(last), u"b c"_qs);
        QVERIFY(!ui.isSettled(last));
        QVERIFY(ui.ungrouped().isEmpty());
        QVERIFY(!ui.isEmpty());
        // Emptiness is about content: a running session with no text yet is still empty.
        QVERIFY(LiveUi(LiveStatus::on).isEmpty());
    }

    void decode_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("full") << QByteArray(R"({"type":"transcript","id":"1","text":"hi","start_ms":5,"end_ms":9,"final":true,"extra":[1]})")
                              << true;
        // A null is treated like a missing field, whereas a value of the wrong type, as in the
        // later rows, rejects the whole message.
        QTest::newRow("nulls are absent") << QByteArray(R"({"type":"error","code":null,"start_ms":null})") << true;
        QTest::newRow("no type") << QByteArray(R"({"id":"1"})") << false;
        QTest::newRow("type not a string") << QByteArray(R"({"type":1})") << false;
        QTest::newRow("final as string") << QByteArray(R"({"type":"transcript","final":"true"})") << false;
        QTest::newRow("fractional start") << QByteArray(R"({"type":"transcript","start_ms":1.5})") << false;
        // 1e30 is a whole number but does not fit in 64 bits, so it is refused before any
        // conversion.
        QTest::newRow("start out of range") << QByteArray(R"({"type":"transcript","start_ms":1e30})") << false;
        QTest::newRow("array") << QByteArray(R"([{"type":"ready"}])") << false;
        QTest::newRow("not json") << QByteArray("ready") << false;
        // An ordinary string literal, not a raw one, so that the escape puts the byte FF into the
        // data; that byte never occurs in valid UTF-8.
        QTest::newRow("bad utf-8 rejected") << QByteArray("{\"type\":\"re\xff\"}") << false;
        QTest::newRow("1 MiB blob") << QByteArray(1 << 20, 'x') << false;
    }

    void decode()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QCOMPARE(LiveMessage::fromJson(json).has_value(), decodes);
    }

    void decodedFields()
    {
        // The start time lies just below 2^53 = 9007199254740992, so even a parser that keeps
        // numbers as doubles can return it exactly.
        const auto m = LiveMessage::fromJson(R"({"type":"transcript","id":"7","text":"x","start_ms":9007199254740000,"final":false})");
        QVERIFY(m);
        QCOMPARE(m->startMs, std::optional<qint64>(9007199254740000));
        // An explicit false is kept apart from an absent value, which would be an empty optional.
        QCOMPARE(m->final, std::optional<bool>(false));
        QVERIFY(!m->endMs && !m->code);
    }
};

// The .moc include has to follow the class: Q_OBJECT is used in a .cpp file, so the generated
// meta-object code is compiled in here and needs the full class definition.
OSTREL_TEST(LiveTextTest)
#include "LiveTextTest.moc"
