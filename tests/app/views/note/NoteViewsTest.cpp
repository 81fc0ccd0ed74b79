#include "support/app/NoteLists.h"
#include "support/app/NoteShape.h"

#include "support/app/QmlScene.h"
#include "views/note/NotePresenter.h"
#include "model/note/InlineEdits.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/FakeNoteTools.h"
#include "support/FakeNotesServer.h"
#include "support/TestRegistry.h"

#include <QJsonArray>
#include <QQuickTextDocument>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The note panel in a window, fed by a presenter the test fills with records.
const QByteArray scene = R"(
import QtQuick
import Ostrel

Window {
    id: win
    width: 1000
    height: 760
    visible: true
    color: Look.bg
    property NotePresenter note: null
    property InlineEdits edits: theEdits

    InlineEdits { id: theEdits; objectName: "edits" }

    Loader {
        anchors.fill: parent
        active: win.note !== null
        sourceComponent: NotePanel {
            objectName: "panel"
            note: win.note
            edits: theEdits
            folders: []
        }
    }
}
)";

// Searched through the visual tree: rows of lists and repeaters are not QObject
// children of their view. With `shown`, only an item that is visible.
QQuickItem *part(QQuickItem *root, const QString &name, bool shown = false)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && (!shown || child->isVisible()))
            return child;
        if (shown && !child->isVisible())
            continue;
        if (QQuickItem *found = part(child, name, shown))
            return found;
    }
    return nullptr;
}

struct Rig
{
    FakeNotesServer server;
    FakeNoteTools tools{server.http()};
    NoteLists lists{server.baseURL()};
    DetailState detail;
    PlayerState player;
    NotePresenter note{{.detail = &detail, .asks = &lists.asks, .topics = &lists.topics, .player = &player}};
    QmlWarnings warnings;
    QmlScene qml{scene};
    InlineEdits *edits = nullptr;

    explicit Rig(bool fill = true)
    {
        if (fill) {
            detail.setRecording(NoteShape::recording());
            detail.setTranscript(NoteShape::transcript());
            detail.setGaps(NoteShape::gaps());
            detail.setDocument(NoteShape::document());
            detail.setMarks(NoteShape::marks());
        }
        if (qml.window()) {
            qml.window()->setProperty("note", QVariant::fromValue(&note));
            edits = qml.find<InlineEdits>(u"edits"_s);
            // The panel shows a loaded note a few frames after it is made.
            if (fill && !QTest::qWaitFor([this] { return shownBody(); }, 5'000))
                qWarning("the note panel did not show its note");
        }
    }

    bool shownBody() const
    {
        QQuickItem *body = part(qml.window()->contentItem(), u"noteBody"_s, false);
        return body && body->isVisible();
    }

    QQuickItem *item(const QString &name) const { return part(qml.window()->contentItem(), name); }

    // A row of the shown list, scrolling that list down until it has made the row
    // (with the app's own font loaded the rows are taller, and a list makes only
    // the rows in view).
    QQuickItem *listed(const QString &name) const
    {
        QQuickItem *found = item(name);
        QQuickItem *list = firstList(qml.window()->contentItem());
        for (int step = 0; !found && list && step < 40; ++step) {
            list->setProperty("contentY", list->property("contentY").toReal() + list->height() / 2);
            QTest::qWait(20);
            found = item(name);
        }
        return found;
    }

    static QQuickItem *firstList(QQuickItem *root)
    {
        for (QQuickItem *child : root->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickListView"))
                return child;
            if (QQuickItem *found = firstList(child))
                return found;
        }
        return nullptr;
    }

    // The first visible item of that name (rows of a list share names).
    QQuickItem *visible(const QString &name) const { return part(qml.window()->contentItem(), name, true); }

    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        QTest::mouseClick(qml.window(), Qt::LeftButton, {}, QmlScene::centre(target));
    }

    // Scrolls the list holding `item` so that the item sits near its top.
    void reveal(QQuickItem *item) const
    {
        QQuickItem *list = item;
        while (list && !list->inherits("QQuickListView"))
            list = list->parentItem();
        if (!list)
            return;
        const QPointF at = item->mapToItem(list, QPointF(0, 0));
        list->setProperty("contentY", list->property("contentY").toReal() + at.y() - 80);
        // Until the list has laid the row out at its new place and drawn it; a
        // busy machine takes more than a frame for that.
        [[maybe_unused]] const bool placed = QTest::qWaitFor([&] {
            const qreal y = item->mapToItem(list, QPointF(0, 0)).y();
            return item->isVisible() && y >= 0 && y + item->height() <= list->height();
        }, 2000);
        QTest::qWait(20);
    }
};

} // namespace

