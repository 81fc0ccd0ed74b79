#include "support/app/ModelRig.h"

#include "support/FakeLibrary.h"
#include "support/TestRegistry.h"

#include <QCoroTask>
#include <QTest>

namespace {

// The whole model on the production wiring, with a library of real shape on the
// fake server next to the upload side.
struct LibraryModelRig : ModelRig
{
    FakeLibrary library{server.http()};

    LibraryModelRig()
    {
        // The other classes of this program read Korean texts; the model applies its language process-wide.
        settings()->setValue(QStringLiteral("appLanguage"), QStringLiteral("ko"));
        library.seed(300, 60, QDateTime::currentDateTimeUtc(), {u"일"_qs, u"공부"_qs});
    }

    FakeLibrary::Note note(const QString &id, const QString &progress = u"ready"_qs, bool transcriptReady = true)
    {
        FakeLibrary::Note n = FakeLibrary::makeNote(id, QDateTime::currentDateTimeUtc());
        n.progress = progress;
        n.transcriptReady = transcriptReady;
        n.segments[0].text = id;
        return n;
    }

    int requests(const QString &path) { return int(server.http().requests("GET", path).size()); }

    // Ticks until `done`, letting what each tick started end.
    bool tickUntil(const std::function<bool()> &done, int maxTicks = 40)
    {
        for (int i = 0; i < maxTicks; ++i) {
            if (done())
                return true;
            ticks(1);
            if (!QTest::qWaitFor([&] { return model->library()->sync().running() == 0; }, 5000))
                return false;
        }
        return done();
    }

    bool idle()
    {
        return QTest::qWaitFor([&] {
            return model->library()->sync().running() == 0 && model->loader()->running() == 0
                && model->actions()->running() == 0;
        }, 10000);
    }
};

} // namespace

