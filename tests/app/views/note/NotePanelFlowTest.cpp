#include "model/app/AppModel.h"
#include "model/library/LibraryState.h"
#include "model/library/SideListModels.h"
#include "store/LocalStore.h"
#include "model/LangStore.h"
#include "model/SheetKind.h"
#include "shell/theme/Look.h"
#include "support/FakeLibrary.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QQuickItem>
#include <QScopeGuard>
#include <QTest>

namespace {

// Searched through the visual tree (rows of lists are not QObject children of
// their view); with `shown`, only a visible item.
QQuickItem *part(QQuickItem *root, const QString &name, bool shown = true)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (shown && !child->isVisible())
            continue;
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = part(child, name, shown))
            return found;
    }
    return nullptr;
}

// Every shown item of that name, in tree order.
void collect(QQuickItem *root, const QString &name, QList<QQuickItem *> &found)
{
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found.append(child);
        collect(child, name, found);
    }
}

QStringList texts(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root)
        collect(root, name, found);
    QStringList out;
    for (QQuickItem *item : std::as_const(found))
        out.append(item->property("text").toString());
    return out;
}

// A three-hour meeting: speakers taking turns, a memo, a document of summary
// and to-do items.
FakeLibrary::Note longNote()
{
    FakeLibrary::Note n = FakeLibrary::makeNote(u"rec-long"_qs, QDateTime::currentDateTime().addSecs(-4 * 3600), 2'700);
    n.title = u"Weekly product meeting"_qs;
    n.memo = u"Check the budget"_qs;
    n.context = u"Attendees: Minji, Junho"_qs;
    n.folder = u"Work"_qs;
    n.marks = {u"Budget question"_qs};
    return n;
}

} // namespace

