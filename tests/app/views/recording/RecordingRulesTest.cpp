/*
 * Calls the free functions of RecordingRules and TrayMenu::entriesFor with plain values and
 * compares the strings, flags and lists they return, without a window, model or server. The
 * table-driven checks come in pairs: Qt Test runs a slot once for each row added by the slot of
 * the same name plus _data. QFETCH reads a row's inputs by column name, and QTEST compares a
 * result with the column named in its second argument. The state carried from one row to the next
 * is the current UI language, so useLang has to run before wording is built and cleanup puts
 * English back.
 */
#include "views/recording/RecordingRules.h"
#include "views/recording/TrayMenu.h"
#include "support/TestRegistry.h"

#include "text/Lang.h"

#include <QTest>

using namespace RecordingRules;

namespace {

// Every value but "ko" selects English, so a mistyped language in a row runs as English instead of
// failing here. The setting outlives the call and applies to all wording built after it.
void useLang(const QString &lang) { Lang::setCurrent(lang == u"ko" ? UILang::ko : UILang::en); }

// A mark with text becomes a memo and one without becomes a bookmark. An engaged but empty text
// would still count as a memo, since only the presence of the optional is tested.
LocalMark mark(qint64 atMs, std::optional<QString> text = std::nullopt)
{
    // Braced initializers are evaluated left to right, so the kind is picked from text before text
    // is moved from.
    return LocalMark{text ? QStringLiteral("memo") : QStringLiteral("bookmark"), atMs, std::move(text)};
}

// Without endMs the gap is still open. Its source and reason are fixed, so rows vary only in their
// times.
InputGap gap(qint64 startMs, std::optional<qint64> endMs)
{
    InputGap g;
    g.source = QStringLiteral("mic");
    g.reason = QStringLiteral("silent");
    g.startMs = startMs;
    g.endMs = endMs;
    // A closed gap lasts as long as its span, for example 70'000 - 10'000 = 60'000 ms. An open one
    // gets 0, and the test on endMs keeps the empty optional from being dereferenced.
    g.wallMs = endMs ? *endMs - startMs : 0;
    return g;
}

// Only the summary state is set; the other fields keep their defaults, so the summary checks using
// this must depend on nothing else in a section.
LiveSection section(SummaryState state)
{
    LiveSection s;
    s.summaryState = state;
    return s;
}

} // namespace

