/*
 * Calls the static text, tone, width and selection functions behind the library views directly,
 * without a window or QML scene. Table-driven tests come in pairs: a _data slot declares typed
 * columns and named rows, and the slot of the same name fetches them once per row and compares.
 * The current language is shared by the whole process, so a test that checks both languages
 * compares the Korean text first, then switches to English and calls again. cleanup() puts Korean
 * back before the next row starts.
 */
#include "views/library/NavRules.h"
#include "views/library/NoteRows.h"
#include "views/library/SearchRows.h"
#include "views/library/StartTexts.h"
#include "views/library/TodoRows.h"
#include "support/TestRegistry.h"
#include "texts/TimeTexts.h"
#include "text/Lang.h"

#include <QTest>

// The rules behind the main window's views: widths, row texts and tones, the
// start button, the to-do meta and the search rows, in both languages.
class MainRulesTest : public QObject
{
    Q_OBJECT

    static void bothLanguageColumns()
    {
        // Rows stream their values in column order, so after this call a row must give the Korean
        // text before the English one. The helper stands outside the slots section, which keeps
        // QTest from running it as a test.
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
    }

private Q_SLOTS:
    // QTest calls this after every data row, not just after every test function. Without it the
    // English set by one row would still be current when the next row makes its Korean comparison.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void panelWidth_data()
    {
        // A streamed value must have exactly the type of its column, which is why the rows write
        // 1400.0: a plain 1400 is an int and fails QTest's type check.
        QTest::addColumn<qreal>("column");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<qreal>("width");
        // The collapsed rows agree with the column less 64, held between 560 and 1120, and never
        // wider than the column itself. Here 1400 - 64 = 1336, which the cap brings down to 1120.
        QTest::newRow("wide: capped") << 1400.0 << false << 1120.0;
        QTest::newRow("cap reached exactly") << 1184.0 << false << 1120.0;
        QTest::newRow("strip of 64 left") << 800.0 << false << 736.0;
        // 600 - 64 = 536 falls below the minimum, so the panel takes 560 and the strip shrinks to
        // 40.
        QTest::newRow("strip would make it narrower than 560") << 600.0 << false << 560.0;
        QTest::newRow("624: strip and minimum meet") << 624.0 << false << 560.0;
        // The minimum of 560 gives way when the column is narrower than that, or the panel would
        // run past its edge.
        QTest::newRow("narrow: the whole column") << 500.0 << false << 500.0;
        // Expanded, the panel takes the column as it is: neither the 64 strip nor the 1120 cap
        // applies.
        QTest::newRow("expanded wide") << 1400.0 << true << 1400.0;
        QTest::newRow("expanded narrow") << 500.0 << true << 500.0;
    }

    void panelWidth()
    {
        QFETCH(qreal, column);
        QFETCH(bool, expanded);
        QFETCH(qreal, width);
        QCOMPARE(NoteRows::panelWidth(column, expanded), width);
        QCOMPARE(NoteRows::panelRadius(expanded), expanded ? 0.0 : 20.0);
    }

    void timeOfDay_data()
    {
        QTest::addColumn<QString>("iso");
        bothLanguageColumns();
        // Seoul is nine hours ahead of UTC, so 06:07Z becomes 15:07 there.
        QTest::newRow("afternoon") << u"2024-03-05T06:07:00Z"_qs << u"오후 3:07"_qs << u"3:07 PM"_qs;
        // 15:05Z is 00:05 on the next day in Seoul; hour 0 is written as 12 with the morning
        // marker.
        QTest::newRow("just after midnight") << u"2024-03-04T15:05:00Z"_qs << u"오전 12:05"_qs << u"12:05 AM"_qs;
        QTest::newRow("noon") << u"2024-03-05T03:00:00Z"_qs << u"오후 12:00"_qs << u"12:00 PM"_qs;
        // An offset in the text must be honoured: this is already Seoul time. Read as UTC it would
        // come out as 6:30 PM.
        QTest::newRow("offset in the text") << u"2024-03-05T09:30:00+09:00"_qs << u"오전 9:30"_qs << u"9:30 AM"_qs;
        QTest::newRow("not ISO") << u"yesterday"_qs << QString() << QString();
        // A date without a time gives empty text, not midnight.
        QTest::newRow("date alone") << u"2024-03-05"_qs << QString() << QString();
        QTest::newRow("absent") << QString() << QString() << QString();
    }