// The note panel in the real root window over the real model and the fake
// notes server: what the panel shows comes from the server, and what the user
// does there reaches it.
class NotePanelFlowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RootRig> m_rig;
    std::unique_ptr<FakeLibrary> m_library;
    std::unique_ptr<FakeNoteTools> m_tools;

    QQuickItem *shown(const QString &name) const { return part(m_rig->window()->contentItem(), name); }

    // Starts the window with the long note (and `more`) on the server and opens it.
    bool openLong(const QList<FakeLibrary::Note> &more = {})
    {
        m_rig = std::make_unique<RootRig>();
        m_library = std::make_unique<FakeLibrary>(m_rig->models.server.http());
        m_tools = std::make_unique<FakeNoteTools>(m_rig->models.server.http());
        m_library->add(longNote());
        for (const FakeLibrary::Note &n : more)
            m_library->add(n);
        if (!m_rig->load())
            return false;
        m_rig->model().window()->setSelection(u"rec-long"_qs);
        return QTest::qWaitFor([&] { return m_rig->note()->hasDocument() && m_rig->note()->hasTranscript(); },
                               10'000)
            && QTest::qWaitFor([&] { return m_rig->noteShown(); }, 5'000);
    }

    void click(QQuickItem *item) const
    {
        QVERIFY(item);
        RootRig::click(item);
    }

private Q_SLOTS:
    void cleanup()
    {
        m_rig.reset();
        m_tools.reset();
        m_library.reset();
    }

    // The panel is made over a few frames after a note loads; what the user does
    // meanwhile lands on the note and tab then chosen, with no QML warning.
    void actsWhileOpening_data()
    {
        QTest::addColumn<QString>("act");
        QTest::newRow("switch tab") << u"tab"_qs;
        QTest::newRow("open another note") << u"other"_qs;
        QTest::newRow("close") << u"close"_qs;
    }
    void actsWhileOpening()
    {
        QFETCH(QString, act);
        FakeLibrary::Note other = FakeLibrary::makeNote(u"rec-other"_qs, QDateTime::currentDateTime().addSecs(-600));
        other.title = u"Design review"_qs;
        m_rig = std::make_unique<RootRig>();
        m_library = std::make_unique<FakeLibrary>(m_rig->models.server.http());
        m_tools = std::make_unique<FakeNoteTools>(m_rig->models.server.http());
        m_library->add(longNote());
        m_library->add(other);
        QVERIFY(m_rig->load());
        AppModel &model = m_rig->model();
        NotePresenter *note = m_rig->note();
        QVERIFY(note);

        // Acts in the same turn as the long note loads, while its panel is being made.
        bool acted = false;
        bool builtAtOnce = false;
        QMetaObject::Connection acting = connect(note, &NotePresenter::recordingChanged, this, [&] {
            if (acted || note->recordingId() != u"rec-long"_qs || !note->loaded())
                return;
            acted = true;
            builtAtOnce = m_rig->noteShown();
            if (act == u"tab"_qs)
                note->setDetailTab(DetailState::OriginalTab);
            else if (act == u"other"_qs)
                model.window()->setSelection(u"rec-other"_qs);
            else
                model.window()->setSelection(QString());
        });
        model.window()->setSelection(u"rec-long"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(acted, 10'000);
        disconnect(acting);
        QVERIFY(!builtAtOnce);

        if (act == u"close"_qs) {
            // The half-made body is dropped and never shows.
            QTRY_VERIFY(!note->loaded());
            QTest::qWait(200);
            QVERIFY(!m_rig->noteShown());
            QVERIFY(!shown(u"titleField"_qs));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(m_rig->noteShown(), 10'000);
            const QString title = act == u"other"_qs ? u"Design review"_qs : u"Weekly product meeting"_qs;
            QTRY_COMPARE(shown(u"titleField"_qs)->property("text").toString(), title);
            QCOMPARE(note->recordingId(), act == u"other"_qs ? u"rec-other"_qs : u"rec-long"_qs);
            if (act == u"tab"_qs) {
                QVERIFY(shown(u"originalToolbar"_qs));
                QVERIFY(!shown(u"documentPane"_qs));
            }
        }
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // Open a finished note: read its document and transcript, edit an item in
    // place (the server gets it), play from a line, rename a speaker through the
    // sheet, ask a question and open its passage, keep a memo across a switch.
    void finishedNote()
    {
        QVERIFY(openLong({FakeLibrary::makeNote(u"rec-other"_qs, QDateTime::currentDateTime().addSecs(-600))}));
        AppModel &model = m_rig->model();
        QTRY_VERIFY(shown(u"titleField"_qs));
        QCOMPARE(shown(u"titleField"_qs)->property("text").toString(), u"Weekly product meeting"_qs);

        // The document: an item edited where it stands; Return saves it on the server.
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = shown(u"itemRow-i1"_qs)));
        // The names check runs by itself on opening; then its badge offers the result.
        QTRY_VERIFY_WITH_TIMEOUT(shown(u"namesBadge"_qs), 5000);
        click(part(row, u"itemText"_qs));
        QTRY_VERIFY(part(row, u"textField"_qs) && part(row, u"textField"_qs)->hasActiveFocus());
        QCOMPARE(model.editing()->key(), u"item:i1"_qs);
        QTest::keyClick(m_rig->window(), Qt::Key_End);
        QmlScene::type(m_rig->window(), u" today"_qs);
        QTest::keyClick(m_rig->window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(m_library->note(u"rec-long"_qs)->items.first().text, u"결과를 함께 봤다 today"_qs, 5000);
        QTRY_VERIFY(!model.edits()->working());
        // Esc drops what was typed.
        click(part(row, u"itemText"_qs));
        QTRY_VERIFY(part(row, u"textField"_qs) && part(row, u"textField"_qs)->hasActiveFocus());
        QmlScene::type(m_rig->window(), u"xyz"_qs);
        QTest::keyClick(m_rig->window(), Qt::Key_Escape);
        QCOMPARE(model.editing()->key(), QString());
        QTest::qWait(50);
        QVERIFY(!model.edits()->working());
        QCOMPARE(m_library->note(u"rec-long"_qs)->items.first().text, u"결과를 함께 봤다 today"_qs);
        m_rig->shoot(u"note-window-document"_qs);

        // The transcript: its lines, a rename through the sheet, playing from a line.
        click(shown(u"tab-original"_qs));
        QCOMPARE(model.detail()->detailTab(), DetailState::OriginalTab);
        m_rig->note()->setOriginalMode(u"script"_qs);
        QCOMPARE(model.detail()->originalMode(), u"script"_qs);
        QQuickItem *segment = nullptr;
        QTRY_VERIFY((segment = shown(u"segment-0"_qs)));
        click(part(segment, u"speakerButton"_qs));
        QTRY_COMPARE(model.sheet()->kind(), int(SheetKind::RenameSpeaker));
        QCOMPARE(model.sheet()->value(u"name"_qs).toString(), u"화자 1"_qs);
        model.edits()->renameSpeaker(u"rec-long"_qs, 0, u"Minji"_qs, u"all"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(m_library->note(u"rec-long"_qs)->speakers.first().name, u"Minji"_qs, 5000);
        QTRY_COMPARE(model.sheet()->kind(), int(SheetKind::None));
        m_rig->shoot(u"note-window-transcript"_qs);
        Q_EMIT m_rig->note()->playRequested(8'000);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->models.server.http().count("GET", u"/v1/recordings/rec-long/audio"_qs), 1, 5000);

        // A question: the answer's passage opens the transcript there.
        QJsonObject answer{{u"answer"_qs, u"On Friday"_qs},
                           {u"evidence"_qs, QJsonArray{QJsonObject{{u"seg_start"_qs, 40}, {u"seg_end"_qs, 42},
                                                                   {u"start_ms"_qs, 160'000}, {u"end_ms"_qs, 172'000},
                                                                   {u"quote"_qs, u"Let's ship it on Friday"_qs}}}}};
        m_tools->setAnswer(u"When do we ship?"_qs, answer);
        click(shown(u"tab-ask"_qs));
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = shown(u"questionField"_qs)));
        click(field);
        QmlScene::type(m_rig->window(), u"When do we ship?"_qs);
        QTest::keyClick(m_rig->window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(shown(u"answer"_qs) ? shown(u"answer"_qs)->property("text").toString() : QString(),
                                  u"On Friday"_qs, 5000);
        QVERIFY(!m_rig->note()->asks()->asking());
        m_rig->shoot(u"note-window-ask"_qs);
        QTRY_VERIFY(shown(u"evidence0"_qs));
        click(shown(u"evidence0"_qs));
        QCOMPARE(model.detail()->detailTab(), DetailState::OriginalTab);
        QCOMPARE(model.detail()->focusStart(), 40);
        QCOMPARE(model.detail()->focusEnd(), 42);

        // The memo: the last keystrokes reach the note they were typed for, even
        // when another note is opened right after.
        QTRY_VERIFY(shown(u"memoButton"_qs));
        click(shown(u"memoButton"_qs));
        QQuickItem *memo = nullptr;
        QTRY_VERIFY((memo = shown(u"memoField"_qs)));
        QCOMPARE(memo->property("text").toString(), u"Check the budget"_qs);
        click(memo);
        QTest::keyClick(m_rig->window(), Qt::Key_End);
        QmlScene::type(m_rig->window(), u" twice"_qs);
        model.window()->setSelection(u"rec-other"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(m_library->note(u"rec-long"_qs)->memo, std::optional(u"Check the budget twice"_qs), 5000);
        QTRY_COMPARE(m_rig->note()->recordingId(), u"rec-other"_qs);
        QVERIFY(!m_library->note(u"rec-other"_qs)->memo);
        // Without a sound server the media player says so; nothing else may be logged.
        QStringList seen = m_rig->warnings.take();
        seen.removeIf([](const QString &line) {
            return line.contains(u"PulseAudioService"_qs) || line.contains(u"Failed to connect"_qs);
        });
        QVERIFY2(seen.isEmpty(), qPrintable(seen.join(u'\n')));
    }

    // The document as the server names it: the template chip and the section heads
    // by their names, a review pill only with its reason; an item's passage opens
    // the transcript on its lines.
    void documentAndEvidence()
    {
        QVERIFY(openLong());
        AppModel &model = m_rig->model();
        QQuickItem *content = m_rig->window()->contentItem();
        QTRY_VERIFY(shown(u"itemRow-i2"_qs));
        QTRY_COMPARE(shown(u"templateName"_qs)->property("text").toString(), u"회의록"_qs);
        QCOMPARE(texts(content, u"sectionTitle"_qs), (QStringList{u"할 일"_qs, u"회의 요약"_qs}));
        QCOMPARE(texts(content, u"reviewPill"_qs), QStringList{u"Needs review: Check owner"_qs});
        QVERIFY(!part(shown(u"itemRow-i1"_qs), u"reviewPill"_qs));

        // Opening the to-do shows the lines it rests on; "Show in Source" goes there.
        QQuickItem *row = shown(u"itemRow-i2"_qs);
        click(part(row, u"itemText"_qs));
        QTRY_VERIFY(part(row, u"evidenceBox"_qs));
        QCOMPARE(texts(row, u"evidenceLine"_qs),
                 (QStringList{u"예산은 다음 달에 다시 봅니다"_qs, u"Let's ship it on Friday"_qs}));
        click(part(row, u"evidenceShow"_qs));
        QTRY_COMPARE(model.detail()->detailTab(), DetailState::OriginalTab);
        QCOMPARE(model.detail()->originalMode(), u"script"_qs);
        QCOMPARE(model.detail()->focusStart(), 3);
        QCOMPARE(model.detail()->focusEnd(), 4);
        // Both lines are marked and in view.
        for (const QString &name : {u"segment-3"_qs, u"segment-4"_qs}) {
            QQuickItem *line = nullptr;
            QTRY_VERIFY((line = shown(name)));
            QTRY_COMPARE(line->property("color").value<QColor>(), Look::instance()->cautionSoft());
            const QPointF top = line->mapToScene(QPointF(0, 0));
            QVERIFY2(top.y() >= 0 && top.y() + line->height() <= m_rig->window()->height(), qPrintable(name));
        }
        QCOMPARE(shown(u"segment-5"_qs)->property("color").value<QColor>(), QColor(Qt::transparent));
        m_rig->shoot(u"note-window-evidence"_qs);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // Export: the menu's choice opens the save dialog on the note's name in the
    // export folder (the test's private home), and accepting it writes the file
    // there; a failed write says why in the UI language.
    void exportThroughSaveDialog()
    {
        QVERIFY(openLong());
        const auto choose = [this](const QString &kind) {
            QTRY_VERIFY(shown(u"exportMenu"_qs));
            click(shown(u"exportMenu"_qs));
            QQuickItem *item = nullptr;
            QTRY_VERIFY((item = shown(u"export-"_qs + kind)));
            click(item);
        };
        choose(u"markdown"_qs);
        // The dialog is made the first time an export is asked for.
        QObject *dialog = nullptr;
        QTRY_VERIFY((dialog = m_rig->find<QObject>(u"exportDialog"_qs)) && dialog->property("visible").toBool());
        const QUrl offered = dialog->property("selectedFile").toUrl();
        QCOMPARE(offered, QUrl::fromLocalFile(QDir::home().filePath(u"Weekly product meeting.md"_qs)));
        QCOMPARE(dialog->property("nameFilters").toStringList(), QStringList{u"Markdown (*.md)"_qs});
        QCOMPARE(dialog->property("title").toString(), u"Export: Markdown (.md)"_qs);
        QCOMPARE(dialog->property("acceptLabel").toString(), u"Save"_qs);
        m_rig->shoot(u"note-window-export"_qs);
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QFile written(offered.toLocalFile());
        QTRY_VERIFY_WITH_TIMEOUT(written.exists(), 5000);
        QVERIFY(written.open(QIODevice::ReadOnly));
        const QString markdown = QString::fromUtf8(written.readAll());
        QVERIFY2(markdown.contains(u"예산안 고치기"_qs) && markdown.contains(u"Weekly product meeting"_qs),
                 qPrintable(markdown));
        QVERIFY(QFile::remove(offered.toLocalFile()));

        // A folder in the way of the file: the notice says so, in the UI language.
        LangStore::instance()->apply(u"ko"_qs);
        const QString blocked = QDir::home().filePath(u"Weekly product meeting 전사.txt"_qs);
        QVERIFY(QDir().mkpath(blocked));
        choose(u"transcript"_qs);
        QTRY_VERIFY(dialog->property("visible").toBool());
        QCOMPARE(dialog->property("selectedFile").toUrl(), QUrl::fromLocalFile(blocked));
        QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->model().window()->notice().startsWith(u"파일을 저장하지 못했습니다: "_qs), 5000);
        QVERIFY(QFileInfo(blocked).isDir());
        QVERIFY(QDir(blocked).removeRecursively());
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // The folder menu lists the user's folders with the note's own checked, and a
    // choice files the note there; the document toolbar shows the names badge
    // before the silent-gaps badge; the delete entries are drawn as destructive.
    void folderMenuToolbarAndDeletes()
    {
        FakeLibrary::Note physics = FakeLibrary::makeNote(u"rec-physics"_qs, QDateTime::currentDateTime().addSecs(-900));
        physics.folder = u"Physics"_qs;
        m_rig = std::make_unique<RootRig>();
        m_library = std::make_unique<FakeLibrary>(m_rig->models.server.http());
        m_tools = std::make_unique<FakeNoteTools>(m_rig->models.server.http());
        m_library->add(physics);
        m_library->add(longNote());
        QVERIFY(m_rig->load());
        AppModel &model = m_rig->model();
        // The recording was made here: its local record holds a silent stretch.
        const std::shared_ptr<LocalStore> store = model.services().store;
        store->create(LocalRecording(u"note-long"_qs, u"meeting"_qs, std::nullopt, u"both"_qs, u"2026-12-01T09:00:00Z"_qs));
        store->update(u"note-long"_qs, [](LocalRecording &r) {
            r.serverId = u"rec-long"_qs;
            r.uploaded = true;
            r.gaps = QList<InputGap>{InputGap{u"mic"_qs, u"silent"_qs, 60'000, 95'000, 35'000, false}};
        });
        model.window()->setSelection(u"rec-long"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->note()->hasDocument(), 10'000);

        // The names badge comes first, then the gaps.
        QQuickItem *names = nullptr;
        QQuickItem *gaps = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((names = shown(u"namesBadge"_qs)) && (gaps = shown(u"gapsBadge"_qs)), 5000);
        QTRY_VERIFY2(names->mapToScene(QPointF(0, 0)).x() + names->width() <= gaps->mapToScene(QPointF(0, 0)).x(),
                     qPrintable(u"names at %1 (%2 wide), gaps at %3"_qs.arg(names->mapToScene(QPointF(0, 0)).x())
                                    .arg(names->width()).arg(gaps->mapToScene(QPointF(0, 0)).x())));

        // The folder menu: no folder, the user's folders in the server's order, new folder.
        QTRY_VERIFY(model.library()->folders()->count() == 2);
        click(shown(u"folderChip"_qs));
        QQuickItem *entry = nullptr;
        QTRY_VERIFY((entry = shown(u"folderEntry-Physics"_qs)));
        QCOMPARE(entry->property("text").toString(), u"Physics"_qs);
        QCOMPARE(shown(u"folderEntry-Work"_qs)->property("text").toString(), u"✓ Work"_qs);
        QCOMPARE(shown(u"folderNone"_qs)->property("text").toString(), u"No folder"_qs);
        const auto top = [this](const QString &name) { return shown(name)->mapToScene(QPointF(0, 0)).y(); };
        // In this order once the menu is laid out.
        QTRY_VERIFY(top(u"folderNone"_qs) < top(u"folderEntry-Work"_qs)
                    && top(u"folderEntry-Work"_qs) < top(u"folderEntry-Physics"_qs)
                    && top(u"folderEntry-Physics"_qs) < top(u"folderSeparator"_qs));
        m_rig->shoot(u"note-window-folder-menu"_qs);
        click(entry);
        QTRY_COMPARE_WITH_TIMEOUT(m_library->note(u"rec-long"_qs)->folder, std::optional(u"Physics"_qs), 5000);
        QTRY_COMPARE(m_rig->note()->folder(), u"Physics"_qs);

        // Deleting the recording and deleting an item read in the danger colour.
        const QColor danger = Look::instance()->danger();
        click(shown(u"moreMenu"_qs));
        QQuickItem *deleteRecording = nullptr;
        QTRY_VERIFY((deleteRecording = shown(u"deleteRecording"_qs)));
        QCOMPARE(deleteRecording->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(),
                 danger);
        m_rig->shoot(u"note-window-more-menu"_qs);
        QTest::keyClick(m_rig->window(), Qt::Key_Escape);
        QTRY_VERIFY(!shown(u"deleteRecording"_qs));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = shown(u"itemRow-i1"_qs)));
        click(part(row, u"itemMore"_qs));
        QQuickItem *deleteItem = nullptr;
        QTRY_VERIFY((deleteItem = shown(u"deleteItem"_qs)));
        QCOMPARE(deleteItem->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>(), danger);
        QTest::keyClick(m_rig->window(), Qt::Key_Escape);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // A note still being processed shows its steps, then its document once the
    // server has finished it; a failed one offers the retry.
    void processingThenReady()
    {
        FakeLibrary::Note processing = FakeLibrary::makeNote(u"rec-new"_qs, QDateTime::currentDateTime().addSecs(-120));
        processing.progress = u"transcribing"_qs;
        processing.transcriptReady = false;
        FakeLibrary::Note failed = FakeLibrary::makeNote(u"rec-bad"_qs, QDateTime::currentDateTime().addSecs(-900));
        failed.progress = u"failed"_qs;
        QVERIFY(openLong({processing, failed}));
        AppModel &model = m_rig->model();
        model.window()->setSelection(u"rec-new"_qs);
        QTRY_COMPARE(m_rig->note()->recordingId(), u"rec-new"_qs);
        QTRY_VERIFY(shown(u"step1"_qs));
        QVERIFY(!shown(u"playerBar"_qs));
        m_rig->shoot(u"note-window-processing"_qs);

        // The list's poll (on the model's clock) notices the change and reloads the note.
        const auto poll = [this] {
            *m_rig->models.now += 2'500;
            m_rig->model().tick();
        };
        m_library->setProgress(u"rec-new"_qs, u"ready"_qs, true);
        QTRY_VERIFY_WITH_TIMEOUT((poll(), shown(u"itemRow-i1"_qs)), 10'000);
        QVERIFY(shown(u"playerBar"_qs));

        model.window()->setSelection(u"rec-bad"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(shown(u"retryButton"_qs), 10'000);
        click(shown(u"retryButton"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->models.server.http().count("POST", u"/v1/recordings/rec-bad/retry"_qs), 1, 5000);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // The document's footer is made from a component its list holds by a bare
    // pointer; with the JS engine collecting on every allocation, a component
    // it could collect is gone before the list, made over several frames with
    // the rest of the panel, completes and makes its footer.
    void footersSurviveCollection()
    {
        qputenv("QV4_MM_AGGRESSIVE_GC", "1");
        const auto unset = qScopeGuard([] { qunsetenv("QV4_MM_AGGRESSIVE_GC"); });
        QVERIFY(openLong());
        const auto footer = [&](const QString &pane) {
            QQuickItem *root = shown(pane);
            const QList<QQuickItem *> lists = root ? root->findChildren<QQuickItem *>() : QList<QQuickItem *>();
            for (QQuickItem *list : lists) {
                if (list->property("footerItem").value<QQuickItem *>())
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(footer(u"documentPane"_qs));
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    void shots_data() { LookRows::addLookRows(); }

    // The panel in the real window, both languages, light and dark.
    void shots()
    {
        QVERIFY(openLong());
        const QString look = LookRows::applyLookRow();
        QTRY_VERIFY(shown(u"itemRow-i1"_qs));
        QTest::qWait(250);
        m_rig->shoot(u"note-window-"_qs + look);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }
};

OSTREL_TEST(NotePanelFlowTest)
#include "NotePanelFlowTest.moc"