// The library wired into the model: the first refresh fills the list, folders and
// templates; the tick polls while the open note is processing, loads its parts as
// the server readies them and stops once all is settled; opening a note empties
// the previous one's state and records it in the history; a search result opens
// past a folder filter at its line.
class LibraryModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstRefreshAndPollingUntilReady()
    {
        LibraryModelRig rig;
        rig.library.add(rig.note(u"p"_qs, u"transcribing"_qs, false));
        AppModel &model = rig.ready();
        LibraryState &library = *model.library();
        QTRY_COMPARE_WITH_TIMEOUT(library.notes()->rowCount(), 301, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(library.templates()->rowCount(), 2, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(library.folders()->rowCount(), 2, 5000);

        model.window()->setSelection(u"p"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(model.detail()->loaded(), 5000);
        QVERIFY(rig.idle());
        QVERIFY(!model.detail()->hasTranscript());
        QCOMPARE(rig.requests(u"/v1/recordings/p/transcript"_qs), 0);

        rig.library.setProgress(u"p"_qs, u"organizing"_qs, true);
        QVERIFY(rig.tickUntil([&] { return model.detail()->hasTranscript(); }));
        QVERIFY(rig.idle());
        QVERIFY(!model.detail()->hasDocument());
        rig.library.setProgress(u"p"_qs, u"ready"_qs, true);
        QVERIFY(rig.tickUntil([&] { return model.detail()->hasDocument(); }));
        QCOMPARE(model.detail()->segments()->first().text, u"p"_qs);

        // Everything settled: the tick polls no more.
        QVERIFY(rig.idle());
        const int lists = rig.requests(u"/v1/recordings"_qs);
        (void)rig.tickUntil([] { return false; }, 12);
        QCOMPARE(rig.requests(u"/v1/recordings"_qs), lists);
    }

    void openingANote()
    {
        LibraryModelRig rig;
        rig.library.add(rig.note(u"a"_qs));
        rig.library.add(rig.note(u"b"_qs));
        AppModel &model = rig.ready();
        DetailState &detail = *model.detail();
        LibraryState &library = *model.library();

        library.setShowTodos(true);
        model.window()->setSelection(u"a"_qs);
        QVERIFY(!library.showTodos());
        QTRY_VERIFY_WITH_TIMEOUT(detail.hasDocument(), 5000);
        model.detail()->setFocus(DetailState::ordered(5, 2));
        QCOMPARE(detail.focusStart(), 2);
        QCOMPARE(detail.focusEnd(), 5);
        detail.setDetailTab(DetailState::MemoTab);

        model.window()->setSelection(u"b"_qs);
        // a's parts went at once: what shows now is nothing yet, or already b when
        // the server's answer was ready before the load first waited for it.
        QVERIFY(!detail.loaded() || (detail.recording() && detail.recording()->id == u"b"_qs));
        QCOMPARE(detail.focusStart(), -1);
        QCOMPARE(detail.detailTab(), DetailState::MemoTab); // the tab stays
        QTRY_VERIFY_WITH_TIMEOUT(detail.hasDocument(), 5000);
        QCOMPARE(detail.recording()->id, u"b"_qs);
        QVERIFY(rig.idle());

        // The same note again changes nothing.
        const int loads = rig.requests(u"/v1/recordings/b"_qs);
        model.window()->setSelection(u"b"_qs);
        QVERIFY(rig.idle());
        QCOMPARE(rig.requests(u"/v1/recordings/b"_qs), loads);

        // Back and forward; opening a note after stepping back drops the forward entries.
        QCOMPARE(library.history().entries(), (QStringList{u"a"_qs, u"b"_qs}));
        model.go(-1);
        QCOMPARE(model.window()->selection(), u"a"_qs);
        QVERIFY(library.canGoForward());
        model.go(-1); // beyond the start: nothing
        QCOMPARE(model.window()->selection(), u"a"_qs);
        model.go(1);
        QCOMPARE(model.window()->selection(), u"b"_qs);
        QCOMPARE(library.history().entries(), (QStringList{u"a"_qs, u"b"_qs}));

        // The open note deleted: the panel closes, the list loses it, its history entry stays
        // and stepping onto it shows the server's message.
        QTRY_VERIFY_WITH_TIMEOUT(detail.hasDocument(), 5000);
        model.actions()->deleteSelected();
        QTRY_COMPARE_WITH_TIMEOUT(model.window()->selection(), QString(), 5000);
        QVERIFY(rig.idle());
        QVERIFY(!detail.loaded());
        QCOMPARE(library.notes()->rowCount(), 301);
        model.go(-1);
        QCOMPARE(model.window()->selection(), u"a"_qs);
        model.go(1);
        QCOMPARE(model.window()->selection(), u"b"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(detail.error(), u"노트를 찾을 수 없습니다."_qs, 5000);

        // Clearing the selection empties the note and keeps the to-dos switch as it was.
        library.setShowTodos(true);
        model.window()->setSelection({});
        QVERIFY(!detail.loaded());
        QCOMPARE(detail.error(), QString());
        QVERIFY(library.showTodos());
    }

    // A result in another folder than the filtered one: the filter goes, the note
    // opens and shows the matching line; stale answers of the search never show.
    void searchResultOpensAtItsLine()
    {
        LibraryModelRig rig;
        FakeLibrary::Note hit = rig.note(u"s"_qs);
        hit.folder = u"공부"_qs;
        hit.segments[3].text = u"유일한 문장입니다"_qs;
        rig.library.add(hit);
        AppModel &model = rig.ready();
        LibraryState &library = *model.library();
        library.setFolderFilterText(u"일"_qs);
        library.setSearchOpen(true);

        library.setSearchText(u"유"_qs);
        library.setSearchText(u" 유일한 "_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!library.searching(), 5000);
        QCOMPARE(library.searchResults()->rowCount(), 1);
        QCOMPARE(rig.server.http().requests("GET", u"/v1/recordings"_qs).last().query(u"q"_qs).value_or(QString()), u"유일한"_qs);

        model.openSearchResult(u"s"_qs);
        QVERIFY(!library.searchOpen());
        QCOMPARE(library.folderFilterText(), QString());
        QCOMPARE(model.window()->selection(), u"s"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(model.detail()->focusStart(), 3, 5000);
        QCOMPARE(model.detail()->focusEnd(), 3);
        QCOMPARE(model.detail()->detailTab(), DetailState::OriginalTab);
        QCOMPARE(model.detail()->originalMode(), u"script"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(library.notes()->rowCount(), 301, 5000);
    }
};

OSTREL_TEST(LibraryModelTest)
#include "LibraryModelTest.moc"
