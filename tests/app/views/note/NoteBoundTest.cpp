#include "live/TopicsCache.h"
#include "model/app/AppModel.h"
#include "model/SheetKind.h"
#include "support/FakeLibrary.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QQuickItem>
#include <QTest>

namespace {

// Searched through the visual tree (rows of lists are not QObject children of
// their view); only shown items, and with `text` only an item showing it.
QQuickItem *part(QQuickItem *root, const QString &name, const QString &text = {})
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name && (text.isEmpty() || child->property("text").toString() == text))
            return child;
        if (QQuickItem *found = part(child, name, text))
            return found;
    }
    return nullptr;
}

const QString noteA = u"rec-a"_qs;
const QString noteB = u"rec-b"_qs;

} // namespace

// Whatever is started on a note (an in-place edit, a sheet, the save dialog)
// belongs to that note: leaving it by any way saves the edit there, closes its
// sheet, and never writes a thing into the note opened next. In the real root
// window over the real model and the fake notes server.
class NoteBoundTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RootRig> m_rig;
    std::unique_ptr<FakeLibrary> m_library;
    std::unique_ptr<FakeNoteTools> m_tools;

    QQuickItem *shown(const QString &name, const QString &text = {}) const
    {
        return part(m_rig->window()->contentItem(), name, text);
    }
    AppModel &model() const { return m_rig->model(); }
    QString root() const { return model().services().store->root(); }

    // The window with notes A (older) and B on the server, and A open on its
    // document with a topic summary cached.
    bool start()
    {
        m_rig = std::make_unique<RootRig>();
        m_library = std::make_unique<FakeLibrary>(m_rig->models.server.http());
        m_tools = std::make_unique<FakeNoteTools>(m_rig->models.server.http());
        m_library->add(FakeLibrary::makeNote(noteA, QDateTime::currentDateTime().addSecs(-7200)));
        m_library->add(FakeLibrary::makeNote(noteB, QDateTime::currentDateTime().addSecs(-3600)));
        if (!m_rig->load())
            return false;
        TopicsCache::save(root(), TopicSummary(u"transcript"_qs, {Topic(u"t0"_qs, 0, 8000, u"Opening"_qs, {u"hello"_qs})}),
                          noteA);
        if (!open(noteA))
            return false;
        QTest::qWait(400); // the panel slides in
        return true;
    }

    bool open(const QString &id)
    {
        model().window()->setSelection(id);
        return loaded(id);
    }

    bool loaded(const QString &id) const
    {
        return QTest::qWaitFor(
            [&] {
                return m_rig->note()->recordingId() == id && m_rig->note()->hasDocument()
                       && m_rig->note()->hasTranscript();
            },
            10'000);
    }

    // Opens the in-place edit of `key` and waits until its field has the keyboard.
    bool beginEdit(const QString &key) const
    {
        model().editing()->setKey(key);
        return QTest::qWaitFor(
            [&] {
                QQuickItem *focus = m_rig->window()->activeFocusItem();
                return focus && focus->inherits("QQuickTextEdit") && focus->isVisible();
            },
            5000);
    }

    // Requests that change something of note `id` (not reads, nor the names
    // check that runs by itself on opening).
    int changesTo(const QString &id) const
    {
        int count = 0;
        for (const FakeServer::Request &r : m_rig->models.server.http().requests())
            if (r.method != "GET" && r.path.startsWith(u"/v1/recordings/"_qs + id) && !r.path.endsWith(u"/names"_qs))
                ++count;
        return count;
    }

private Q_SLOTS:
    void cleanup()
    {
        m_rig.reset();
        m_tools.reset();
        m_library.reset();
    }

    void editLandsOnItsNote_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("leave");
        for (const char *kind : {"item", "line", "topic"})
            for (const char *leave : {"list", "next key", "search", "to-do", "close panel", "background"})
                QTest::addRow("%s, %s", kind, leave) << QString::fromLatin1(kind) << QString::fromLatin1(leave);
    }

    // Text typed into an item, a transcript line or a topic title of note A is
    // saved to A when the user leaves A in any way; B, which has an item, a line
    // and a topic of the same ids, is never touched.
    void editLandsOnItsNote()
    {
        QFETCH(QString, kind);
        QFETCH(QString, leave);
        QVERIFY(start());
        AppModel &app = model();
        if (leave == u"next key"_qs) {
            // History: A, B, back to A; Ctrl+] goes on to B.
            QVERIFY(open(noteB));
            app.go(-1);
            QVERIFY(loaded(noteA));
        }
        if (kind != u"item"_qs) {
            m_rig->note()->setDetailTab(DetailState::OriginalTab);
            m_rig->note()->setOriginalMode(kind == u"line"_qs ? u"script"_qs : u"summary"_qs);
        }
        const QString key = kind == u"item"_qs ? u"item:i1"_qs : kind == u"line"_qs ? u"seg:0"_qs : u"topic:t0:title"_qs;
        QTRY_VERIFY(kind != u"topic"_qs || app.topics()->summary());
        QVERIFY(beginEdit(key));
        QTest::keyClick(m_rig->window(), Qt::Key_End);
        QmlScene::type(m_rig->window(), u" typed"_qs);

        QString next = noteB;
        if (leave == u"list"_qs) {
            // The open panel covers most of the list: a click on what shows of
            // it closes the panel, and B's row then opens B.
            QQuickItem *title = shown(u"title"_qs, u"Note rec-b"_qs);
            QVERIFY(title);
            const QPointF centre = title->mapToScene(QPointF(0, title->height() / 2));
            QTest::mouseClick(m_rig->window(), Qt::LeftButton, {}, QPoint(275, int(centre.y())));
            QTRY_COMPARE(app.window()->selection(), QString());
            QTest::qWait(400);
            RootRig::click(title);
        } else if (leave == u"next key"_qs) {
            QTest::keyClick(m_rig->window(), Qt::Key_BracketRight, Qt::ControlModifier);
        } else if (leave == u"search"_qs) {
            app.library()->setSearchText(u"Note rec-b"_qs);
            QTRY_VERIFY_WITH_TIMEOUT(!app.library()->search().resultList().isEmpty(), 5000);
            app.openSearchResult(noteB);
        } else if (leave == u"to-do"_qs) {
            // The to-dos page (Ctrl+Shift+T) closes the note; B's to-do then opens B.
            m_rig->models.server.http().reply(
                "GET", u"/v1/todos"_qs,
                FakeServer::Reply::json(QJsonObject{
                    {u"todos"_qs, QJsonArray{QJsonObject{{u"id"_qs, u"t1"_qs}, {u"recording_id"_qs, noteB},
                                                         {u"text"_qs, u"Ship"_qs}, {u"status"_qs, u"open"_qs}}}}}));
            QTest::keyClick(m_rig->window(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
            QQuickItem *openB = nullptr;
            QTRY_VERIFY_WITH_TIMEOUT((openB = shown(u"openRecording"_qs)), 5000);
            QTest::qWait(400);
            RootRig::click(openB);
        } else if (leave == u"close panel"_qs) {
            QVERIFY(shown(u"closeButton"_qs));
            RootRig::click(shown(u"closeButton"_qs));
            next.clear();
        } else {
            app.window()->setSelection(noteB); // an import or a stopped recording opens its note
        }
        QTRY_COMPARE(app.window()->selection(), next);
        if (!next.isEmpty())
            QVERIFY(loaded(next));
        QTRY_VERIFY_WITH_TIMEOUT(!app.edits()->working(), 5000);

        const FakeLibrary::Note a = *m_library->note(noteA);
        const FakeLibrary::Note b = *m_library->note(noteB);
        const std::optional<TopicSummary> topicsA = TopicsCache::load(root(), noteA);
        if (kind == u"item"_qs)
            QCOMPARE(a.items.first().text, u"결과를 함께 봤다 typed"_qs);
        else if (kind == u"line"_qs)
            QCOMPARE(a.segments.first().text, u"오늘 회의를 시작하겠습니다 typed"_qs);
        else
            QCOMPARE(topicsA ? topicsA->topics.first().title : QString(), u"Opening typed"_qs);
        QCOMPARE(b.items.first().text, u"결과를 함께 봤다"_qs);
        QCOMPARE(b.segments.first().text, u"오늘 회의를 시작하겠습니다"_qs);
        QVERIFY(!TopicsCache::load(root(), noteB));
        QCOMPARE(changesTo(noteB), 0);
        QCOMPARE(app.window()->notice(), QString());
        QCOMPARE(app.editing()->key(), QString());
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // A save that fails after its note was left names that note in the notice.
    void failedSaveNamesItsNote()
    {
        QVERIFY(start());
        AppModel &app = model();
        m_rig->models.server.http().enqueue("PATCH", u"/v1/recordings/{id}/segments/{idx}"_qs,
                                            FakeServer::Reply::error(500, u"internal"_qs, u"Server trouble"_qs));
        m_rig->note()->setDetailTab(DetailState::OriginalTab);
        m_rig->note()->setOriginalMode(u"script"_qs);
        QVERIFY(beginEdit(u"seg:0"_qs));
        QmlScene::type(m_rig->window(), u" typed"_qs);
        app.window()->setSelection(noteB);
        QTRY_VERIFY_WITH_TIMEOUT(!app.window()->notice().isEmpty(), 5000);
        QVERIFY2(app.window()->notice().contains(u"Note rec-a"_qs), qPrintable(app.window()->notice()));
        QCOMPARE(changesTo(noteB), 0);
    }

    void sheetClosesWithItsNote_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("item") << int(SheetKind::EditItem) << u"i1"_qs;
        QTest::newRow("segment") << int(SheetKind::EditSegment) << u"0"_qs;
        QTest::newRow("speaker") << int(SheetKind::RenameSpeaker) << u"0"_qs;
        QTest::newRow("replace") << int(SheetKind::Replace) << QString();
        QTest::newRow("new folder") << int(SheetKind::NewFolder) << QString();
        QTest::newRow("names") << int(SheetKind::Names) << QString();
        QTest::newRow("regenerate") << int(SheetKind::Regenerate) << u"tpl_meeting"_qs;
    }

    // A sheet opened for A, with text typed into it, closes when the selection
    // moves to B in the background; neither note is changed, and Return after
    // the change acts on nothing.
    void sheetClosesWithItsNote()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        QVERIFY(start());
        AppModel &app = model();
        if (kind == SheetKind::Regenerate)
            app.sheet()->open(SheetKind::Regenerate,
                              {{u"key"_qs, key}, {u"template"_qs, QVariantMap{{u"id"_qs, key}, {u"displayName"_qs, u"x"_qs}}}});
        else
            app.openSheet(SheetKind::Kind(kind), key);
        QVERIFY(app.sheet()->isOpen());
        QTest::qWait(100);
        QmlScene::type(m_rig->window(), u"typed"_qs);

        app.window()->setSelection(noteB);
        QCOMPARE(app.sheet()->kind(), int(SheetKind::None));
        QVERIFY(loaded(noteB));
        QTest::keyClick(m_rig->window(), Qt::Key_Return);
        QTest::qWait(200);
        QTRY_VERIFY(!app.edits()->working());
        QCOMPARE(changesTo(noteA), 0);
        QCOMPARE(changesTo(noteB), 0);
        QCOMPARE(m_rig->models.server.http().count("POST", u"/v1/recordings/rec-b/regenerate"_qs), 0);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // The save dialog opened for A writes A's document, also when B is open by
    // the time Save is pressed, or when no note is.
    void exportWritesTheNoteItWasOpenedFor_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("another note") << noteB;
        QTest::newRow("no note") << QString();
    }

    void exportWritesTheNoteItWasOpenedFor()
    {
        QFETCH(QString, then);
        QVERIFY(start());
        QTRY_VERIFY(shown(u"exportMenu"_qs));
        RootRig::click(shown(u"exportMenu"_qs));
        QQuickItem *markdown = nullptr;
        QTRY_VERIFY((markdown = shown(u"export-markdown"_qs)));
        RootRig::click(markdown);
        // The dialog is made the first time an export is asked for.
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = m_rig->find<QObject>(u"exportDialog"_qs)) && dialog->property("visible").toBool());
        const QString path = dialog->property("selectedFile").toUrl().toLocalFile();
        QCOMPARE(QFileInfo(path).fileName(), u"Note rec-a.md"_qs);
        QFile::remove(path);

        if (then.isEmpty())
            model().window()->setSelection({});
        else
            QVERIFY(open(then));
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QFile written(path);
        QTRY_VERIFY_WITH_TIMEOUT(written.exists(), 5000);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(written.readAll());
        QVERIFY2(text.contains(u"Note rec-a"_qs) && !text.contains(u"Note rec-b"_qs), qPrintable(text));
        QVERIFY(written.remove());
        QCOMPARE(model().window()->notice(), QString());
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    void backgroundClickEndsEdit_data()
    {
        QTest::addColumn<QString>("pane");
        QTest::addColumn<QString>("key");
        QTest::newRow("document") << u"documentPane"_qs << u"item:i1"_qs;
        QTest::newRow("transcript") << u"transcriptPane"_qs << u"seg:0"_qs;
    }

    // A click on the empty margin of the document or transcript ends the edit
    // (and saves it); the list under it must not swallow the press.
    void backgroundClickEndsEdit()
    {
        QFETCH(QString, pane);
        QFETCH(QString, key);
        QVERIFY(start());
        AppModel &app = model();
        if (pane == u"transcriptPane"_qs) {
            m_rig->note()->setDetailTab(DetailState::OriginalTab);
            m_rig->note()->setOriginalMode(u"script"_qs);
        }
        QVERIFY(beginEdit(key));
        QmlScene::type(m_rig->window(), u" typed"_qs);
        QQuickItem *background = nullptr;
        QTRY_VERIFY((background = shown(pane)));
        const QPoint margin = background->mapToScene(QPointF(12, background->height() / 2)).toPoint();
        QTest::mouseClick(m_rig->window(), Qt::LeftButton, {}, margin);
        QCOMPARE(app.editing()->key(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(changesTo(noteA) == 1 && !app.edits()->working(), 5000);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // A quote line of the names sheet closes the sheet before it jumps to its
    // line and plays from there.
    void namesQuoteClosesSheetFirst()
    {
        m_rig = std::make_unique<RootRig>();
        m_library = std::make_unique<FakeLibrary>(m_rig->models.server.http());
        m_tools = std::make_unique<FakeNoteTools>(m_rig->models.server.http());
        m_library->add(FakeLibrary::makeNote(noteA, QDateTime::currentDateTime().addSecs(-7200)));
        QJsonObject check = FakeNoteTools::namesOf({{u"Friday"_qs, u"Freitag"_qs}});
        QJsonArray names = check.value(u"names"_qs).toArray();
        QJsonObject name = names.first().toObject();
        name.insert(u"segments"_qs, QJsonArray{QJsonObject{
                                        {u"idx"_qs, 4}, {u"start_ms"_qs, 16'000}, {u"quote"_qs, u"Let's ship it on Friday"_qs}}});
        names.replace(0, name);
        check.insert(u"names"_qs, names);
        m_tools->setNames(noteA, check);
        QVERIFY(m_rig->load());
        QVERIFY(open(noteA));
        AppModel &app = model();
        QTRY_VERIFY_WITH_TIMEOUT(app.names()->rowCount() == 1, 5000);
        app.openSheet(SheetKind::Names);
        QQuickItem *spot = nullptr;
        QTRY_VERIFY((spot = shown(u"nameSpot"_qs)));
        const int before = m_rig->models.server.http().count("GET", u"/v1/recordings/rec-a/audio"_qs);
        RootRig::click(spot);
        QCOMPARE(app.sheet()->kind(), int(SheetKind::None));
        QCOMPARE(app.detail()->detailTab(), DetailState::OriginalTab);
        QCOMPARE(app.detail()->focusStart(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->models.server.http().count("GET", u"/v1/recordings/rec-a/audio"_qs) > before,
                                 5000);
    }
};

OSTREL_TEST(NoteBoundTest)
#include "NoteBoundTest.moc"