// The note panel and its tabs, offscreen in a real window, driven by mouse and
// keys, failing on any QML warning; pictures in both looks and languages.
class NoteViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup()
    {
        LangStore::instance()->apply(u"ko"_s);
        Look::instance()->forceDark(std::nullopt);
    }

    void shots_data() { LookRows::addLookRows(); }

    void shots()
    {
        const QString look = LookRows::applyLookRow();
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        const QList<std::pair<DetailState::NoteTab, QString>> tabs{{DetailState::DocumentTab, u"document"_s},
                                                                   {DetailState::OriginalTab, u"original"_s},
                                                                   {DetailState::MemoTab, u"memo"_s},
                                                                   {DetailState::AskTab, u"ask"_s},
                                                                   {DetailState::CompareTab, u"compare"_s}};
        for (const auto &[tab, name] : tabs) {
            rig.note.setDetailTab(tab);
            if (tab == DetailState::OriginalTab)
                rig.note.setOriginalMode(u"script"_s);
            QTest::qWait(50);
            rig.qml.shoot(u"note-"_s + name + u'-' + look);
        }
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Loading, failed and processing notes show their own bodies.
    void states()
    {
        Rig rig(false);
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        QVERIFY(rig.visible(u"loadSpinner"_s));
        rig.detail.setError(u"Not found"_s);
        QVERIFY(rig.visible(u"loadError"_s));
        Recording processing = NoteShape::recording();
        processing.progress = u"transcribing"_s;
        processing.transcriptReady = false;
        rig.detail.setRecording(processing);
        QTest::qWait(20);
        QVERIFY(rig.visible(u"step1"_s));
        QVERIFY(!rig.visible(u"playerBar"_s));
        rig.qml.shoot(u"note-processing"_s);
        Recording failed = processing;
        failed.progress = u"failed"_s;
        rig.detail.setRecording(failed);
        rig.detail.setDocument(NoteShape::document());
        QTest::qWait(20);
        QSignalSpy retry(&rig.note, &NotePresenter::retryRequested);
        rig.click(rig.visible(u"retryButton"_s));
        QCOMPARE(retry.size(), 1);
        QCOMPARE(rig.visible(u"failureMessage"_s)->property("text").toString(), u"알 수 없는 문제가 생겼습니다."_s);
        rig.qml.shoot(u"note-failed"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Click an item, type, Return: the change goes out and the row shows it
    // while pending; Esc drops the typing and closes the evidence box.
    void itemInPlace()
    {
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        QTest::qWait(30);
        QSignalSpy saves(&rig.note, &NotePresenter::saveItemRequested);
        QSignalSpy focus(&rig.note, &NotePresenter::focusItemRequested);
        QQuickItem *row = rig.item(u"itemRow-d1"_s);
        QVERIFY(row);
        rig.click(part(row, u"itemText"_s));
        QCOMPARE(rig.edits->key(), u"item:d1"_s);
        QCOMPARE(focus.size(), 1);
        QTRY_VERIFY(part(row, u"textField"_s)->hasActiveFocus());
        QVERIFY(part(row, u"evidenceBox"_s)->isVisible());
        QmlScene::type(rig.qml.window(), u" now"_s);
        QTest::keyClick(rig.qml.window(), Qt::Key_Return);
        QCOMPARE(rig.edits->key(), QString());
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().at(0).toString(), u"d1"_s);
        QCOMPARE(saves.first().at(1).value<ItemDraft::Change>().text, std::optional(u"베타는 200명으로 now"_s));
        QCOMPARE(part(row, u"itemMain"_s)->property("text").toString().contains(u"now"_s), true);
        // The evidence box stays open after Return.
        QVERIFY(part(row, u"evidenceBox"_s)->isVisible());

        // Esc: nothing sent, the box closes.
        QQuickItem *other = rig.item(u"itemRow-p1"_s);
        rig.click(part(other, u"itemText"_s));
        QTRY_VERIFY(part(other, u"textField"_s)->hasActiveFocus());
        QmlScene::type(rig.qml.window(), u"xyz"_s);
        QTest::keyClick(rig.qml.window(), Qt::Key_Escape);
        QCOMPARE(saves.size(), 1);
        QVERIFY(!part(other, u"evidenceBox"_s)->isVisible());
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // A malformed due date is refused with the notice, the owner still saved.
    void actionItemDue()
    {
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        QTest::qWait(30);
        QSignalSpy saves(&rig.note, &NotePresenter::saveItemRequested);
        QSignalSpy notices(&rig.note, &NotePresenter::noticeRequested);
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = rig.listed(u"itemRow-a2"_s)));
        rig.reveal(row);
        rig.click(part(row, u"itemText"_s));
        QQuickItem *owner = part(row, u"ownerField"_s);
        QTRY_VERIFY(part(row, u"textField"_s)->hasActiveFocus());
        rig.click(owner);
        QTRY_VERIFY(owner->hasActiveFocus());
        QCOMPARE(rig.edits->key(), u"item:a2"_s); // moving within the row keeps the edit
        QmlScene::type(rig.qml.window(), u"Seo"_s);
        rig.click(part(row, u"dueField"_s));
        QmlScene::type(rig.qml.window(), u"2026-3-1"_s);
        QTest::keyClick(rig.qml.window(), Qt::Key_Return);
        QCOMPARE(notices.size(), 1);
        QCOMPARE(saves.size(), 1);
        const ItemDraft::Change change = saves.first().at(1).value<ItemDraft::Change>();
        QCOMPARE(change.fields.value(u"owner"_s), std::optional(u"Seo"_s));
        QVERIFY(!change.fields.contains(u"due_date"_s));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // "Show in Source" switches to the transcript; the focus highlights and the
    // play position tints only the row under it.
    void sourceAndTranscript()
    {
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        QTest::qWait(30);
        QQuickItem *row = rig.item(u"itemRow-d1"_s);
        rig.click(part(row, u"itemText"_s));
        QSignalSpy focus(&rig.note, &NotePresenter::focusItemRequested);
        rig.reveal(part(row, u"evidenceShow"_s));
        rig.click(part(row, u"evidenceShow"_s));
        QCOMPARE(focus.size(), 1);
        QCOMPARE(rig.note.detailTab(), DetailState::OriginalTab);
        QCOMPARE(rig.note.originalMode(), u"script"_s);
        // The model answers with the item's range.
        rig.detail.setFocus(DetailState::Range(1, 3));
        QTest::qWait(30);
        QQuickItem *seg2 = rig.visible(u"segment-2"_s);
        QVERIFY(seg2);
        QCOMPARE(seg2->property("color").value<QColor>(), Look::instance()->cautionSoft());

        rig.player.publish(
            {.loaded = true, .playing = true, .positionMs = rig.note.transcriptRecord()->segments->at(6).startMs + 100});
        QCOMPARE(rig.note.transcript()->playingRow(), 6);
        QTest::qWait(20);
        QQuickItem *seg6 = rig.visible(u"segment-6"_s);
        QVERIFY(seg6);
        QCOMPARE(seg6->property("color").value<QColor>(), Look::instance()->sunken());

        // Edit a segment in place.
        QSignalSpy segSaves(&rig.note, &NotePresenter::saveSegmentRequested);
        rig.edits->setKey(u"seg:6"_s);
        QTest::qWait(20);
        QmlScene::type(rig.qml.window(), u"!"_s);
        QTest::keyClick(rig.qml.window(), Qt::Key_Return);
        QCOMPARE(segSaves.size(), 1);
        QCOMPARE(segSaves.first().at(0).toLongLong(), 6);
        QVERIFY(segSaves.first().at(1).toString().endsWith(u'!'));

        // The speaker button opens the rename sheet for that segment.
        QSignalSpy sheets(&rig.note, &NotePresenter::sheetRequested);
        rig.click(rig.visible(u"speakerButton"_s));
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets.first().at(0).value<SheetKind::Kind>(), SheetKind::RenameSpeaker);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The memo's last keystrokes are saved when the tab is left, for the note
    // they were typed for; a memo past the limit shows why it is not saved.
    void memoSavedOnLeave()
    {
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        rig.note.setDetailTab(DetailState::MemoTab);
        QTest::qWait(30);
        QSignalSpy saves(&rig.note, &NotePresenter::saveMemoRequested);
        QQuickItem *memo = rig.visible(u"memoField"_s);
        QVERIFY(memo);
        QCOMPARE(memo->property("text").toString(), u"예산 숫자 다시 확인"_s);
        rig.click(memo);
        QTest::keyClick(rig.qml.window(), Qt::Key_End);
        QmlScene::type(rig.qml.window(), u" ok"_s);
        QCOMPARE(saves.size(), 0);
        rig.note.setDetailTab(DetailState::DocumentTab);
        QTRY_COMPARE(saves.size(), 1);
        QCOMPARE(saves.first().at(0).toString(), u"rec-1"_s);
        QCOMPARE(saves.first().at(1).toString(), u"예산 숫자 다시 확인 ok"_s);

        rig.note.setDetailTab(DetailState::MemoTab);
        QTest::qWait(30);
        memo = rig.visible(u"memoField"_s);
        memo->setProperty("text", QString(20'001, u'x'));
        QTest::qWait(1'200);
        QCOMPARE(saves.size(), 1);
        QVERIFY(rig.visible(u"memoTooLong"_s));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Return asks and empties the field; while an answer is pending the typed
    // text stays; an evidence button shows the passage.
    void ask()
    {
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        rig.note.setDetailTab(DetailState::AskTab);
        QTest::qWait(30);
        QSignalSpy asks(&rig.note, &NotePresenter::askRequested);
        QObject::connect(&rig.note, &NotePresenter::askRequested, &rig.lists.asks, &AskList::ask);
        // The answer waits until the test lets it through.
        QSemaphore gate;
        const auto opened = qScopeGuard([&gate] { gate.release(100); });
        rig.tools.setGate([&gate](const FakeServer::Request &) { gate.acquire(); });
        const QJsonArray evidence{QJsonObject{{u"seg_start"_s, 9}, {u"seg_end"_s, 7}, {u"start_ms"_s, 65'000},
                                              {u"end_ms"_s, 70'000}, {u"quote"_s, u"by Friday"_s}}};
        rig.tools.setAnswer(u"When?"_s, QJsonObject{{u"answer"_s, u"<b>Friday</b>"_s}, {u"evidence"_s, evidence}});
        QQuickItem *field = rig.visible(u"questionField"_s);
        rig.click(field);
        QmlScene::type(rig.qml.window(), u"When?"_s);
        QTest::keyClick(rig.qml.window(), Qt::Key_Return);
        QCOMPARE(asks.size(), 1);
        QCOMPARE(field->property("text").toString(), QString());
        QmlScene::type(rig.qml.window(), u"Next"_s);
        QTest::keyClick(rig.qml.window(), Qt::Key_Return);
        QCOMPARE(asks.size(), 1);
        QCOMPARE(field->property("text").toString(), u"Next"_s);

        gate.release();
        QTRY_VERIFY(!rig.lists.asks.asking());
        QTest::qWait(20);
        QQuickItem *answer = rig.visible(u"answer"_s);
        QCOMPARE(answer->property("text").toString(), u"<b>Friday</b>"_s);
        // Line spacing comes through the document's block format.
        const QTextBlockFormat format = answer->property("textDocument").value<QQuickTextDocument *>()
                                            ->textDocument()->firstBlock().blockFormat();
        QCOMPARE(format.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));
        QCOMPARE(format.lineHeight(), 3.0);
        QSignalSpy shown(&rig.note, &NotePresenter::showEvidenceRequested);
        QQuickItem *button = rig.visible(u"evidence0"_s);
        QCOMPARE(button->property("text").toString(), u"01:05"_s);
        rig.click(button);
        QCOMPARE(shown.size(), 1);
        rig.qml.shoot(u"note-ask-answered"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Without durationMs the slider seeks within the player's own length.
    void playerSeeksWithoutDuration()
    {
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        Recording rec = NoteShape::recording();
        rec.durationMs.reset();
        rig.detail.setRecording(rec);
        rig.player.publish({.loaded = true, .durationMs = 90'000});
        QTest::qWait(30);
        QSignalSpy plays(&rig.note, &NotePresenter::playRequested);
        QQuickItem *slider = rig.visible(u"seekSlider"_s);
        QVERIFY(slider);
        const QPoint centre = QmlScene::centre(slider);
        QTest::mousePress(rig.qml.window(), Qt::LeftButton, {}, centre);
        QTest::mouseMove(rig.qml.window(), centre + QPoint(1, 0));
        QTest::mouseRelease(rig.qml.window(), Qt::LeftButton, {}, centre + QPoint(1, 0));
        QCOMPARE(plays.size(), 1);
        const qint64 target = plays.first().at(0).toLongLong();
        QVERIFY2(target > 30'000 && target < 60'000, qPrintable(QString::number(target)));
        QCOMPARE(rig.visible(u"playerTime"_s)->property("text").toString(), u"00:00 / 00:00"_s);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The source tab's summary side: without topics it says how to get them
    // (and offers no remake of a summary that does not exist); with them, it
    // lists them.
    void summaryWithAndWithoutTopics()
    {
        Rig rig;
        QVERIFY2(rig.qml.window(), qPrintable(rig.qml.errors()));
        rig.note.setDetailTab(DetailState::OriginalTab);
        rig.note.setOriginalMode(u"summary"_s);
        QTest::qWait(30);
        QVERIFY(rig.visible(u"topicsEmpty"_s));
        rig.lists.topics.show(TopicSummary(u"transcript"_s, {Topic(u"t1"_s, 0, 60'000, u"탄력성"_s, {u"복습"_s})}));
        QTRY_VERIFY(!rig.visible(u"topicsEmpty"_s));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

OSTREL_TEST(NoteViewsTest)
#include "NoteViewsTest.moc"
