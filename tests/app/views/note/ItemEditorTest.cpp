#include "support/app/NoteFixtures.h"
#include "support/app/NoteLists.h"

#include "views/note/ItemEditor.h"
#include "views/note/NotePresenter.h"
#include "model/note/InlineEdits.h"
#include "support/TestRegistry.h"

#include <QSignalSpy>
#include <QTest>

using namespace NoteFixtures;
using namespace Qt::StringLiterals;

namespace {

// One action section holding `item`, behind a presenter, an edit key and an editor.
struct Rig
{
    InlineEdits edits;
    EditQueue queue;
    NoteLists lists;
    DetailState detail;
    NotePresenter note{{.detail = &detail, .asks = &lists.asks, .topics = &lists.topics, .edits = &queue}};
    ItemEditor editor;
    QSignalSpy saves{&note, &NotePresenter::saveItemRequested};
    QSignalSpy notices{&note, &NotePresenter::noticeRequested};

    explicit Rig(const DocItem &item, const QString &type = u"action"_s)
    {
        DocSection s = section(type);
        s.items = QList<DocItem>{item};
        NoteDocument doc;
        doc.sections = QList<DocSection>{s};
        detail.setDocument(doc);
        editor.setEdits(&edits);
        editor.setNote(&note);
        editor.setItemId(item.id);
    }

    ItemDraft::Change lastChange() const { return saves.last().at(1).value<ItemDraft::Change>(); }
};

DocItem actionItem(const QString &text, const QByteArray &fields)
{
    DocItem i = item(text, fields);
    i.type = u"action"_s;
    return i;
}

} // namespace

// The in-place edit of one document item: what a closing edit sends, the
// pending values and the focus-loss rule.
class ItemEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void returnWithoutTypingSendsNothing()
    {
        Rig rig(actionItem(u"Plan"_s, R"({"owner": "Minji"})"));
        rig.editor.begin();
        QVERIFY(rig.editor.editing());
        QCOMPARE(rig.editor.owner(), u"Minji"_s);
        rig.editor.submit();
        QVERIFY(!rig.editor.editing());
        QCOMPARE(rig.saves.size(), 0);
        QCOMPARE(rig.notices.size(), 0);
    }

    void storedSpacesAreTrimmedOnClose()
    {
        Rig rig(actionItem(u"  Plan "_s, {}), u"bullets"_s);
        rig.editor.begin();
        rig.editor.submit();
        QCOMPARE(rig.saves.size(), 1);
        QCOMPARE(rig.lastChange().text, std::optional(u"Plan"_s));
    }

    void emptiedOwnerAndDueAreCleared()
    {
        Rig rig(actionItem(u"Plan"_s, R"({"owner": "Minji", "due_date": "2026-01-02"})"));
        rig.editor.begin();
        rig.editor.setField(u"owner"_s, {});
        rig.editor.setField(u"due"_s, {});
        rig.editor.submit();
        QCOMPARE(rig.saves.size(), 1);
        QCOMPARE(rig.lastChange().fields.value(u"owner"_s, u"x"_s), std::optional<QString>());
        QVERIFY(rig.lastChange().fields.contains(u"due_date"_s));
        QCOMPARE(rig.notices.size(), 0);
    }

    // A second edit while the first save runs starts from the values being
    // saved, and closing it untouched sends nothing more.
    void resumesFromPending()
    {
        Rig rig(actionItem(u"Plan"_s, {}), u"bullets"_s);
        rig.editor.begin();
        rig.editor.setField(u"text"_s, u"Plan B"_s);
        rig.editor.submit();
        QCOMPARE(rig.saves.size(), 1);
        QCOMPARE(rig.note.document()->pending(u"i1"_s)->text, u"Plan B"_s);
        rig.editor.begin();
        QCOMPARE(rig.editor.text(), u"Plan B"_s);
        rig.editor.submit();
        QCOMPARE(rig.saves.size(), 1);
        // The queue finished: the row shows the item again.
        rig.queue.enqueue([]() -> QCoro::Task<> { co_return; });
        QVERIFY(!rig.note.document()->pending(u"i1"_s));
    }

    void cancelDropsTyping()
    {
        Rig rig(actionItem(u"Plan"_s, {}), u"bullets"_s);
        QSignalSpy cancelled(&rig.editor, &ItemEditor::cancelled);
        rig.editor.begin();
        rig.editor.setField(u"text"_s, u"Other"_s);
        rig.editor.cancel();
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(!rig.editor.editing());
        QCOMPARE(rig.saves.size(), 0);
    }

    // Focus that leaves the row ends the edit after the grace time, unless it
    // came back; another edit key ends it at once.
    void focusLossAndOtherEdits()
    {
        Rig rig(actionItem(u"Plan"_s, {}), u"bullets"_s);
        rig.editor.begin();
        rig.editor.setFocused(true);
        rig.editor.setFocused(false);
        QVERIFY(rig.editor.focusGraceRunning());
        rig.editor.setFocused(true);
        QVERIFY(!rig.editor.focusGraceRunning());
        rig.editor.setFocused(false);
        QTRY_VERIFY(!rig.editor.editing());
        QCOMPARE(rig.edits.key(), QString());

        rig.editor.begin();
        rig.editor.setField(u"text"_s, u"Plan C"_s);
        rig.edits.setKey(u"seg:3"_s);
        QVERIFY(!rig.editor.editing());
        QCOMPARE(rig.saves.size(), 1);
    }

    // A row that goes away mid-edit saves and leaves no edit open.
    void leaveCommits()
    {
        Rig rig(actionItem(u"Plan"_s, {}), u"bullets"_s);
        rig.editor.begin();
        rig.editor.setField(u"text"_s, u"Gone"_s);
        rig.editor.leave();
        QCOMPARE(rig.saves.size(), 1);
        QCOMPARE(rig.edits.key(), QString());
    }
};

OSTREL_TEST(ItemEditorTest)
#include "ItemEditorTest.moc"
