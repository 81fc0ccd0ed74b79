#include "LibraryRig.h"

#include "model/library/NoteLoader.h"
#include "support/TestRegistry.h"

#include <QTest>

#include <atomic>

namespace {

// The loader against the fake server, with a selection the test moves and a watch
// on every change of the shown note: each part shown must belong to the note
// that is open at that moment (the fake's notes carry their id in their first
// line, first item and first mark).
struct LoadRig : LibraryRig
{
    DetailState detail;
    NoteLoader loader;
    QStringList foreign; // parts shown for another note than the open one
    QStringList loadedIds;

    LoadRig() : loader(api, &pool, &detail, hooks())
    {
        const auto check = [this](const QString &part, const std::optional<QString> &owner) {
            if (owner && owner != selection)
                foreign.append(part + u':' + *owner);
        };
        QObject::connect(&detail, &DetailState::recordingChanged, [this, check] {
            check(u"recording"_qs, detail.recording() ? std::optional(detail.recording()->id) : std::nullopt);
        });
        QObject::connect(&detail, &DetailState::transcriptChanged, [this, check] {
            const std::optional<QList<Segment>> segments = detail.segments();
            check(u"transcript"_qs, segments && !segments->isEmpty() ? std::optional(segments->first().text)
                                                                     : std::nullopt);
        });
        QObject::connect(&detail, &DetailState::documentChanged, [this, check] {
            check(u"document"_qs, firstItem());
        });
        QObject::connect(&detail, &DetailState::marksChanged, [this, check] {
            check(u"marks"_qs, detail.marks().isEmpty() ? std::nullopt : detail.marks().first().text);
        });
    }

    NoteLoader::Hooks hooks()
    {
        NoteLoader::Hooks h;
        h.selection = [this] { return selection; };
        h.contentShown = [](const QString &) {};
        h.loaded = [this](const QString &id, bool) { loadedIds.append(id); };
        return h;
    }

    // A note whose every part names it.
    void addNote(const QString &id, const QString &progress = u"ready"_qs, bool transcriptReady = true)
    {
        FakeLibrary::Note n = FakeLibrary::makeNote(id, QDateTime::currentDateTimeUtc());
        n.progress = progress;
        n.transcriptReady = transcriptReady;
        n.segments[0].text = id;
        n.items[0].text = id;
        n.marks = {id};
        library.add(n);
    }

    std::optional<QString> firstItem() const
    {
        if (const std::optional<NoteDocument> &d = detail.document(); d && d->sections)
            for (const DocSection &s : *d->sections)
                for (const DocItem &item : s.items.value_or(QList<DocItem>()))
                    if (item.id == u"i1"_qs)
                        return item.text;
        return std::nullopt;
    }

    // What the selection change does for the loader: an empty note, then the load.
    void select(const std::optional<QString> &id)
    {
        selection = id;
        detail.clear();
        if (id)
            loader.loadDetail(*id);
    }

    bool settled() { return QTest::qWaitFor([&] { return loader.running() == 0; }, 10000); }

    // The parts of note `id` asked for, in order: "recording", "transcript", "marks", "document".
    QStringList asked(const QString &id) const
    {
        QStringList out;
        const QString path = u"/v1/recordings/"_qs + id;
        for (const FakeServer::Request &r : http.requests()) {
            if (r.path == path)
                out.append(u"recording"_qs);
            else if (r.path.startsWith(path + u'/'))
                out.append(r.path.mid(path.size() + 1));
        }
        return out;
    }
};

} // namespace

