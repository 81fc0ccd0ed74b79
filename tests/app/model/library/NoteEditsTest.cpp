/*
 * Checks NoteEdits, which queues edits of a saved note, and the EditRules functions that word its
 * notice and work out what an edit sheet has to send. A queue test opens a note in the rig, starts
 * edits on it and waits in settle() until the queue is idle, then compares the shown transcript,
 * the library's note and the requests the server saw. The edits reach the rig through hooks, so
 * the selection and transcript they read are the ones the test changes while a request is held.
 * The rule tests need no server and compare plain return values.
 */
#include "LibraryRig.h"

#include "model/library/NoteEdits.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <latch>

namespace {

// Connects NoteEdits to the shared library rig. The hooks read the rig's current state on each
// call instead of a copy, so opening another note in mid-edit is visible to an edit that is still
// running.
struct EditRig : LibraryRig
{
    NoteEdits edits;
    // Keeps each record handed over together with the note id it was delivered for, including
    // those that arrive when another note is open.
    QList<std::pair<QString, Recording>> arrived;

    // hooks() is called before the edits member exists, which is fine because it only builds
    // lambdas and does not touch that member.
    EditRig() : edits(api, &pool, hooks()) {}

    NoteEdits::Hooks hooks()
    {
        NoteEdits::Hooks h;
        h.selection = [this] { return selection; };
        h.transcript = [this] { return transcript; };
        h.reloadContent = [this](QString id) { return reloadContent(id); };
        h.refreshList = [this] { return refreshList(); };
        // Each arrival is logged, but the shown record is replaced only while its note is still
        // selected. Tests can thus check the id that was passed and the effect on the screen
        // separately.
        h.recordingArrived = [this](const QString &id, const Recording &r) {
            arrived.append({id, r});
            if (selection == id)
                recording = r;
        };
        h.closeSheet = [this] { ++sheetsClosed; };
        h.notice = [this](const QString &message) { notices.append(message); };
        h.titleOf = [](const QString &id) { return u"Note "_qs + id; };
        return h;
    }

    // The note open now, which the edits are started on.
    QString openId() const { return selection.value_or(QString()); }

    // Looks a line up by its idx and not by its position in the list. A note with segments must be
    // open, as both optionals are dereferenced unchecked; an unknown idx gives a default Segment.
    Segment segment(qint64 idx) const
    {
        for (const Segment &s : *transcript->segments)
            if (s.idx == idx)
                return s;
        return {};
    }

    // Runs the event loop until the queue is idle and returns false after ten seconds. An idle
    // queue covers the reloads that follow an edit too, as the ordering test shows.
    bool settle() { return QTest::qWaitFor([&] { return !edits.working(); }, 10000); }

    // "PATCH seg 0", "GET transcript" …: the requests of the note `id` in arrival order.
    QStringList trail(const QString &id) const
    {
        QStringList out;
        const QString prefix = u"/v1/recordings/"_qs + id;
        for (const FakeServer::Request &r : http.requests()) {
            // List requests name no note in their path, so they are included whichever id was
            // asked for.
            if (r.path == u"/v1/recordings"_qs) {
                out.append(u"list"_qs);
                continue;
            }
            // The added slash keeps out a longer id that merely begins with this one, and also
            // requests for the record itself, whose path ends at the id.
            if (!r.path.startsWith(prefix + u'/'))
                continue;
            // For note A, "/v1/recordings/A/segments/0" loses its 16-character prefix and the
            // slash, and a PATCH to it becomes "PATCH segments/0".
            out.append(QString::fromLatin1(r.method) + u' ' + r.path.mid(prefix.size() + 1));
        }
        return out;
    }
};

// The date is fixed, so the notes do not depend on the clock; this one is a day newer than note B.
FakeLibrary::Note noteA()
{
    return FakeLibrary::makeNote(u"A"_qs, QDateTime(QDate(2024, 3, 5), QTime(9, 0), QTimeZone::utc()));
}

FakeLibrary::Note noteB()
{
    FakeLibrary::Note b = FakeLibrary::makeNote(u"B"_qs, QDateTime(QDate(2024, 3, 4), QTime(9, 0), QTimeZone::utc()));
    // A first sentence that differs from A's makes it visible when one note's text ends up in the
    // other.
    b.segments[0].text = u"B의 첫 문장"_qs;
    return b;
}

} // namespace