// The panel's, bar's, live views', captions' and tray menu's wording and
// choices, in both UI languages where the wording is built rather than fixed.
class RecordingRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after every row, also after a failed one. Without it a Korean row would
    // leave its language to later tests that expect English and never call useLang.
    void cleanup() { Lang::setCurrent(UILang::en); }

    // The elapsed values carry LL because Qt Test requires the streamed type to match the column,
    // here qint64. Times are cut to whole seconds, not rounded: 59'999 ms shows 00:59. Hours
    // appear only once reached and without a leading zero, so 3'600'000 ms shows 1:00:00 while
    // 65'000 ms shows 01:05.
    void header_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("status");
        QTest::newRow("lecture en") << "en" << "lecture" << false << 65'000LL << "New lecture note" << "Recording · 01:05";
        QTest::newRow("meeting ko") << "ko" << "meeting" << false << 0LL << "새 회의 노트" << "녹음 중 · 00:00";
        QTest::newRow("paused") << "en" << "meeting" << true << 59'999LL << "New meeting note" << "Paused · 00:59";
        QTest::newRow("hours") << "en" << "lecture" << false << 3'600'000LL << "New lecture note" << "Recording · 1:00:00";
        // An unknown kind leaves the name out, spaces and all.
        QTest::newRow("other kind en") << "en" << "import" << false << 0LL << "New  note" << "Recording · 00:00";
        QTest::newRow("other kind ko") << "ko" << "" << true << 0LL << "새  노트" << "일시정지 · 00:00";
    }
    // The title column is left to QTEST rather than fetched, since a local variable called title
    // would hide the function under test. The language must be set before either call, as both
    // build their text in the current one.
    void header()
    {
        QFETCH(QString, lang);
        QFETCH(QString, kind);
        QFETCH(bool, paused);
        QFETCH(qint64, elapsedMs);
        useLang(lang);
        QTEST(title(kind), "title");
        QTEST(statusLabel(paused, elapsedMs), "status");
    }

    // The rows fix an order of precedence: paused beats everything, then missing live text, and
    // only then does the connection state choose the words. That is why "paused wins over live"
    // passes unavailable and "no live text" passes on, states whose own wording must not show up.
    void liveStatusLine_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("liveOn");
        QTest::addColumn<int>("live");
        QTest::addColumn<QString>("text");
        QTest::newRow("paused wins over live") << true << true << int(Live::unavailable)
                                               << "Paused — not recording audio right now";
        QTest::newRow("paused without live") << true << false << int(Live::off) << "Paused — not recording audio right now";
        QTest::newRow("no live text") << false << false << int(Live::on)
                                      << "Recording without live text (saved on this computer)";
        QTest::newRow("off") << false << true << int(Live::off) << "Recording";
        QTest::newRow("connecting") << false << true << int(Live::connecting) << "Connecting live text…";
        QTest::newRow("on") << false << true << int(Live::on)
                            << "Live text · preview (the document is made from the full audio afterward)";
        QTest::newRow("reconnecting") << false << true << int(Live::reconnecting)
                                      << "Reconnecting live text… recording continues";
        QTest::newRow("unavailable") << false << true << int(Live::unavailable)
                                     << "Live text unavailable. Recording continues";
    }
    // The enum travels through the table as an int and is cast back here, so the column needs only
    // a built-in type.
    void liveStatusLine()
    {
        QFETCH(bool, paused);
        QFETCH(bool, liveOn);
        QFETCH(int, live);
        QTEST(liveStatus(paused, liveOn, Live(live)), "text");
    }

    // The second argument says whether the recording has live text. Only with live text does a
    // false first argument hide the view; the last check covers the case without it.
    void liveShownHere()
    {
        QVERIFY(liveHere(true, true));
        QVERIFY(!liveHere(false, true));
        // Without live text the (empty) view stays, with its jump button.
        QVERIFY(liveHere(false, false));
    }

    // An unknown kind borrows the lecture's symbol but not its word: "x" gives graduationcap with
    // "Recording".
    void chips_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("chip");
        QTest::newRow("lecture") << "lecture" << "graduationcap" << "Lecture";
        QTest::newRow("meeting") << "meeting" << "person.2" << "Meeting";
        QTest::newRow("other") << "x" << "graduationcap" << "Recording";
    }
    void chips()
    {
        QFETCH(QString, kind);
        QTEST(kindSymbol(kind), "symbol");
        QTEST(kindChip(kind), "chip");
    }

    // Up to 18 characters of context are shown whole. With 19, the first 18 stay and an ellipsis
    // replaces the rest, so "abcdefghijklmnopqrs" loses its s. The "Context: " prefix is not part
    // of the count.
    void contextChipCut_data()
    {
        QTest::addColumn<std::optional<QString>>("context");
        QTest::addColumn<QString>("chip");
        QTest::newRow("none") << std::optional<QString>() << "Add context";
        QTest::newRow("empty") << std::optional<QString>(u""_qs) << "Add context";
        QTest::newRow("18 whole") << std::optional<QString>(u"abcdefghijklmnopqr"_qs) << "Context: abcdefghijklmnopqr";
        QTest::newRow("19 cut") << std::optional<QString>(u"abcdefghijklmnopqrs"_qs) << "Context: abcdefghijklmnopqr…";
        // Characters as seen: a flag and a decomposed syllable count one each.
        const QString flag = QString::fromUtf8("\xF0\x9F\x87\xB0\xF0\x9F\x87\xB7");
        // Three code points that are drawn as one syllable, so each repeat adds three QChars but
        // one visible character.
        const QString syllable = QString::fromUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB"); // 한 as jamo
        // One flag and 17 syllables make 18 visible characters, so x is the 19th and gives way to
        // the ellipsis. The kept part is 4 + 17 * 3 = 55 QChars long; a cut at 18 QChars would end
        // inside the fifth syllable.
        QTest::newRow("clusters") << std::optional<QString>(flag + syllable.repeated(17) + u"x"_qs)
                                  << u"Context: "_qs + flag + syllable.repeated(17) + u"…"_qs;
    }
    void contextChipCut()
    {
        QFETCH(std::optional<QString>, context);
        QTEST(contextChip(context), "chip");
    }

    // The entries start with "No folder", then follow the given folder order without sorting. The
    // check mark goes on an exact match: "work" does not tick "Work", though the chip still shows
    // the name as it was given.
    void folderMenu_data()
    {
        QTest::addColumn<std::optional<QString>>("current");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QStringList>("entries");
        const QStringList folders{u"Work"_qs, u"Home"_qs};
        QTest::newRow("none") << std::optional<QString>() << "Add to folder"
                              << QStringList{u"✓ No folder"_qs, u"Work"_qs, u"Home"_qs};
        QTest::newRow("listed") << std::optional<QString>(u"Home"_qs) << "Home"
                                << QStringList{u"No folder"_qs, u"Work"_qs, u"✓ Home"_qs};
        // A folder not (or no longer) in the list: shown, but nothing checked.
        QTest::newRow("unlisted") << std::optional<QString>(u"work"_qs) << "work"
                                  << QStringList{u"No folder"_qs, u"Work"_qs, u"Home"_qs};
    }
    void folderMenu()
    {
        QFETCH(std::optional<QString>, current);
        QTEST(folderChip(current), "chip");
        // The folder list is written out again here, so a change to it must also be made in the
        // expected entries of the rows above.
        QTEST(folderEntries({u"Work"_qs, u"Home"_qs}, current), "entries");
    }

    // Warnings begin strictly after 10 seconds: 10'000 ms gives none and 10'001 ms gives both. A
    // source is reported only if it is being captured and has not been heard, which is why "mic
    // only" says nothing of the computer's audio even though systemHeard is false. The computer's
    // warning comes before the mic's.
    void warningRows_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("source");
        QTest::addColumn<bool>("systemHeard");
        QTest::addColumn<bool>("micHeard");
        QTest::addColumn<QStringList>("starts"); // each warning's first words, in order
        const int both = int(CaptureSource::both), system = int(CaptureSource::system), mic = int(CaptureSource::mic);
        QTest::newRow("first 10 s silent") << 10'000LL << both << false << false << QStringList();
        QTest::newRow("both silent, computer first") << 10'001LL << both << false << false
                                                     << QStringList{u"No computer audio"_qs, u"No mic audio"_qs};
        QTest::newRow("mic heard") << 20'000LL << both << false << true << QStringList{u"No computer audio"_qs};
        QTest::newRow("system only") << 20'000LL << system << false << false << QStringList{u"No computer audio"_qs};
        QTest::newRow("mic only") << 20'000LL << mic << false << false << QStringList{u"No mic audio"_qs};
        QTest::newRow("all heard") << 20'000LL << both << true << true << QStringList();
    }
    void warningRows()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, source);
        QFETCH(bool, systemHeard);
        QFETCH(bool, micHeard);
        QFETCH(QStringList, starts);
        const QStringList shown = warnings(elapsedMs, CaptureSource(source), systemHeard, micHeard);
        // A failed QCOMPARE returns from the slot, so the sizes have to be compared first;
        // otherwise the loop could index past the end of starts.
        QCOMPARE(shown.size(), starts.size());
        // Only the opening words are compared, which leaves the rest of each warning free to
        // change. A mismatch prints the whole warning.
        for (int i = 0; i < shown.size(); ++i)
            QVERIFY2(shown[i].startsWith(starts[i]), qPrintable(shown[i]));
    }

    // Each line is blank when it has nothing to tell: no closed chunks, no marks or no gaps. The
    // three lines are built from separate inputs, so a row can fill one and leave the others
    // blank.
    void progressLine_data()
    {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<int>("closed");
        QTest::addColumn<int>("uploaded");
        QTest::addColumn<QList<LocalMark>>("marks");
        QTest::addColumn<QList<InputGap>>("gaps");
        QTest::addColumn<QString>("chunks");
        QTest::addColumn<QString>("marksLine");
        QTest::addColumn<QString>("gapsLine");
        QTest::newRow("nothing yet") << "en" << 0 << 0 << QList<LocalMark>() << QList<InputGap>() << "" << "" << "";
        QTest::newRow("one bookmark") << "en" << 2 << 1 << QList<LocalMark>{mark(65'000)} << QList<InputGap>()
                                      << "1 of 2 chunks uploaded" << "1 mark · 01:05 Bookmark" << "";
        // The count covers all five marks while only the newest two are spelled out, in the order
        // of the list. A mark with text shows that text, and one without shows the word Bookmark.
        QTest::newRow("five marks, last two") << "en" << 3 << 3
                                              << QList<LocalMark>{mark(1000), mark(2000), mark(3000),
                                                                  mark(4000, u"fourth"_qs), mark(5000)}
                                              << QList<InputGap>() << "3 of 3 chunks uploaded"
                                              << "5 marks · 00:04 fourth · 00:05 Bookmark" << "";
        // The gap from 10'000 ms has no end yet, so it is left out of both the count and the
        // total: one gap, 5 seconds.
        QTest::newRow("open gap not counted") << "en" << 1 << 0 << QList<LocalMark>()
                                              << QList<InputGap>{gap(0, 5000), gap(10'000, std::nullopt)}
                                              << "0 of 1 chunks uploaded" << "" << "1 silent gap (5 sec total)";
        // Both gaps are closed here, 5 seconds and 60 seconds. The 65-second total is shown as one
        // whole minute, with the remaining seconds dropped.
        QTest::newRow("korean") << "ko" << 4 << 2 << QList<LocalMark>{mark(0, u"결정"_qs)}
                                << QList<InputGap>{gap(0, 5000), gap(10'000, 70'000)} << "조각 4개 중 2개 올림"
                                << "표시 1개 · 00:00 결정" << "소리가 들어오지 않은 구간 2개(모두 1분)";
    }
    void progressLine()
    {
        QFETCH(QString, lang);
        QFETCH(int, closed);
        QFETCH(int, uploaded);
        QFETCH(QList<LocalMark>, marks);
        QFETCH(QList<InputGap>, gaps);
        // The language has to be set before the three calls, since the "korean" row expects all
        // its lines in Korean.
        useLang(lang);
        QTEST(chunksText(closed, uploaded), "chunks");
        QTEST(marksText(marks), "marksLine");
        QTEST(gapsText(gaps), "gapsLine");
    }

    // Spaces and tabs go from both ends, and input made of nothing else yields no value at all
    // instead of an empty memo. In "line break kept" the trailing space goes but the leading line
    // break stays.
    void memo_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<QString>>("saved");
        QTest::newRow("blank") << " \t " << std::optional<QString>();
        QTest::newRow("empty") << "" << std::optional<QString>();
        QTest::newRow("trimmed") << "  call Kim\t" << std::optional<QString>(u"call Kim"_qs);
        // Only spaces and tabs go; the model trims line breaks itself.
        QTest::newRow("line break kept") << "\nnote " << std::optional<QString>(u"\nnote"_qs);
    }
    void memo()
    {
        QFETCH(QString, typed);
        QTEST(memoToSave(typed), "saved");
    }

    // The English checks must stay above the switch to Korean, because the language then holds
    // until cleanup.
    void barTexts()
    {
        // Zero marks give the bare word; from one on, the number is added. The time texts use the
        // same minutes and seconds form as the status line, so 65'000 ms reads 01:05.
        QCOMPARE(memoTitle(0), u"Memo"_qs);
        QCOMPARE(memoTitle(1), u"Memo 1"_qs);
        QCOMPARE(memoTime(42'000), u"Saved at the current time (00:42)"_qs);
        QCOMPARE(pauseHelp(false), u"Pause Shift+Space"_qs);
        QCOMPARE(pauseHelp(true), u"Resume recording Shift+Space"_qs);
        QCOMPARE(pauseSymbol(true), u"play.fill"_qs);
        QCOMPARE(stopLabel(true), u"Stopping…"_qs);
        QCOMPARE(lostLine(65'000, u"why"_qs), u"From 01:05 · why"_qs);
        useLang(u"ko"_qs);
        QCOMPARE(memoTitle(3), u"메모 3"_qs);
        QCOMPARE(lostLine(65'000, u"이유"_qs), u"01:05부터 · 이유"_qs);
    }

    // A missing setting counts as Korean, with its entry checked. An unknown one such as "fr" also
    // gets the Korean label, but no entry is checked, so a fallback label is not proof that Korean
    // was chosen.
    void docLanguage_data()
    {
        QTest::addColumn<std::optional<QString>>("setting");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("no profile") << std::optional<QString>() << "Korean"
                                    << QStringList{u"✓ Korean"_qs, u"English"_qs, u"Japanese"_qs};
        QTest::newRow("english") << std::optional<QString>(u"en"_qs) << "English"
                                 << QStringList{u"Korean"_qs, u"✓ English"_qs, u"Japanese"_qs};
        QTest::newRow("unknown") << std::optional<QString>(u"fr"_qs) << "Korean"
                                 << QStringList{u"Korean"_qs, u"English"_qs, u"Japanese"_qs};
    }
    void docLanguage()
    {
        QFETCH(std::optional<QString>, setting);
        // The setting is resolved once and the same code goes to both label and entries, so the
        // rows check the two as they appear together.
        const QString code = docLanguageCode(setting);
        QTEST(docLanguageLabel(code), "label");
        QTEST(docLanguageEntries(code), "entries");
    }

    // In these rows waiting is true while no section is done, including when the only one failed.
    // Collecting is true when paragraphs are still ungrouped or a section is not done; with no
    // sections and no paragraphs it is false. The two answers are independent: "all done, more
    // talk" no longer waits but still collects.
    void summaryRows_data()
    {
        QTest::addColumn<QList<LiveSection>>("sections");
        QTest::addColumn<int>("ungrouped");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("collecting");
        using S = SummaryState;
        QTest::newRow("nothing said") << QList<LiveSection>() << 0 << true << false;
        QTest::newRow("paragraphs, no section") << QList<LiveSection>() << 3 << true << true;
        QTest::newRow("one done, one generating") << QList<LiveSection>{section(S::done), section(S::generating)} << 0
                                                  << false << true;
        QTest::newRow("all done") << QList<LiveSection>{section(S::done), section(S::done)} << 0 << false << false;
        QTest::newRow("all done, more talk") << QList<LiveSection>{section(S::done)} << 1 << false << true;
        QTest::newRow("failed keeps collecting") << QList<LiveSection>{section(S::failed)} << 0 << true << true;
    }
    void summaryRows()
    {
        QFETCH(QList<LiveSection>, sections);
        QFETCH(int, ungrouped);
        // Waiting depends on the sections alone; the ungrouped count affects only collecting.
        QTEST(summaryWaiting(sections), "waiting");
        QTEST(summaryCollecting(sections, ungrouped), "collecting");
    }

    // A finished pass earns a badge only if hasLiveText is true, meaning the text changed. Failure
    // is shown even without it, while a skipped pass stays silent even with it.
    void paragraphBadges_data()
    {
        QTest::addColumn<int>("refine");
        QTest::addColumn<bool>("hasLiveText");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << int(RefineState::none) << false << "";
        QTest::newRow("working") << int(RefineState::working) << false << "Re-transcribing";
        QTest::newRow("done, changed") << int(RefineState::done) << true << "Re-transcribed";
        QTest::newRow("done, unchanged") << int(RefineState::done) << false << "";
        QTest::newRow("failed") << int(RefineState::failed) << false << "Kept live text";
        QTest::newRow("skipped") << int(RefineState::skipped) << true << "";
    }
    void paragraphBadges()
    {
        QFETCH(int, refine);
        QFETCH(bool, hasLiveText);
        QTEST(refineBadge(refine, hasLiveText), "badge");
    }

    // Text that has already arrived wins over the state's placeholder, so a running translation
    // shows "Hello" rather than "Translating…". The placeholders for working and failed appear
    // only when the text is empty.
    void translationLine_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("working, empty") << int(TranslationState::working) << "" << "Translating…";
        QTest::newRow("working, text") << int(TranslationState::working) << "Hello" << "Hello";
        QTest::newRow("failed, empty") << int(TranslationState::failed) << "" << "Couldn't translate";
        QTest::newRow("done") << int(TranslationState::done) << "Hi" << "Hi";
    }
    void translationLine()
    {
        QFETCH(int, state);
        QFETCH(QString, text);
        QTEST(translationText(state, text), "shown");
    }

    // Translation is active only when it is switched on, enabled and not stopped; each of the last
    // three rows breaks one of these. When inactive, the label drops the language and the menu
    // checks Off, even though "en" is still passed in. The label's leading space is part of the
    // expected text.
    void translateMenu_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("checked");
        QTest::newRow("active") << true << true << false << " Translate · English" << "✓ English";
        QTest::newRow("setting off") << false << true << false << " Translate" << "✓ Off";
        QTest::newRow("no live text") << true << false << false << " Translate" << "✓ Off";
        QTest::newRow("translator stopped") << true << true << true << " Translate" << "✓ Off";
    }
    void translateMenu()
    {
        QFETCH(bool, on);
        QFETCH(bool, enabled);
        QFETCH(bool, stopped);
        QFETCH(QString, checked);
        // One result feeds both the label and the entries, so the two cannot disagree on whether
        // translation runs.
        const bool active = translationActive(on, enabled, stopped);
        QTEST(translateLabel(active, u"en"_qs), "label");
        const QStringList entries = translateEntries(active, u"en"_qs);
        // The extra entry is Off, which has no language code of its own.
        QCOMPARE(entries.size(), translateCodes().size() + 1);
        // Comparing the whole filtered list proves that exactly one entry is checked, not merely
        // that the expected one is.
        QCOMPARE(entries.filter(u"✓ "_qs), QStringList{checked});
        QCOMPARE(translateCodes().indexOf(u"en"_qs) >= 0, true);
    }

    // The open text and the partial are joined with a space, and an empty part adds no stray
    // space. The last paragraph is used only when both are empty, so "Old." disappears as soon as
    // "three" arrives.
    void captionCut_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("partial");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("text");
        QTest::newRow("open and partial") << "One two." << "three" << "Old." << "One two. three";
        QTest::newRow("partial alone") << "" << "three" << "Old." << "three";
        QTest::newRow("last paragraph") << "" << "" << "Old." << "Old.";
        QTest::newRow("nothing") << "" << "" << "" << "";
        // 280 a's followed by 220 b's: keeping the last 220 characters leaves exactly the b's, so
        // a cut from the wrong end or of the wrong length shows up.
        const QString long500 = QString(280, u'a') + QString(220, u'b');
        QTest::newRow("last 220") << "" << "" << long500 << QString(220, u'b');
        // Cut between syllables: 230 decomposed syllables keep 220 whole ones.
        const QString syllable = QString::fromUtf8("\xE1\x84\x92\xE1\x85\xA1\xE1\x86\xAB");
        // The text is 690 QChars long and 660 of them stay. Counting 220 QChars instead would
        // leave 73 syllables and one stray jamo at the front.
        QTest::newRow("hangul") << syllable.repeated(230) << "" << "" << syllable.repeated(220);
    }
    void captionCut()
    {
        QFETCH(QString, open);
        QFETCH(QString, partial);
        QFETCH(QString, last);
        QTEST(captionText(open, partial, last), "text");
    }

    // When not recording, leftover words are ignored. During a recording, words come first, and
    // the hint for an empty caption depends on whether live text is in use. A translation line
    // needs a true first argument, a language and some text; lacking one of them it is empty.
    void captionLines()
    {
        QCOMPARE(captionMain(false, u"left over"_qs, true), u"Not recording."_qs);
        QCOMPARE(captionMain(true, u"words"_qs, true), u"words"_qs);
        QCOMPARE(captionMain(true, {}, true), u"Text appears here when someone speaks."_qs);
        QCOMPARE(captionMain(true, {}, false), u"This recording doesn't use live text."_qs);
        QCOMPARE(captionTranslation(false, u"en"_qs, u"Hi"_qs), QString());
        QCOMPARE(captionTranslation(true, {}, u"Hi"_qs), QString());
        QCOMPARE(captionTranslation(true, u"en"_qs, {}), QString());
        // The translation follows the same limit as the main caption: of 300 characters, 220
        // remain.
        QCOMPARE(captionTranslation(true, u"en"_qs, QString(300, u'x')), QString(220, u'x'));
    }

    // The tail is the same in all states; only the part above it changes. The hint replaces "Not
    // recording" only while idle, so "ignored" must not appear in the recording row. The captions
    // flag matters only during a recording, where it picks Show or Hide; the idle "meeting hint"
    // row sets it and gets no captions entry.
    void trayEntries_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<QStringList>("texts"); // "-" for a separator
        const QStringList tail{u"-"_qs, u"Open window"_qs, u"To-dos"_qs, u"-"_qs, u"Quit Ostrel"_qs};
        QTest::newRow("idle") << false << false << "" << false
                              << QStringList{u"Not recording"_qs, u"Record lecture"_qs, u"Record meeting"_qs} + tail;
        QTest::newRow("meeting hint") << false << false << "Zoom is using the mic" << true
                                      << QStringList{u"Zoom is using the mic"_qs, u"Record lecture"_qs,
                                                     u"Record meeting"_qs} + tail;
        QTest::newRow("recording") << true << false << "ignored" << false
                                   << QStringList{u"Recording 01:05"_qs, u"Pause"_qs, u"Stop recording"_qs,
                                                  u"Bookmark"_qs, u"Show Captions"_qs} + tail;
        QTest::newRow("paused, captions shown") << true << true << "" << true
                                                << QStringList{u"Paused 01:05"_qs, u"Resume recording"_qs,
                                                               u"Stop recording"_qs, u"Bookmark"_qs,
                                                               u"Hide Captions"_qs} + tail;
    }
    void trayEntries()
    {
        QFETCH(bool, recording);
        QFETCH(bool, paused);
        QFETCH(QString, hint);
        QFETCH(bool, captions);
        QFETCH(QStringList, texts);
        // The values are matched by position, so exchanging two of the flags would still compile.
        // The elapsed time is fixed at 65'000 ms, which is why the expected first lines read
        // 01:05.
        const QList<TrayMenu::Entry> entries = TrayMenu::entriesFor({recording, paused, 65'000, hint, captions});
        QStringList shown;
        // The loop must bind by reference, because the first entry is recognized by its address; a
        // copy would never match.
        for (const TrayMenu::Entry &e : entries) {
            // Separators are written as "-" so that one list comparison covers both the wording
            // and the places of the dividing lines.
            shown << (e.kind == TrayMenu::Entry::Kind::separator ? u"-"_qs : e.text);
            // Only the first line is a plain text; every other line acts.
            QCOMPARE(e.kind == TrayMenu::Entry::Kind::text, &e == &entries.first());
        }
        // This also catches an empty menu, for which the loop above checks nothing.
        QCOMPARE(shown, texts);
    }
};

// The .moc include has to stay after the class: a Q_OBJECT class defined in a source file needs
// its generated meta-object code compiled in here, and Qt Test finds the test slots through that
// meta-object.
OSTREL_TEST(RecordingRulesTest)
#include "RecordingRulesTest.moc"