// Opening a note in stages: a note's processing state decides which parts are
// asked for, one that failed to load stays missing without an error line, and
// every stage shows only the note it was started for, whenever the user moves on.
class NoteLoaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partsFollowTheProcessingState_data()
    {
        QTest::addColumn<QString>("progress");
        QTest::addColumn<bool>("transcriptReady");
        QTest::addColumn<bool>("documentFails");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("shown"); // t: transcript, m: marks, d: document

        QTest::newRow("transcribing") << u"transcribing"_qs << false << false << u"recording"_qs << u""_qs;
        QTest::newRow("organizing, transcript ready")
            << u"organizing"_qs << true << false << u"recording,transcript,marks"_qs << u"tm"_qs;
        QTest::newRow("ready") << u"ready"_qs << true << false << u"recording,transcript,marks,document"_qs << u"tmd"_qs;
        QTest::newRow("ready, document fails")
            << u"ready"_qs << true << true << u"recording,transcript,marks,document"_qs << u"tm"_qs;
        QTest::newRow("failed after the transcript")
            << u"failed"_qs << true << false << u"recording,transcript,marks"_qs << u"tm"_qs;
    }

    void partsFollowTheProcessingState()
    {
        QFETCH(QString, progress);
        QFETCH(bool, transcriptReady);
        QFETCH(bool, documentFails);
        QFETCH(QString, asked);
        QFETCH(QString, shown);

        LoadRig rig;
        rig.addNote(u"a"_qs, progress, transcriptReady);
        if (documentFails)
            rig.http.enqueue("GET", u"/v1/recordings/{id}/document"_qs,
                             FakeServer::Reply::error(500, u"boom"_qs, u"서버 오류"_qs));
        rig.select(u"a"_qs);
        QVERIFY(rig.settled());

        // The transcript and the document are asked for at once: compare as sets.
        QStringList got = rig.asked(u"a"_qs);
        got.sort();
        QStringList want = asked.split(u',');
        want.sort();
        QCOMPARE(got, want);
        QVERIFY(rig.detail.loaded());
        QCOMPARE(rig.detail.recording()->progress, progress);
        QString parts;
        if (rig.detail.hasTranscript())
            parts += u't';
        if (!rig.detail.marks().isEmpty())
            parts += u'm';
        if (rig.detail.hasDocument())
            parts += u'd';
        QCOMPARE(parts, shown);
        QCOMPARE(rig.detail.error(), QString()); // a missing part shows no error line
        QCOMPARE(rig.loadedIds, QStringList{u"a"_qs});

        // A later load asks only for what is still missing.
        const qsizetype before = rig.asked(u"a"_qs).size();
        rig.loader.loadDetail(u"a"_qs);
        QVERIFY(rig.settled());
        QCOMPARE(rig.asked(u"a"_qs).size(), before + 1 + (documentFails ? 1 : 0));
    }

    // The user moves on while one stage of note A is with the server: A's stage
    // is dropped, nothing of A ever shows under B, and B loads whole.
    void movingOnDropsTheStage_data()
    {
        QTest::addColumn<QString>("stage"); // the request of A that is held
        QTest::addColumn<QString>("target"); // what opens next: "b", none, a deleted note

        for (const QString &stage : {u"recording"_qs, u"transcript"_qs, u"marks"_qs, u"document"_qs}) {
            QTest::addRow("%s, then b", qPrintable(stage)) << stage << u"b"_qs;
            QTest::addRow("%s, then none", qPrintable(stage)) << stage << QString();
            QTest::addRow("%s, then a deleted note", qPrintable(stage)) << stage << u"gone"_qs;
        }
    }

    void movingOnDropsTheStage()
    {
        QFETCH(QString, stage);
        QFETCH(QString, target);

        LoadRig rig;
        rig.addNote(u"a"_qs);
        rig.addNote(u"b"_qs);
        std::atomic<bool> held{false};
        const QString heldPath = stage == u"recording"_qs ? u"/v1/recordings/a"_qs : u"/v1/recordings/a/"_qs + stage;
        rig.library.setGate([&rig, &held, heldPath](const FakeServer::Request &r) {
            if (r.path == heldPath) {
                held = true;
                rig.latch.wait();
            }
        });

        rig.select(u"a"_qs);
        QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 5000));
        rig.select(target.isEmpty() ? std::nullopt : std::optional(target));
        if (target == u"b"_qs) {
            const bool ok = QTest::qWaitFor([&] { return rig.detail.hasDocument() && !rig.detail.marks().isEmpty(); }, 5000);
            QVERIFY(ok);
        } else if (target == u"gone"_qs) {
            QVERIFY(QTest::qWaitFor([&] { return !rig.detail.error().isEmpty(); }, 5000));
            QCOMPARE(rig.detail.error(), u"노트를 찾을 수 없습니다."_qs);
        }
        rig.latch.open();
        QVERIFY(rig.settled());

        QCOMPARE(rig.foreign, QStringList());
        QVERIFY(!rig.loadedIds.contains(u"a"_qs));
        if (target == u"b"_qs) {
            QCOMPARE(rig.detail.recording()->id, u"b"_qs);
            QCOMPARE(rig.detail.segments()->first().text, u"b"_qs);
            QCOMPARE(rig.firstItem().value_or(QString()), u"b"_qs);
        } else {
            QVERIFY(!rig.detail.loaded());
            QVERIFY(!rig.detail.hasTranscript());
            QVERIFY(!rig.detail.hasDocument());
            QVERIFY(rig.detail.marks().isEmpty());
        }
    }

    // A load whose answer was made before an edit and arrives after the edit's
    // reload, or an older load that ends after a newer one of the same note: the
    // older answer is dropped, the note keeps the newer content.
    void lateStageNeverReplacesNewerContent_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addRow("transcript") << u"transcript"_qs;
        QTest::addRow("document") << u"document"_qs;
    }

    void lateStageNeverReplacesNewerContent()
    {
        QFETCH(QString, part);

        LoadRig rig;
        rig.addNote(u"a"_qs);
        rig.selection = u"a"_qs;
        // The first answer of the part is held after it was made.
        std::atomic<int> answers{0};
        std::atomic<bool> held{false};
        const QString path = u"/v1/recordings/a/"_qs + part;
        rig.library.setAfterGate([&](const FakeServer::Request &r) {
            if (r.path == path && answers++ == 0) {
                held = true;
                rig.latch.wait();
            }
        });
        rig.loader.loadDetail(u"a"_qs);
        QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 5000));

        // An edit lands on the server and its reload shows it.
        const Result<EditResult, APIError> edit =
            part == u"transcript"_qs ? rig.api->editSegment(u"a"_qs, 0, u"고친 글"_qs)
                                     : rig.api->editItem(u"a"_qs, u"i1"_qs, u"고친 글"_qs, {}, std::nullopt, false);
        QVERIFY(edit.ok());
        bool reloaded = false;
        [](LoadRig *r, bool *done) -> QCoro::Task<> {
            co_await r->loader.reloadContent(u"a"_qs);
            *done = true;
        }(&rig, &reloaded);
        QVERIFY(QTest::qWaitFor([&] { return reloaded; }, 5000));
        const auto shownText = [&] {
            return part == u"transcript"_qs ? rig.detail.segments()->first().text : rig.firstItem().value_or(QString());
        };
        QCOMPARE(shownText(), u"고친 글"_qs);

        rig.latch.open();
        QVERIFY(rig.settled());
        QCOMPARE(shownText(), u"고친 글"_qs);
        QVERIFY(rig.detail.hasTranscript());
        QVERIFY(rig.detail.hasDocument());
    }

    // A failed load of the record shows the server's message, but only while its
    // note is open; a later success clears it.
    void failedLoadShowsItsErrorOnlyInItsNote()
    {
        LoadRig rig;
        rig.addNote(u"b"_qs);
        std::atomic<bool> held{false};
        rig.library.setGate([&](const FakeServer::Request &r) {
            if (r.path == u"/v1/recordings/gone"_qs) {
                held = true;
                rig.latch.wait();
            }
        });
        rig.select(u"gone"_qs);
        QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 5000));
        rig.select(u"b"_qs);
        QVERIFY(QTest::qWaitFor([&] { return rig.detail.hasDocument(); }, 5000));
        rig.latch.open();
        QVERIFY(rig.settled());
        QCOMPARE(rig.detail.error(), QString());

        rig.http.enqueue("GET", u"/v1/recordings/{id}"_qs, FakeServer::Reply::error(503, u"busy"_qs, u"잠시 뒤에"_qs));
        rig.loader.loadDetail(u"b"_qs);
        QVERIFY(rig.settled());
        QCOMPARE(rig.detail.error(), u"잠시 뒤에"_qs);
        QVERIFY(rig.detail.hasDocument()); // the rest stays
        rig.loader.loadDetail(u"b"_qs);
        QVERIFY(rig.settled());
        QCOMPARE(rig.detail.error(), QString());
    }
};

OSTREL_TEST(NoteLoaderTest)
#include "NoteLoaderTest.moc"