    void timeOfDay()
    {
        QFETCH(QString, iso);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        const QTimeZone seoul("Asia/Seoul");
        // Only a null string stands for an absent time; an empty but non-null one would be passed
        // on as a present value. QTest columns hold a plain QString here, so the optional is made
        // at this point.
        const std::optional<QString> text = iso.isNull() ? std::nullopt : std::optional(iso);
        QCOMPARE(NoteRows::timeOfDay(text, seoul), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(NoteRows::timeOfDay(text, seoul), en);
    }

    void noteState_data()
    {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<qint64>("reviews");
        QTest::addColumn<QString>("en");
        QTest::addColumn<int>("tone");
        QTest::addColumn<bool>("busy");
        // Progress is looked at before the reviews: the three waiting reviews leave no trace in
        // the text or the tone. The qint64 casts match the column type.
        QTest::newRow("processing hides the review count")
            << u"transcribing"_qs << qint64(3) << u"Transcribing"_qs << int(NoteRows::AccentTone) << true;
        // A failure also wins over the count, here 2, but unlike processing it is not busy.
        QTest::newRow("failed: danger, no spinner")
            << u"failed"_qs << qint64(2) << u"Failed"_qs << int(NoteRows::DangerTone) << false;
        QTest::newRow("ready with reviews") << u"ready"_qs << qint64(3) << u"Needs review 3"_qs
                                            << int(NoteRows::CautionTone) << false;
        // A progress value the rules do not know is never shown to the user; the row is treated as
        // a ready one would be.
        QTest::newRow("unknown progress falls through to reviews")
            << u"queued-somewhere"_qs << qint64(1) << u"Needs review 1"_qs << int(NoteRows::CautionTone) << false;
        QTest::newRow("ready, no reviews") << u"ready"_qs << qint64(0) << QString() << int(NoteRows::NoTone) << false;
        QTest::newRow("unknown progress, no reviews")
            << u"queued-somewhere"_qs << qint64(0) << QString() << int(NoteRows::NoTone) << false;
    }

    void noteState()
    {
        QFETCH(QString, progress);
        QFETCH(qint64, reviews);
        QFETCH(QString, en);
        QFETCH(int, tone);
        QFETCH(bool, busy);
        Lang::setCurrent(UILang::en);
        const NoteRows::State s = NoteRows::state(progress, reviews);
        QCOMPARE(s.text, en);
        QCOMPARE(int(s.tone), tone);
        QCOMPARE(s.busy, busy);
    }

    void noteTexts()
    {
        // These checks run in Korean, which cleanup() left current; the English ones must stay
        // below the switch further down.
        QCOMPARE(NoteRows::state(u"ready"_qs, 3).text, u"확인 필요 3"_qs);
        QCOMPARE(NoteRows::title(QString(), u"meeting"_qs), u"제목 없는 회의"_qs);
        QCOMPARE(NoteRows::title(u"주간 회의"_qs, u"meeting"_qs), u"주간 회의"_qs);
        QCOMPARE(NoteRows::kindLabel(u"lecture"_qs), u"강의"_qs);
        // An unknown kind has an empty label, where an unknown progress or to-do status falls back
        // to other values.
        QCOMPARE(NoteRows::kindLabel(u"interview"_qs), QString());
        // An empty folder filter means the list of all notes; any other filter is itself the
        // title, untranslated.
        QCOMPARE(NoteRows::pageTitle(QString()), u"모든 노트"_qs);
        QCOMPARE(NoteRows::pageTitle(u"Physics"_qs), u"Physics"_qs);
        // A folder's own list does not repeat the folder on every row.
        QVERIFY(NoteRows::showsFolder(QString(), u"Physics"_qs));
        QVERIFY(!NoteRows::showsFolder(u"Physics"_qs, u"Physics"_qs));
        // A note without a folder has nothing to show, even in the all-notes list.
        QVERIFY(!NoteRows::showsFolder(QString(), QString()));
        Lang::setCurrent(UILang::en);
        QCOMPARE(NoteRows::title(QString(), u"other"_qs), u"Untitled recording"_qs);
        // A waiting recording without a title is named after its kind, while a note in the list is
        // called untitled.
        QCOMPARE(NoteRows::waitingTitle(QString(), u"lecture"_qs), u"Lecture recording"_qs);
    }

    void waitingStatus_data()
    {
        QTest::addColumn<bool>("signedOut");
        QTest::addColumn<QString>("lastError");
        QTest::addColumn<bool>("canUpload");
        QTest::addColumn<QString>("en");
        // The checks go sign-in, error, permission. This row sets an error and allows uploads as
        // well, so it fails if either is looked at first.
        QTest::newRow("signed out beats the error") << true << u"Network down"_qs << true << u"Uploads after you sign in"_qs;
        QTest::newRow("error as it stands") << false << u"Network down"_qs << true << u"Network down"_qs;
        QTest::newRow("uploads allowed") << false << QString() << true << u"Uploading"_qs;
        QTest::newRow("no profile or no consent") << false << QString() << false << u"Uploads after consent"_qs;
    }

    void waitingStatus()
    {
        QFETCH(bool, signedOut);
        QFETCH(QString, lastError);
        QFETCH(bool, canUpload);
        QFETCH(QString, en);
        Lang::setCurrent(UILang::en);
        QCOMPARE(NoteRows::waitingStatus(signedOut, lastError, canUpload), en);
    }

    void startTitle_data()
    {
        QTest::addColumn<QString>("kind");
        bothLanguageColumns();
        QTest::newRow("lecture") << u"lecture"_qs << u"강의 녹음 시작"_qs << u"Record lecture"_qs;
        QTest::newRow("meeting") << u"meeting"_qs << u"회의 녹음 시작"_qs << u"Record meeting"_qs;
        // With no label for the kind, the fixed words are not trimmed: the space stays in front in
        // Korean and at the end in English.
        QTest::newRow("other kind keeps its space") << u"interview"_qs << u" 녹음 시작"_qs << u"Record "_qs;
    }

    void startTitle()
    {
        QFETCH(QString, kind);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        QCOMPARE(StartTexts::startTitle(kind), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(StartTexts::startTitle(kind), en);
    }

    void startMenus()
    {
        Lang::setCurrent(UILang::en);
        // The first argument is the entry, the second the current choice; the mark and its space
        // are put in front only when they are equal.
        QCOMPARE(StartTexts::kindEntry(u"meeting"_qs, u"meeting"_qs), u"\u2713 Record meeting"_qs);
        QCOMPARE(StartTexts::kindEntry(u"lecture"_qs, u"meeting"_qs), u"Record lecture"_qs);
        // When the current kind is not one the menu offers, no entry gets the mark.
        QCOMPARE(StartTexts::kindEntry(u"lecture"_qs, u"interview"_qs), u"Record lecture"_qs);
        // The comparison includes the order, which is the order of the list itself.
        QCOMPARE(StartTexts::sources(), QStringList({u"both"_qs, u"system"_qs, u"mic"_qs}));
        QVERIFY(StartTexts::sourceEntry(u"mic"_qs, u"mic"_qs).startsWith(u"\u2713 "_qs));
        QVERIFY(!StartTexts::sourceEntry(u"both"_qs, u"mic"_qs).startsWith(u"\u2713"_qs));
        // An entry that is not chosen is exactly its label, with no padding where the mark would
        // be.
        QCOMPARE(StartTexts::sourceEntry(u"both"_qs, u"mic"_qs), StartTexts::sourceLabel(u"both"_qs));
    }

    void pill_data()
    {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("lostText");
        QTest::newRow("recording") << false << false << QString() << u"Recording"_qs << QString();
        // The lost source picks the words: a lost mic is named, lost computer audio gives the
        // general text.
        QTest::newRow("mic lost") << false << true << u"mic"_qs << u"Recording"_qs << u"No mic audio"_qs;
        QTest::newRow("computer audio lost") << false << true << u"system"_qs << u"Recording"_qs << u"No audio"_qs;
        QTest::newRow("paused hides the loss") << true << true << u"mic"_qs << u"Paused"_qs << QString();
    }

    void pill()
    {
        QFETCH(bool, paused);
        QFETCH(bool, lost);
        QFETCH(QString, source);
        QFETCH(QString, state);
        QFETCH(QString, lostText);
        Lang::setCurrent(UILang::en);
        QCOMPARE(StartTexts::pillState(paused), state);
        QCOMPARE(StartTexts::lostText(lost, source, paused), lostText);
        // The hour field appears only from a full hour on: 3,599,000 ms is 59:59, and one second
        // more gives 1:00:00 with the minutes padded to two digits.
        QCOMPARE(StartTexts::clock(3'599'000), u"59:59"_qs);
        QCOMPARE(StartTexts::clock(3'600'000), u"1:00:00"_qs);
    }

    void todoMeta_data()
    {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        QTest::newRow("neither") << QString() << QString() << u"담당 미정 · 기한 미정"_qs << u"Owner TBD · Due TBD"_qs;
        QTest::newRow("both") << u"Kim"_qs << u"next Friday"_qs << u"담당 Kim · 기한 next Friday"_qs
                              << u"Owner Kim · Due next Friday"_qs;
    }

    void todoMeta()
    {
        QFETCH(QString, owner);
        QFETCH(QString, due);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        // A lambda and not a string, since the texts are made in the language current at the call:
        // the second call, after the switch, must build them anew.
        const auto meta = [&] { return TodoRows::ownerText(owner) + u" · "_qs + TodoRows::dueText(due); };
        QCOMPARE(meta(), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(meta(), en);
    }

    void todoStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("accent");
        QTest::addColumn<bool>("toggles");
        QTest::addColumn<bool>("struck");
        QTest::newRow("open") << u"open"_qs << u"circle"_qs << false << true << false;
        QTest::newRow("done") << u"done"_qs << u"checkmark.circle.fill"_qs << true << true << true;
        QTest::newRow("dropped") << u"dropped"_qs << u"minus.circle"_qs << false << false << true;
        // The rules test for different values: only "open" is not struck, only "dropped" cannot be
        // toggled and only "done" has the accent. A status outside the three therefore mixes the
        // looks of the others.
        QTest::newRow("unknown status shows as open, struck")
            << u"later"_qs << u"circle"_qs << false << true << true;
    }

    void todoStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, symbol);
        QFETCH(bool, accent);
        QFETCH(bool, toggles);
        QFETCH(bool, struck);
        QCOMPARE(TodoRows::statusSymbol(status), symbol);
        QCOMPARE(TodoRows::statusAccent(status), accent);
        QCOMPARE(TodoRows::canToggle(status), toggles);
        QCOMPARE(TodoRows::struck(status), struck);
    }