// Edits of a saved note go to the server one at a time, in order, and every
// answer lands on the note it was asked for.
class NoteEditsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt runs this after every test function and every data row. replaceNotice switches to
    // English, and a failed check there would otherwise leave the later tests comparing Korean
    // notices with English ones.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    // Three edits are queued while the first is held at the server. Counting the requests inside
    // the gate then shows whether two ever overlap, and the request trail shows the order.
    void editsRunOneAtATimeInOrder()
    {
        EditRig rig;
        rig.library.add(noteA());
        QVERIFY(rig.open(u"A"_qs));
        // Opening the note made requests of its own; dropping them lets the trail start with the
        // first edit.
        rig.http.clearRequests();

        std::atomic<int> inFlight{0};
        std::atomic<int> most{0};
        // The edits wait at the server until all three are queued, so that the
        // queue is seen working however quickly a loaded machine answers.
        std::latch queued(1);
        // Runs on every way out of the test. It is declared after the latch and the counters, so
        // it runs before they are destroyed, while a held request may still use them. The try_wait
        // check is there because counting a latch below zero is undefined.
        const auto release = qScopeGuard([&] { // a failed check leaves no edit held
            if (!queued.try_wait())
                queued.count_down();
            (void)rig.settle();
        });
        // Only the edits are held and counted. The reads that follow each edit pass straight
        // through.
        rig.library.setGate([&](const FakeServer::Request &r) {
            if (r.method != "PATCH")
                return;
            queued.wait();
            // Records the highest number of PATCH requests inside the gate together; two
            // overlapping edits would raise it to 2.
            most = std::max(most.load(), ++inFlight);
            QThread::msleep(30); // widen the window in which an overlap would show
            --inFlight;
        });
        QList<bool> working;
        // Samples working() at each signal, so the list shows both how often the state was
        // announced and what it was.
        connect(&rig.edits, &NoteEdits::workingChanged, [&] { working.append(rig.edits.working()); });

        rig.edits.saveSegment(rig.openId(), rig.segment(0), u"  첫째 고침 "_qs);
        rig.edits.saveSegment(rig.openId(), rig.segment(1), u"둘째 고침"_qs);
        rig.edits.saveSegment(rig.openId(), rig.segment(2), u"셋째 고침"_qs);
        // The queue must count as working as soon as the calls return, before any answer.
        QVERIFY(rig.edits.working());
        queued.count_down();
        QVERIFY(rig.settle());

        QCOMPARE(most.load(), 1);
        // Once on and once off for all three edits. Going idle between two of them would add a
        // false and a true in the middle.
        QCOMPARE(working, (QList<bool>{true, false})); // no gap between the chained edits
        const QStringList oneEdit{u"GET transcript"_qs, u"GET document"_qs, u"list"_qs};
        // The reads after an edit belong to its turn: transcript, document and list are all
        // fetched before the next PATCH goes out, so no reload can bring back text from before an
        // edit that has already been saved.
        QCOMPARE(rig.trail(u"A"_qs), QStringList{u"PATCH segments/0"_qs} + oneEdit + QStringList{u"PATCH segments/1"_qs}
                                         + oneEdit + QStringList{u"PATCH segments/2"_qs} + oneEdit);
        // The text was typed with blanks around it, so this also shows that a segment is trimmed
        // before it is saved.
        QCOMPARE(rig.shownSegment(0), u"첫째 고침"_qs);
        QCOMPARE(rig.shownSegment(2), u"셋째 고침"_qs);
        QCOMPARE(rig.listRefreshes, 3);
        QVERIFY(rig.notices.isEmpty());
    }

    // The server refuses the first edit: its message is the notice, the note shows
    // what the server holds, and the next edit still goes.
    void failedEditShowsTheServersMessage()
    {
        EditRig rig;
        rig.library.add(noteA());
        QVERIFY(rig.open(u"A"_qs));
        const QString before = rig.shownSegment(0);
        // One queued reply refuses one request. The second edit therefore gets the library's
        // normal answer, which is what shows that the queue carries on after a failure.
        rig.http.enqueue("PATCH", u"/v1/recordings/{id}/segments/{idx}"_qs,
                         FakeServer::Reply::error(422, u"too_long"_qs, u"문장이 너무 깁니다."_qs));

        rig.edits.saveSegment(rig.openId(), rig.segment(0), u"거절될 고침"_qs);
        rig.edits.saveSegment(rig.openId(), rig.segment(1), u"받아들여질 고침"_qs);
        QVERIFY(rig.settle());

        QCOMPARE(rig.notices, QStringList{u"문장이 너무 깁니다."_qs});
        QCOMPARE(rig.shownSegment(0), before);
        // The library never saw the refused edit, so its text and the shown text must both still
        // be the old one.
        QCOMPARE(rig.library.note(u"A"_qs)->segments[0].text, before);
        QCOMPARE(rig.shownSegment(1), u"받아들여질 고침"_qs);
        QCOMPARE(rig.listRefreshes, 1); // only the edit that went through refreshes the list
    }

    void undoRestoresTheServersPreviousText()
    {
        EditRig rig;
        rig.library.add(noteA());
        QVERIFY(rig.open(u"A"_qs));
        const QString original = rig.shownSegment(3);
        // A freshly opened note has nothing to undo. The flag is part of the transcript, so it
        // changes when the transcript is loaded again.
        QVERIFY(!rig.transcript->canUndo);

        rig.edits.undoLast(); // nothing to undo yet: nothing is sent
        // Checked right after the call: a refused undo must not even enter the queue.
        QVERIFY(!rig.edits.working());

        rig.edits.saveSegment(rig.openId(), rig.segment(3), u"고친 문장"_qs);
        QVERIFY(rig.settle());
        QCOMPARE(rig.shownSegment(3), u"고친 문장"_qs);
        QVERIFY(rig.transcript->canUndo);

        rig.edits.undoLast();
        QVERIFY(rig.settle());
        QCOMPARE(rig.shownSegment(3), original);
        QCOMPARE(rig.library.note(u"A"_qs)->segments[3].text, original);
        // The single edit has been taken back, so there is nothing further to undo and the flag is
        // off again.
        QVERIFY(!rig.transcript->canUndo);
    }

    // The user moves to note B while an edit of A is with the server: the edit,
    // its reload and the renamed record belong to A and never show in B.
    void answersLandOnTheirOwnNote_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("segment") << u"segment"_qs;
        QTest::newRow("speaker rename") << u"speaker"_qs;
        QTest::newRow("replace") << u"replace"_qs;
    }

    // The edit is held at the server while B is opened, so its answer and the reload after it come
    // when A is no longer selected.
    void answersLandOnTheirOwnNote()
    {
        QFETCH(QString, operation);
        EditRig rig;
        rig.library.add(noteA());
        rig.library.add(noteB());
        QVERIFY(rig.open(u"A"_qs));

        std::atomic<bool> held{false};
        // Set only after A is open. Reads are let through because opening B needs them while A's
        // edit is still held.
        rig.library.setGate([&](const FakeServer::Request &r) {
            if (r.method == "GET")
                return;
            held = true;
            rig.latch.wait();
        });

        if (operation == u"segment"_qs)
            rig.edits.saveSegment(rig.openId(), rig.segment(0), u"A만의 고침"_qs);
        else if (operation == u"speaker"_qs)
            rig.edits.renameSpeaker(rig.openId(), rig.segment(0), u"김 교수"_qs, u"all"_qs);
        else
            rig.edits.replaceAll(rig.openId(), u"회의"_qs, u"모임"_qs);
        // B may be opened only when the edit has arrived at the server; otherwise the test would
        // not cover an answer that comes late.
        QTRY_VERIFY(held.load());

        QVERIFY(rig.open(u"B"_qs));
        const std::optional<Transcript> shownB = rig.transcript;
        rig.latch.open();
        QVERIFY(rig.settle());

        QCOMPARE(rig.transcript, shownB);
        QCOMPARE(rig.shownSegment(0), u"B의 첫 문장"_qs);
        // The edit still asks for a reload of A, exactly once, and the rig notes it as dropped
        // because A is not the open note.
        QCOMPARE(rig.droppedReloads, QStringList{u"A"_qs});
        QVERIFY(!rig.recording); // A's renamed record did not become B's
        // Checks the id of every record that was delivered; an operation that delivers none passes
        // as well.
        for (const auto &[id, record] : rig.arrived)
            QCOMPARE(id, u"A"_qs);
        // Looks at the library's own undo state, so an edit sent to the wrong note would be caught
        // even if nothing showed on screen.
        QVERIFY(rig.library.canUndo(u"A"_qs)); // the edit itself went to A
        QVERIFY(!rig.library.canUndo(u"B"_qs));
    }

    // Operations refused by their preconditions send nothing; some still close the sheet.
    void refusedOperations_data()
    {
        QTest::addColumn<QString>("operation");
        // The expected number of closed sheets. Saving an unchanged or blank value closes the
        // sheet without sending, while the other refusals leave it as it is.
        QTest::addColumn<int>("sheetsClosed");
        QTest::newRow("segment text unchanged after trimming") << u"same segment"_qs << 1;
        // The blanks include U+3000, the ideographic space common in East Asian text, so trimming
        // only ASCII blanks would not be enough.
        QTest::newRow("segment text only blanks") << u"blank segment"_qs << 1;
        QTest::newRow("rename a line without speaker") << u"no speaker"_qs << 0;
        QTest::newRow("rename to blanks") << u"blank name"_qs << 1;
        QTest::newRow("replace with nothing to find") << u"empty find"_qs << 0;
        QTest::newRow("in-place change without content") << u"empty change"_qs << 0;
        QTest::newRow("no note open") << u"no selection"_qs << 0;
    }

    void refusedOperations()
    {
        QFETCH(QString, operation);
        QFETCH(int, sheetsClosed);
        EditRig rig;
        rig.library.add(noteA());
        QVERIFY(rig.open(u"A"_qs));
        rig.http.clearRequests();
        // A copy, so taking its speaker away below does not alter the open transcript.
        Segment line = rig.segment(1);
        if (operation == u"same segment"_qs)
            rig.edits.saveSegment(rig.openId(), line, u"\n "_qs + line.text + u"\t"_qs);
        else if (operation == u"blank segment"_qs)
            rig.edits.saveSegment(rig.openId(), line, u" \u3000\n"_qs);
        else if (operation == u"no speaker"_qs) {
            line.speakerId.reset();
            rig.edits.renameSpeaker(rig.openId(), line, u"이름"_qs, u"all"_qs);
        } else if (operation == u"blank name"_qs)
            rig.edits.renameSpeaker(rig.openId(), line, u"  "_qs, u"all"_qs);
        else if (operation == u"empty find"_qs)
            rig.edits.replaceAll(rig.openId(), QString(), u"x"_qs);
        else if (operation == u"empty change"_qs)
            rig.edits.saveItem(rig.openId(), DocItem(), ItemDraft::Change());
        else {
            // The selection is cleared before openId() is evaluated, so the edit gets an empty id
            // although the line comes from a note that was open.
            rig.selection.reset();
            rig.edits.saveSegment(rig.openId(), line, u"새 글"_qs);
            rig.edits.undoLast();
        }
        // There is no wait here on purpose: the refusal has to happen inside the call, before
        // anything is queued.
        QVERIFY(!rig.edits.working());
        QCOMPARE(rig.sheetsClosed, sheetsClosed);
        // The request log was cleared after the note was opened, so zero means that the operation
        // sent nothing.
        QCOMPARE(rig.http.requests().size(), 0);
    }

    void speakerRenameScopes_data()
    {
        QTest::addColumn<QString>("scope");
        // The scope "all" concerns the speaker as a whole and needs no line. The other two start
        // from or apply to one line, so the server has to be told which.
        QTest::addColumn<bool>("sendsIndex");
        QTest::newRow("all") << u"all"_qs << false;
        QTest::newRow("from") << u"from"_qs << true;
        QTest::newRow("segment") << u"segment"_qs << true;
    }

    void speakerRenameScopes()
    {
        QFETCH(QString, scope);
        QFETCH(bool, sendsIndex);
        EditRig rig;
        rig.library.add(noteA());
        QVERIFY(rig.open(u"A"_qs));
        rig.edits.renameSpeaker(rig.openId(), rig.segment(4), u" 박 연구원 "_qs, scope);
        QVERIFY(rig.settle());
        const QList<FakeServer::Request> sent = rig.http.requests("POST", u"/v1/recordings/A/speakers/rename"_qs);
        QCOMPARE(sent.size(), 1);
        const QJsonObject body = sent.first().json();
        QCOMPARE(body.value(u"name"_qs).toString(), u"박 연구원"_qs);
        QCOMPARE(body.value(u"scope"_qs).toString(), scope);
        // For "all" the key must be missing altogether, not merely null or zero.
        QCOMPARE(body.contains(u"segment_idx"_qs), sendsIndex);
        if (sendsIndex)
            QCOMPARE(body.value(u"segment_idx"_qs).toInteger(), 4);
        QCOMPARE(rig.arrived.size(), 1); // the record is read again for the open note
        // The note is still open when the record arrives, so the hook also puts it on display;
        // compare the test that switches notes, where it stays empty.
        QCOMPARE(rig.recording->id, u"A"_qs);
    }

    // Both replacements are queued at once, and their notices must come in the same order as the
    // calls.
    void replaceSetsItsNotice()
    {
        EditRig rig;
        rig.library.add(noteA());
        QVERIFY(rig.open(u"A"_qs));
        rig.edits.replaceAll(rig.openId(), u"다음 달"_qs, u"이번 달"_qs);
        rig.edits.replaceAll(rig.openId(), u"없는 말"_qs, u"x"_qs);
        QVERIFY(rig.settle());
        QCOMPARE(rig.notices, (QStringList{u"전사 1곳과 문서 항목 0개를 바꿨습니다."_qs, u"\"없는 말\"를 찾지 못했습니다."_qs}));
        // The sentence read from the reloaded transcript proves the change reached the server and
        // came back, beyond what the counts in the notice say.
        QCOMPARE(rig.shownSegment(3), u"예산은 이번 달에 다시 봅니다"_qs);
        QCOMPARE(rig.listRefreshes, 2); // a find that changed nothing still reloads
    }

    void replaceNotice_data()
    {
        QTest::addColumn<std::optional<qint64>>("places");
        QTest::addColumn<std::optional<qint64>>("items");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        QTest::newRow("one and one") << std::optional<qint64>(1) << std::optional<qint64>(1)
                                     << u"전사 1곳과 문서 항목 1개를 바꿨습니다."_qs
                                     << u"Replaced 1 place in the transcript and 1 document item."_qs;
        QTest::newRow("several") << std::optional<qint64>(3) << std::optional<qint64>(2)
                                 << u"전사 3곳과 문서 항목 2개를 바꿨습니다."_qs
                                 << u"Replaced 3 places in the transcript and 2 document items."_qs;
        // An absent count is worded as 0 when the other count is positive, so the sentence stays
        // complete.
        QTest::newRow("only items") << std::optional<qint64>() << std::optional<qint64>(2)
                                    << u"전사 0곳과 문서 항목 2개를 바꿨습니다."_qs
                                    << u"Replaced 0 places in the transcript and 2 document items."_qs;
        // The search text holds a percent sign, which must come out of the message unchanged.
        QTest::newRow("nothing") << std::optional<qint64>(0) << std::optional<qint64>(0)
                                 << u"\"50% off\"를 찾지 못했습니다."_qs << u"Couldn't find \"50% off\"."_qs;
        // Both counts absent is treated like both being zero: the user is told that nothing was
        // found.
        QTest::newRow("counts absent") << std::optional<qint64>() << std::optional<qint64>()
                                       << u"\"50% off\"를 찾지 못했습니다."_qs << u"Couldn't find \"50% off\"."_qs;
    }

    void replaceNotice()
    {
        QFETCH(std::optional<qint64>, places);
        QFETCH(std::optional<qint64>, items);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        EditResult result;
        result.changedPlaces = places;
        result.changedItems = items;
        // Relies on Korean being the current language. cleanup() restores it after each row, since
        // the lines below leave it on English.
        QCOMPARE(EditRules::replaceNotice(u"50% off"_qs, result), ko);
        Lang::setCurrent(UILang::en);
        QCOMPARE(EditRules::replaceNotice(u"50% off"_qs, result), en);
    }

    void sheetChange_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<QString>>("owner");
        QTest::addColumn<std::optional<QString>>("due");
        QTest::addColumn<std::optional<QStringList>>("cells");
        // Three parts joined by bars. A "-" stands for a text or cells that are not sent, and an
        // empty middle part means that no field is sent.
        QTest::addColumn<QString>("expected"); // text|fields|cells
        using S = std::optional<QString>;
        using L = std::optional<QStringList>;
        // " 새 글 \n" is trimmed to "새 글" and differs from the item's "옛 글", so only the text part
        // is filled: "새 글||-".
        QTest::newRow("changed text, trimmed") << u"summary"_qs << u" 새 글 \n"_qs << S() << S() << L()
                                               << u"새 글||-"_qs;
        QTest::newRow("same text is left out") << u"summary"_qs << u"옛 글"_qs << S() << S() << L() << u"-||-"_qs;
        QTest::newRow("blank text is left out") << u"summary"_qs << u"  "_qs << S() << S() << L() << u"-||-"_qs;
        // The text equals the old one and stays out, while both fields are sent. The expected
        // string has due_date before owner, so the fields must be walked in that order.
        QTest::newRow("action sends owner and due") << u"action"_qs << u"옛 글"_qs << S(u"Kim"_qs)
                                                    << S(u"2024-03-08"_qs) << L()
                                                    << u"-|due_date=2024-03-08,owner=Kim|-"_qs;
        // A cleared owner has to be sent as null to be removed; the absent due date is not
        // mentioned at all.
        QTest::newRow("cleared owner is null") << u"action"_qs << u"옛 글"_qs << S(u""_qs) << S() << L()
                                               << u"-|owner=null|-"_qs;
        // The owner is given here just as in the action row, but the item is a summary, so it is
        // dropped.
        QTest::newRow("owner of a summary is not sent") << u"summary"_qs << u"옛 글"_qs << S(u"Kim"_qs) << S()
                                                        << L() << u"-||-"_qs;
        // The item holds the cells a and b. One differing cell is enough for the whole row to be
        // sent, as a and c.
        QTest::newRow("changed cells") << u"table"_qs << u"옛 글"_qs << S() << S() << L(QStringList{u"a"_qs, u"c"_qs})
                                       << u"-||a,c"_qs;
        QTest::newRow("same cells left out") << u"table"_qs << u"옛 글"_qs << S() << S()
                                             << L(QStringList{u"a"_qs, u"b"_qs}) << u"-||-"_qs;
    }

    void sheetChange()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(std::optional<QString>, owner);
        QFETCH(std::optional<QString>, due);
        QFETCH(std::optional<QStringList>, cells);
        QFETCH(QString, expected);
        DocItem item;
        item.id = u"i1"_qs;
        item.type = type;
        item.text = u"옛 글"_qs;
        // Only a table starts with cells, which gives the two table rows something to compare
        // against; the other types have no fields.
        if (type == u"table"_qs)
            item.fields = QMap<QString, JSONValue>{
                {u"cells"_qs, JSONValue::fromJsonValue(QJsonArray{u"a"_qs, u"b"_qs})}};
        const ItemDraft::Change change = EditRules::sheetChange(item, text, owner, due, cells);
        QStringList fields;
        // A field present without a value prints as "null", while a field that is not sent does
        // not appear, so the two cases stay distinct.
        for (auto it = change.fields.cbegin(); it != change.fields.cend(); ++it)
            fields.append(it.key() + u'=' + it.value().value_or(u"null"_qs));
        // The change is flattened into one string, so every part is compared in each row and an
        // unexpected extra part fails the test too.
        const QString got = change.text.value_or(u"-"_qs) + u'|' + fields.join(u',') + u'|'
                            + (change.cells ? change.cells->join(u',') : u"-"_qs);
        QCOMPARE(got, expected);
    }
};

OSTREL_TEST(NoteEditsTest)
#include "NoteEditsTest.moc"
