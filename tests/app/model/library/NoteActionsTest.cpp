/*
 * Runs NoteActions against a fake library server and checks what reaches the server, the local
 * store and the open note. A test adds notes to the fake library, opens one with show(), calls an
 * action and waits in settled() until nothing is running, because actions return before their
 * answers arrive. The actions report back through hooks that change the rig's selection and detail
 * or bump its counters, and the checks read that shared state. Timing tests hold a request at the
 * server with a gate and a latch, change something in the meantime, then let the answer through.
 */
#include "LibraryRig.h"

#include "model/library/NoteActions.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// The actions against the fake server, with a real open note, a local store in a
// temporary folder and a running recording the test sets.
struct ActionRig : LibraryRig
{
    // Declared before the store because the store's path is built from it; members are also
    // destroyed in reverse, so the folder outlives the rig's own hold on the store.
    QTemporaryDir dir;
    std::shared_ptr<LocalStore> store = std::make_shared<LocalStore>(dir.filePath(u"store"_qs));
    // The actions are given this object's address, so it must exist before them and stay in place.
    DetailState detail;
    std::optional<QString> activeClientId;
    int selectionsCleared = 0;
    int sideLoads = 0;
    int sessionChanges = 0;
    // Empty until the showRegenerate hook runs, so a test can tell "no sheet was shown" from a
    // sheet with particular contents.
    std::optional<std::pair<TemplateInfo, TemplatePreview>> regenerateSheet;
    // Declared last so that everything it points to is built before it and destroyed after it.
    NoteActions actions;

    // hooks() runs while the actions member is still being built. That works because it only
    // stores lambdas that capture this and does not touch the actions themselves.
    ActionRig() : actions(api, store, &pool, &detail, hooks()) {}

    NoteActions::Hooks hooks()
    {
        NoteActions::Hooks h;
        h.selection = [this] { return selection; };
        // Selection and detail are emptied together, so after a delete no detail is left without a
        // selected note.
        h.clearSelection = [this] {
            ++selectionsCleared;
            selection.reset();
            detail.clear();
        };
        h.activeClientId = [this] { return activeClientId; };
        h.refreshList = [this] { return refreshList(); };
        // The hook has to return a task, hence the co_return. It awaits nothing, so it finishes
        // within the call and the count is already raised when the caller gets the task back.
        h.loadSideData = [this]() -> QCoro::Task<> {
            ++sideLoads;
            co_return;
        };
        h.closeSheet = [this] { ++sheetsClosed; };
        h.showRegenerate = [this](const TemplateInfo &t, const TemplatePreview &p) { regenerateSheet = {t, p}; };
        h.notice = [this](const QString &message) { notices.append(message); };
        h.sessionRecordChanged = [this] { ++sessionChanges; };
        return h;
    }

    // Opens a note as the loader would have shown it.
    void show(const QString &id)
    {
        // The selection changes before the detail is filled, and the requests below block until
        // answered. No answer for another note can be handled between these steps by this thread's
        // event loop unless the calls run it.
        selection = id;
        const Result<Recording, APIError> r = api->recording(id);
        // A failed QVERIFY returns from this helper and not from the calling test, which would go
        // on with the new selection and the old detail.
        QVERIFY(r.ok());
        // Cleared first because the document is set only when the server has one. Otherwise a note
        // without a document could keep showing the previous note's.
        detail.clear();
        detail.setRecording(r.value());
        const Result<NoteDocument, APIError> d = api->document(id);
        if (d.ok())
            detail.setDocument(d.value());
    }

    // Every note gets the same starting memo, so tests of other fields can check that applying an
    // answer did not lose it.
    void addNote(const QString &id, const QString &progress = u"ready"_qs)
    {
        FakeLibrary::Note n = FakeLibrary::makeNote(id, QDateTime::currentDateTimeUtc());
        n.progress = progress;
        n.memo = u"처음 메모"_qs;
        library.add(n);
    }

    // Keeps the event loop turning while it waits, up to ten seconds, and returns false on
    // timeout. Wrap it in QVERIFY, or later checks may read a half-finished state.
    bool settled() { return QTest::qWaitFor([&] { return actions.running() == 0; }, 10000); }