    void todoTexts()
    {
        Lang::setCurrent(UILang::en);
        QCOMPARE(TodoRows::emptyText(u"done"_qs), u"Nothing done yet."_qs);
        QCOMPARE(TodoRows::emptyText(u"open"_qs), u"To-do items from meeting documents appear here."_qs);
        // "all" shares its empty text with "open"; only "done" has its own.
        QCOMPARE(TodoRows::emptyText(u"all"_qs), u"To-do items from meeting documents appear here."_qs);
        QCOMPARE(TodoRows::recordingButton(QString()), u"Open recording"_qs);
        QCOMPARE(TodoRows::recordingButton(u"Standup"_qs), u"Standup"_qs);
        QStringList titles;
        for (const QString &f : TodoRows::filters())
            titles << TodoRows::filterTitle(f);
        QCOMPARE(titles, QStringList({u"Open"_qs, u"Done"_qs, u"All"_qs}));
    }

    void searchBody_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("results");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<int>("body");
        QTest::newRow("empty") << QString() << 0 << false << int(SearchRows::Prompt);
        // The text is judged first and without its white space, so three results left from an
        // earlier search do not keep the list on screen.
        QTest::newRow("spaces only, old results kept") << u"  \t "_qs << 3 << false << int(SearchRows::Prompt);
        // While a search runs, zero results still means the list; "nothing found" may be claimed
        // only once the search has ended, as in the last row.
        QTest::newRow("first search runs: empty list") << u"plan"_qs << 0 << true << int(SearchRows::Results);
        QTest::newRow("results") << u"plan"_qs << 2 << false << int(SearchRows::Results);
        QTest::newRow("nothing found") << u"plan"_qs << 0 << false << int(SearchRows::NoneFound);
    }

    void searchBody()
    {
        QFETCH(QString, text);
        QFETCH(int, results);
        QFETCH(bool, searching);
        QFETCH(int, body);
        QCOMPARE(SearchRows::body(text, results, searching), body);
    }

    void searchRow_data()
    {
        QTest::addColumn<QString>("startedAt");
        QTest::addColumn<qint64>("durationMs");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("meta");
        // The date depends on the local zone; the rows check what lies around it.
        QTest::newRow("no folder: no trailing separator") << u"2024-03-05T06:07:00Z"_qs << qint64(1'500'000)
                                                          << QString() << u"<date> · 25 min"_qs;
        // Whole minutes only: 61,000 ms is one minute and the second left over is dropped.
        QTest::newRow("all three") << u"2024-03-05T06:07:00Z"_qs << qint64(61'000) << u"Physics"_qs
                                   << u"<date> · 1 min · Physics"_qs;
        // A negative duration counts as absent, and separators stand only between parts that
        // exist, so the folder comes out alone.
        QTest::newRow("no date, no duration") << QString() << qint64(-1) << u"Physics"_qs << u"Physics"_qs;
        // A time that cannot be read and a duration of 0 both drop out, leaving an empty line.
        QTest::newRow("nothing") << u"not a time"_qs << qint64(0) << QString() << QString();
    }

    void searchRow()
    {
        QFETCH(QString, startedAt);
        QFETCH(qint64, durationMs);
        QFETCH(QString, folder);
        QFETCH(QString, meta);
        Lang::setCurrent(UILang::en);
        // Made after the switch to English, so the expected date and the one inside meta() are
        // built under the same language and local zone. For rows without the <date> mark the value
        // goes unused.
        const QString date = dateText(startedAt.isEmpty() ? std::nullopt : std::optional(startedAt));
        QCOMPARE(SearchRows::meta(startedAt, durationMs, folder), QString(meta).replace(u"<date>"_qs, date));
    }

    void searchSnippet()
    {
        // 3,725,000 ms is 3,725 s, or 1 h 2 min 5 s. Two spaces part the time from the snippet.
        QCOMPARE(SearchRows::snippetLine(u"the budget"_qs, 3'725'000), u"1:02:05  the budget"_qs);
        QCOMPARE(SearchRows::snippetLine(u"the budget"_qs, 0), u"00:00  the budget"_qs);
        // A position of 0 is a real one and is shown; only a negative position leaves the time
        // out.
        QCOMPARE(SearchRows::snippetLine(u"the budget"_qs, -1), u"the budget"_qs);
        // Without a snippet the whole line is empty, even when a position is given.
        QCOMPARE(SearchRows::snippetLine(QString(), 5000), QString());
    }

    void sidebarSelection()
    {
        // The to-dos page wins over a folder filter that is still set.
        QVERIFY(!NavRules::folderSelected(true, u"Physics"_qs, u"Physics"_qs));
        // An empty filter would select "all notes", but not while the to-dos page is open.
        QVERIFY(!NavRules::allNotesSelected(true, QString()));
        QVERIFY(NavRules::folderSelected(false, u"Physics"_qs, u"Physics"_qs));
        QVERIFY(!NavRules::folderSelected(false, u"Physics"_qs, u"Math"_qs));
        // Two empty names are equal, yet no folder is selected: an empty filter belongs to "all
        // notes".
        QVERIFY(!NavRules::folderSelected(false, QString(), QString()));
        QVERIFY(NavRules::allNotesSelected(false, QString()));
        QVERIFY(!NavRules::allNotesSelected(false, u"Physics"_qs));
        // Either a non-empty id or the flag is enough; only when both are missing is the move
        // refused.
        QVERIFY(!NavRules::canMoveToNewFolder(QString(), false));
        QVERIFY(NavRules::canMoveToNewFolder(QString(), true));
        QVERIFY(NavRules::canMoveToNewFolder(u"r1"_qs, false));
    }
};

// QTest finds the slots through the meta-object. As the Q_OBJECT class is defined in a .cpp, its
// generated code has to be included here, below the class.
OSTREL_TEST(MainRulesTest)
#include "MainRulesTest.moc"