    // Returns compact JSON text so that a whole body can be compared at once: a body with an extra
    // field fails just like one with a wrong value. The order is the one in which the library
    // lists its patches.
    QStringList patchBodies(const QString &id) const
    {
        QStringList out;
        for (const auto &[note, body] : library.patches())
            if (note == id)
                out.append(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
        return out;
    }
};

} // namespace

// Rename, retry and delete; templates and regeneration; folder, context and memo
// of a saved note and of the running recording. Every answer lands on the note it
// was asked for, a note's record changes go out in call order, and a running
// recording's failed folder or context send is sent again.
class NoteActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renameSendsOnlyAChangedTrimmedTitle_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: nothing sent
        QTest::newRow("trimmed") << u"  새 제목\n"_qs << u"{\"title\":\"새 제목\"}"_qs;
        QTest::newRow("only blanks") << u" \t\n"_qs << QString();
        // Depends on makeNote giving note "a" the title "Note a". With another default title this
        // row would send a request.
        QTest::newRow("unchanged") << u"Note a"_qs << QString();
    }

    void renameSendsOnlyAChangedTrimmedTitle()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        ActionRig rig;
        rig.addNote(u"a"_qs);
        rig.show(u"a"_qs);
        rig.actions.rename(typed);
        QVERIFY(rig.settled());
        // An empty expectation means an empty list, that is no PATCH at all, and not one PATCH
        // with an empty body.
        QCOMPARE(rig.patchBodies(u"a"_qs), sent.isEmpty() ? QStringList() : QStringList{sent});
        if (!sent.isEmpty()) {
            QCOMPARE(rig.detail.recording()->title.value_or(QString()), u"새 제목"_qs);
            // The body carried the title alone, so this shows that applying the answer left the
            // memo in place.
            QCOMPARE(rig.detail.recording()->memo.value_or(QString()), u"처음 메모"_qs);
            QCOMPARE(rig.listRefreshes, 1);
        }
    }

    // Each answer is applied to the note it was asked for: when another note is
    // open by the time it arrives, that note stays as it is.
    void answersLandOnlyOnTheirNote_data()
    {
        QTest::addColumn<QString>("action");
        for (const QString &a : {u"rename"_qs, u"retry"_qs, u"folder"_qs, u"context"_qs, u"memo"_qs, u"regenerate"_qs,
                                u"delete"_qs})
            QTest::newRow(qPrintable(a)) << a;
    }

    // Each row starts one action on note a, holds its request at the server, opens note b, and
    // only then lets the answer through. Whatever the action does with the answer therefore
    // happens while the wrong note is open.
    void answersLandOnlyOnTheirNote()
    {
        QFETCH(QString, action);
        ActionRig rig;
        // Retry needs a failed note because the fake refuses the others, and a refusal would show
        // up as a notice below.
        rig.addNote(u"a"_qs, action == u"retry"_qs ? u"failed"_qs : u"ready"_qs);
        rig.addNote(u"b"_qs);
        rig.show(u"a"_qs);
        // Set inside the gate and polled by the test. The gate blocks while the test goes on to
        // open the latch, so the two run on different threads and the flag must be atomic.
        std::atomic<bool> held{false};
        // Reads pass freely. Holding GET requests too could block reads an action makes before its
        // change, and the request that the test waits for would then not be seen.
        rig.library.setGate([&](const FakeServer::Request &r) {
            if (r.path.startsWith(u"/v1/recordings/a"_qs) && r.method != "GET") {
                held = true;
                rig.latch.wait();
            }
        });
        const TemplateInfo lecture(u"tpl_lecture"_qs, u"lecture"_qs, u"강의 노트"_qs, std::nullopt, std::nullopt,
                                   std::nullopt);
        // Each branch has to lead to a request for note a that is not a GET. A new row whose
        // action sends none would time out at the wait for held.
        if (action == u"rename"_qs)
            rig.actions.rename(u"새 제목"_qs);
        else if (action == u"retry"_qs)
            rig.actions.retrySelected();
        else if (action == u"folder"_qs)
            rig.actions.moveToFolder(*rig.selection, u"일"_qs);
        else if (action == u"context"_qs)
            rig.actions.saveContext(u"배경"_qs);
        else if (action == u"memo"_qs)
            rig.actions.saveMemo(u"새 메모"_qs);
        else if (action == u"regenerate"_qs)
            rig.actions.regenerate(*rig.selection, lecture);
        else
            rig.actions.deleteSelected();
        // Without this wait, b could be opened before the action had sent anything, and the test
        // would no longer cover a late answer.
        QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 5000));
        rig.show(u"b"_qs);
        // Copies taken before the latch opens are the baseline. Comparing whole values catches a
        // change to any field that the comparison covers, not just the one the action edits.
        const std::optional<Recording> shownB = rig.detail.recording();
        const std::optional<NoteDocument> documentB = rig.detail.document();
        rig.latch.open();
        QVERIFY(rig.settled());

        QCOMPARE(rig.notices, QStringList());
        QCOMPARE(rig.selection, u"b"_qs);
        // Matters for the delete row: a is gone from the server, but b is selected by now, so
        // neither selection nor detail may be cleared.
        QCOMPARE(rig.selectionsCleared, 0);
        QCOMPARE(rig.detail.recording(), shownB);
        QCOMPARE(rig.detail.document(), documentB);
        // The other five actions must refresh the list even though their note is no longer open.
        // Context and memo saves are exempt from this check.
        QVERIFY(rig.listRefreshes > 0 || action == u"context"_qs || action == u"memo"_qs);
    }

    // Two memo saves for one note: the second goes out only after the first has
    // been answered, so the server and the note end with the newer text, however
    // slow the first answer is.
    void memoSavesOfOneNoteGoOutInOrder()
    {
        ActionRig rig;
        rig.addNote(u"a"_qs);
        rig.show(u"a"_qs);
        std::atomic<int> patches{0};
        rig.library.setGate([&](const FakeServer::Request &r) {
            // The counter is read and raised in one step: the first PATCH sees 0 and waits at the
            // latch, a later one sees 1 or more and passes at once. A second save sent too early
            // would thus reach the library first.
            if (r.method == "PATCH" && patches++ == 0)
                rig.latch.wait();
        });
        rig.actions.saveMemo(u"하나"_qs);
        QVERIFY(QTest::qWaitFor([&] { return patches.load() == 1; }, 5000));
        rig.actions.saveMemo(u"둘"_qs);
        // Time for an unserialised second save to overtake; the server's order below is the proof.
        (void)QTest::qWaitFor([&] { return patches.load() > 1; }, 500);
        rig.latch.open();
        QVERIFY(rig.settled());
        // Checks the order at the server as well as the final values, since the final text alone
        // could be right by luck of timing.
        QCOMPARE(rig.patchBodies(u"a"_qs), (QStringList{u"{\"memo\":\"하나\"}"_qs, u"{\"memo\":\"둘\"}"_qs}));
        QCOMPARE(rig.library.note(u"a"_qs)->memo.value_or(QString()), u"둘"_qs);
        QCOMPARE(rig.detail.recording()->memo.value_or(QString()), u"둘"_qs);
    }

    void contextAndMemoValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // "-": nothing sent; "null": cleared
        QTest::newRow("context trimmed") << u"context"_qs << u"  회의 배경 \n"_qs << u"회의 배경"_qs;
        // Trimming leaves nothing, which counts as equal to the context the note does not have, so
        // no request goes out.
        QTest::newRow("context blank clears") << u"context"_qs << u" \n"_qs << u"-"_qs; // equals the absent one
        // 2100 characters go in and the first 2000 are sent. The text has no blanks at its ends,
        // so the shortening comes from the limit and not from trimming.
        QTest::newRow("context cut") << u"context"_qs << QString(2100, u'가') << QString(2000, u'가');
        // Unlike the context, a memo keeps its outer blanks: " 메모 " is sent exactly as typed.
        QTest::newRow("memo untrimmed") << u"memo"_qs << u" 메모 "_qs << u" 메모 "_qs;
        QTest::newRow("memo unchanged") << u"memo"_qs << u"처음 메모"_qs << u"-"_qs;
        // The note starts with a memo, so emptying it is a real change and is sent as JSON null.
        QTest::newRow("memo emptied") << u"memo"_qs << QString() << u"null"_qs;
        QTest::newRow("memo cut") << u"memo"_qs << QString(20005, u'x') << QString(20000, u'x');
    }

    void contextAndMemoValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        ActionRig rig;
        rig.addNote(u"a"_qs);
        rig.show(u"a"_qs);
        if (field == u"context"_qs)
            rig.actions.saveContext(typed);
        else
            rig.actions.saveMemo(typed);
        QVERIFY(rig.settled());
        const QList<std::pair<QString, QJsonObject>> patches = rig.library.patches();
        if (sent == u"-"_qs) {
            QCOMPARE(patches.size(), 0);
            return;
        }
        // Exactly one request is required, so a save that was split or repeated fails before the
        // value is looked at.
        QCOMPARE(patches.size(), 1);
        const QJsonValue value = patches.first().second.value(field);
        // A JSON null is mapped to the word "null". A missing key is undefined rather than null
        // and would come out as an empty string, so it cannot pass for a cleared field.
        QCOMPARE(value.isNull() ? u"null"_qs : value.toString(), sent);
        const std::optional<QString> shown = field == u"context"_qs ? rig.detail.recording()->context
                                                                    : rig.detail.recording()->memo;
        // A memo with text is shown as typed even when a shorter one was sent: 20005 characters
        // stay in the detail while the server got 20000. An emptied memo is absent and compares as
        // "null". A context shows the value that was sent.
        QCOMPARE(shown.value_or(u"null"_qs), field == u"memo"_qs && !typed.isEmpty() ? typed : sent);
    }

    void failuresBecomeTheNotice()
    {
        ActionRig rig;
        rig.addNote(u"a"_qs);
        rig.show(u"a"_qs);
        const Recording before = *rig.detail.recording();
        // The queued reply takes the place of the library's own answer to the PATCH, so the title
        // in the library plays no part here.
        rig.http.enqueue("PATCH", u"/v1/recordings/{id}"_qs, FakeServer::Reply::error(500, u"x"_qs, u"저장 실패"_qs));
        rig.actions.rename(u"다른 제목"_qs);
        QVERIFY(rig.settled());
        QCOMPARE(rig.notices, QStringList{u"저장 실패"_qs});
        // The whole record is compared, so a title changed ahead of the answer would have to be
        // put back after a failure.
        QCOMPARE(*rig.detail.recording(), before);
        QCOMPARE(rig.listRefreshes, 0);

        rig.actions.retrySelected(); // the fake retries failed notes only
        QVERIFY(rig.settled());
        // The rename above already left a notice, so the newest one is read here.
        QCOMPARE(rig.notices.last(), u"실패한 녹음만 다시 처리할 수 있습니다."_qs);
    }

    // The answer to a retry brings the new progress into the open note at once, without the note
    // being opened again, and must leave its memo alone.
    void retryShowsTheNewProcessing()
    {
        ActionRig rig;
        rig.addNote(u"a"_qs, u"failed"_qs);
        rig.show(u"a"_qs);
        rig.actions.retrySelected();
        QVERIFY(rig.settled());
        QCOMPARE(rig.detail.recording()->progress, u"transcribing"_qs);
        QCOMPARE(rig.detail.recording()->memo.value_or(QString()), u"처음 메모"_qs);
        QCOMPARE(rig.listRefreshes, 1);
    }

    // Deleting removes the local copy only once the server confirmed it.
    void deleteRemovesTheLocalCopyAfterTheServer()
    {
        // The flag also serves as the expected result: after a refused delete the local entry, its
        // folder, the selection and the server's note all remain, and after a confirmed one all
        // four are gone.
        for (const bool fails : {true, false}) {
            ActionRig rig;
            rig.addNote(u"a"_qs);
            const QString clientId = u"0b9a3c7e-1d2f-4a5b-8c6d-7e8f9a0b1c2d"_qs;
            LocalRecording local(clientId, u"meeting"_qs, std::nullopt, u"mic"_qs, u"2024-01-01T00:00:00Z"_qs);
            // This id ties the local recording to note a; the delete starts from the server's note
            // and has to find the local copy through it.
            local.serverId = u"a"_qs;
            rig.store->create(local);
            // Checked first so that the later "folder is gone" cannot pass merely because there
            // never was one.
            QVERIFY(QDir(rig.store->dir(clientId)).exists());
            rig.show(u"a"_qs);
            if (fails)
                rig.http.enqueue("DELETE", u"/v1/recordings/{id}"_qs, FakeServer::Reply::error(503, u"x"_qs, u"연결 실패"_qs));
            rig.actions.deleteSelected();
            QVERIFY(rig.settled());
            QCOMPARE(rig.store->get(clientId).has_value(), fails);
            QCOMPARE(QDir(rig.store->dir(clientId)).exists(), fails);
            QCOMPARE(rig.selection.has_value(), fails);
            QCOMPARE(rig.notices, fails ? QStringList{u"연결 실패"_qs} : QStringList());
            QCOMPARE(rig.library.note(u"a"_qs).has_value(), fails);
        }
    }

    // One long scenario in which the steps build on each other: counts of templates, side loads
    // and closed sheets carry over, so inserting a step shifts the numbers expected further down.
    void templates()
    {
        ActionRig rig;
        rig.addNote(u"a"_qs);
        // Read once and reused. The entry at index 1 is the lecture template, as the id check
        // below confirms; the list itself does not follow later changes on the server.
        const QList<TemplateInfo> all = rig.api->templates().value();
        QCOMPARE(rig.actions.templatesFor(all, u"lecture"_qs).size(), 1);
        QCOMPARE(rig.actions.templatesFor(all, u"other"_qs).size(), 0);

        // No note open: nothing is asked.
        rig.actions.chooseTemplate(all.at(1));
        QVERIFY(rig.settled());
        QVERIFY(!rig.regenerateSheet);

        rig.show(u"a"_qs);
        rig.actions.chooseTemplate(all.at(1));
        QVERIFY(rig.settled());
        QVERIFY(rig.regenerateSheet);
        QCOMPARE(rig.regenerateSheet->first.id, u"tpl_lecture"_qs);
        // The fallbacks are chosen to fail: an absent count becomes -1 and an absent flag becomes
        // true, so the preview must really carry both values.
        QCOMPARE(rig.regenerateSheet->second.droppedEditedItems.value_or(-1), 2);
        QCOMPARE(rig.regenerateSheet->second.isCurrent.value_or(true), false);

        QVERIFY(rig.detail.hasDocument());
        rig.actions.regenerate(*rig.selection, all.at(1));
        // Checked before waiting: the sheet closes within the call itself, not when the server
        // answers.
        QCOMPARE(rig.sheetsClosed, 1);
        QVERIFY(rig.settled());
        // Once regeneration is accepted the old document disappears and the note shows as
        // organizing, while the memo stays.
        QVERIFY(!rig.detail.hasDocument());
        QCOMPARE(rig.detail.recording()->progress, u"organizing"_qs);
        QCOMPARE(rig.detail.recording()->memo.value_or(QString()), u"처음 메모"_qs);

        // A new template is created, one with an id updated; the lists reload after each.
        TemplateInfo mine(QString(), u"meeting"_qs, u"내 양식"_qs, std::nullopt, std::nullopt, std::nullopt);
        QVERIFY(QCoro::waitFor(rig.actions.saveTemplate(mine)));
        QCOMPARE(rig.library.templates().size(), 3);
        // The empty id made the first save a create, which took the library from two templates to
        // three. With the server's id copied in, the same object becomes an update and the count
        // stays at three.
        mine.id = rig.library.templates().last().id;
        mine.name = u"고친 양식"_qs;
        QVERIFY(QCoro::waitFor(rig.actions.saveTemplate(mine)));
        QCOMPARE(rig.library.templates().size(), 3);
        QCOMPARE(rig.library.templates().last().name, u"고친 양식"_qs);
        rig.actions.deleteTemplate(mine);
        QVERIFY(rig.settled());
        QCOMPARE(rig.library.templates().size(), 2);
        // One reload each for the create, the update and the delete. Choosing a template and
        // regenerating add none.
        QCOMPARE(rig.sideLoads, 3);
        QCOMPARE(rig.notices, QStringList());

        // Failures: a notice, no reload.
        rig.actions.deleteTemplate(mine);
        QVERIFY(rig.settled());
        QCOMPARE(rig.notices, QStringList{u"템플릿을 찾을 수 없습니다."_qs});
        QCOMPARE(rig.sideLoads, 3);
        mine.id = u"nope"_qs;
        QVERIFY(!QCoro::waitFor(rig.actions.saveTemplate(mine)));
        rig.http.enqueue("POST", u"/v1/recordings/{id}/documents"_qs, FakeServer::Reply::error(503, u"x"_qs, u"연결 실패"_qs));
        // The earlier regeneration left the note organizing and without a document in the detail.
        // It is made ready and opened again so that the last check has a document to lose.
        rig.library.setProgress(u"a"_qs, u"ready"_qs, true);
        rig.show(u"a"_qs);
        rig.actions.regenerate(*rig.selection, all.at(0));
        QVERIFY(rig.settled());
        QCOMPARE(rig.notices.last(), u"연결 실패"_qs);
        // A refused regeneration must leave the document on screen, unlike the accepted one above.
        QVERIFY(rig.detail.hasDocument());
    }

    // The running recording's folder and context: stored locally at once, sent to
    // its server copy, and a send that failed is sent again with the next sync
    // (a newer value replacing the owed one).
    void sessionFolderAndContext()
    {
        ActionRig rig;
        rig.addNote(u"a"_qs);
        const QString clientId = u"0b9a3c7e-1d2f-4a5b-8c6d-7e8f9a0b1c2d"_qs;
        LocalRecording local(clientId, u"meeting"_qs, std::nullopt, u"mic"_qs, u"2024-01-01T00:00:00Z"_qs);
        rig.store->create(local);

        // Without an active client id there is no target, so the stored recording must stay
        // untouched.
        rig.actions.setSessionFolder(u"x"_qs); // no recording runs
        QVERIFY(!rig.store->get(clientId)->folder);

        rig.activeClientId = clientId;
        // Trimming comes before the cut: 2 blanks and 70 letters become 70 letters, then 60.
        // Cutting first would leave only 58 after the blanks were removed.
        rig.actions.setSessionFolder(u"  "_qs + QString(70, u'f'));
        // Read without waiting, which shows that the local store is written during the call.
        QCOMPARE(rig.store->get(clientId)->folder.value_or(QString()), QString(60, u'f'));
        rig.actions.setSessionContext(u"  배경  "_qs);
        QCOMPARE(rig.store->get(clientId)->context.value_or(QString()), u"배경"_qs);
        // One change for the folder and one for the context; the call made without a running
        // recording does not count.
        QCOMPARE(rig.sessionChanges, 2);
        QCOMPARE(rig.sheetsClosed, 1);
        QVERIFY(rig.settled());
        QCOMPARE(rig.library.patches().size(), 0); // no server copy yet

        // From here on the recording has a server copy, so the next folder change leads to a
        // request, which the queued 503 refuses.
        rig.store->update(clientId, [](LocalRecording &r) { r.serverId = u"a"_qs; });
        rig.http.enqueue("PATCH", u"/v1/recordings/{id}"_qs, FakeServer::Reply::error(503, u"x"_qs, u"연결 실패"_qs));
        rig.actions.setSessionFolder(u"일"_qs);
        QVERIFY(rig.settled());
        QVERIFY(rig.actions.owes());
        QVERIFY(!rig.library.note(u"a"_qs)->folder);
        QCOMPARE(rig.notices, QStringList()); // the recording's sends report nothing

        QCoro::waitFor(rig.actions.resendOwed());
        // The queued failure was used up by the first send, so the resend reaches the library and
        // settles the debt.
        QVERIFY(rig.settled());
        QVERIFY(!rig.actions.owes());
        QCOMPARE(rig.library.note(u"a"_qs)->folder.value_or(QString()), u"일"_qs);

        // A blank name means no folder: it is removed from the local store and sent as an explicit
        // null, since leaving the key out would not tell the server to clear it.
        rig.actions.setSessionFolder(u"  "_qs);
        QVERIFY(rig.settled());
        QVERIFY(!rig.store->get(clientId)->folder);
        QVERIFY(!rig.library.note(u"a"_qs)->folder);
        QCOMPARE(rig.patchBodies(u"a"_qs).last(), u"{\"folder\":null}"_qs);
    }
};

// The class with Q_OBJECT lives in a .cpp file, so the matching .moc has to be included after it
// or its meta-object code is missing at link time.
OSTREL_TEST(NoteActionsTest)
#include "NoteActionsTest.moc"
