/*
 * Drives TemplateSheetState the way an editor would and checks the two row lists, the picked
 * template and the working copy. FakeTemplates supplies the list and a save hook that stays
 * suspended until the test calls reply(), so a test can act while a save is under way. A
 * successful reply changes the list, and the state must then find its template there again,
 * because the hook returns only a bool. Other tests change the list directly and watch the model
 * signals, or edit sections with no hooks or list at all.
 */
#include "model/library/SideListModels.h"
#include "views/sheets/TemplateDraft.h"
#include "views/sheets/TemplateSheetState.h"
#include "model/LangStore.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QFuture>
#include <QPromise>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <QCoroFuture>

namespace {

TemplateInfo builtin()
{
    return TemplateInfo(u"b1"_qs, u"meeting"_qs, u"회의록"_qs, u"builtin"_qs, QString(),
                        QList<TemplateSection>{TemplateDraft::newSection(u"요약"_qs, u"prose"_qs)});
}

// A server stand-in: each save waits for the test to answer it; a successful
// one puts the sent template into the list under a new id (or its own).
struct FakeTemplates
{
    TemplateListModel list;
    QList<TemplateInfo> sent;
    QList<TemplateInfo> deleted;
    // Replaced by each save, so it holds only the latest one. It is null until the saver has run,
    // and reply() must not be called before that.
    std::unique_ptr<QPromise<bool>> answer;

    TemplateSheetState::Saver saver()
    {
        // The template is taken by value, so it lives in the coroutine frame across the wait. The
        // captured pointer does not: it is read from the closure after the co_await, so both the
        // closure and this object must outlive a pending save.
        return [this](TemplateInfo t) -> QCoro::Task<bool> {
            sent.append(t);
            answer = std::make_unique<QPromise<bool>>();
            QFuture<bool> future = answer->future();
            answer->start();
            const bool ok = co_await future;
            if (ok) {
                QList<TemplateInfo> items = list.items();
                if (t.id.isEmpty()) {
                    // The number is the list size before the append. With one built-in template in
                    // the list, the first new one becomes new1.
                    t.id = u"new"_qs + QString::number(items.size());
                    items.append(t);
                } else {
                    // An update replaces the entry with the same id in place, keeping its
                    // position. An unknown id changes nothing.
                    for (TemplateInfo &x : items)
                        if (x.id == t.id)
                            x = t;
                }
                list.setTemplates(items);
            }
            co_return ok;
        };
    }
    void reply(bool ok)
    {
        // The result is added before finishing, since the awaiting coroutine reads it once the
        // future is finished.
        answer->addResult(ok);
        answer->finish();
    }
};

// Each row as "id name · kind".
QStringList rowTexts(const TemplateRows *rows)
{
    QStringList out;
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QModelIndex at = rows->index(i);
        out << rows->data(at, TemplateRows::TemplateIdRole).toString() + u' '
                   + rows->data(at, TemplateRows::NameRole).toString() + u" · "_qs
                   + rows->data(at, TemplateRows::KindLabelRole).toString();
    }
    return out;
}

} // namespace

// The template manager's picks and the editor's save, copy and delete.
class TemplateSheetStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The labels below are checked in Korean.
    void initTestCase() { Lang::setCurrent(UILang::ko); }

    // A new template saved with a trailing space and an over-long name is
    // created with the cleaned name and still shown afterwards.
    void newTemplateIsFoundByItsCleanedName()
    {
        // Declared before the state so that it is destroyed after it: the saver holds its address
        // and the state is given a pointer to its list.
        FakeTemplates server;
        server.list.setTemplates({builtin()});
        TemplateSheetState state;
        state.setHooks(server.saver(), {});
        state.setSource(&server.list);
        QCOMPARE(state.builtinRows()->rowCount(), 1);
        QCOMPARE(state.myRows()->rowCount(), 0);

        state.newTemplate(u"lecture"_qs);
        QVERIFY(state.hasPicked());
        QCOMPARE(state.pickedId(), QString()); // no row selected while unsaved
        QCOMPARE(state.kind(), u"lecture"_qs);
        // 45 letters and a space exceed the limit of 40, so the name sent differs from the name
        // typed.
        state.setName(QString(45, u'n') + u" "_qs);
        state.setTitle(0, u"Summary"_qs);
        state.save();
        QVERIFY(state.saving());
        state.save(); // one at a time
        QCOMPARE(server.sent.size(), 1);
        QCOMPARE(server.sent[0].name, QString(40, u'n'));
        server.reply(true);
        // The suspended save resumes through the event loop, so the test has to wait with a QTRY
        // macro and cannot check right after reply().
        QTRY_VERIFY(!state.saving());
        // The new id exists only in the list. The state sent a template with an empty id, so it
        // can recognize the saved one only by its cleaned name.
        QCOMPARE(state.pickedId(), u"new1"_qs);
        QCOMPARE(state.name(), QString(40, u'n'));
        QCOMPARE(state.myRows()->rowCount(), 1);
    }

    // A save that answers after another template was opened leaves that one.
    void lateAnswerKeepsTheNewPick()
    {
        FakeTemplates server;
        TemplateInfo mine(u"p1"_qs, u"meeting"_qs, u"Mine"_qs, u"personal"_qs, QString(),
                          QList<TemplateSection>{TemplateDraft::newSection(u"A"_qs, u"bullets"_qs)});
        server.list.setTemplates({builtin(), mine});
        TemplateSheetState state;
        state.setHooks(server.saver(), {});
        state.setSource(&server.list);
        state.pick(u"p1"_qs);
        state.setName(u"Mine 2"_qs);
        state.save();
        state.pick(u"b1"_qs);
        // Taken after the second pick, so any later change of the key would mean that the late
        // answer had reopened the editor.
        const int key = state.editorKey();
        server.reply(true);
        // Waits for the rename to reach the list, which proves that the save did complete before
        // the pick is checked. Index 1 is the user's own template, after the built-in one.
        QTRY_COMPARE(server.list.items().at(1).name, u"Mine 2"_qs);
        QCOMPARE(state.pickedId(), u"b1"_qs);
        QCOMPARE(state.editorKey(), key);
        QVERIFY(!state.saving());
    }

    void failedSaveKeepsTheEdits()
    {
        FakeTemplates server;
        server.list.setTemplates({builtin()});
        TemplateSheetState state;
        state.setHooks(server.saver(), {});
        state.setSource(&server.list);
        state.newTemplate(QString());
        // An empty kind falls back to meeting.
        QCOMPARE(state.kind(), u"meeting"_qs);
        state.setName(u"Weekly "_qs);
        const int key = state.editorKey();
        state.save();
        server.reply(false);
        QTRY_VERIFY(!state.saving());
        QCOMPARE(state.editorKey(), key);
        // The trailing space is still there: cleaning applies to the template that is sent, not to
        // the text being edited.
        QCOMPARE(state.name(), u"Weekly "_qs);
    }

    void copyAndDelete()
    {
        FakeTemplates server;
        server.list.setTemplates({builtin()});
        TemplateSheetState state;
        state.setHooks(server.saver(), [&server](TemplateInfo t) { server.deleted.append(t); });
        state.setSource(&server.list);
        state.preselect(u"b1"_qs);
        QCOMPARE(state.pickedId(), u"b1"_qs);
        QVERIFY(state.builtin());
        state.setName(u"changed"_qs);
        state.deleteTemplate(); // built-in: never
        QVERIFY(server.deleted.isEmpty());

        state.pick(u"b1"_qs); // a fresh editor drops the edit
        QCOMPARE(state.name(), u"회의록"_qs);
        state.copyToMine();
        QVERIFY(!state.builtin());
        // Without an id the copy counts as unsaved, which is why its kind can still be changed
        // below.
        QVERIFY(!state.hasId());
        QCOMPARE(state.name(), u"회의록 복사"_qs);
        state.setKind(u"lecture"_qs);
        QCOMPARE(state.kind(), u"lecture"_qs);

        // Shares its name with the built-in template, so the pick and the delete that follow have
        // to go by id.
        TemplateInfo mine = builtin();
        mine.id = u"p9"_qs;
        mine.scope = u"personal"_qs;
        server.list.setTemplates({builtin(), mine});
        state.pick(u"p9"_qs);
        state.setKind(u"lecture"_qs); // fixed once saved
        QCOMPARE(state.kind(), u"meeting"_qs);
        state.deleteTemplate();
        QCOMPARE(server.deleted.size(), 1);
        QCOMPARE(server.deleted[0].id, u"p9"_qs);
        // The hook only records the template and p9 is still in the list, so the pick is cleared
        // by the delete itself and not by a list update.
        QVERIFY(!state.hasPicked());
    }

    // Section edits reach the working copy; an index past the end changes nothing.
    // The two lists follow the library row by row: a template saved, renamed
    // or deleted changes only its own row, and a language switch announces the
    // texts of every row without making rows anew.
    void rowsFollowTheLibrary()
    {
        TemplateListModel list;
        // The scope is neither builtin nor personal, yet the template belongs in the second list:
        // what is not built-in is the user's own.
        const TemplateInfo own(u"m1"_qs, u"lecture"_qs, u"강의 노트"_qs, u"user"_qs, QString(), {});
        list.setTemplates({builtin(), own});
        TemplateSheetState state;
        state.setSource(&list);
        // The testers follow both models for the whole test and check on each signal that rows and
        // indexes agree. In this mode an inconsistency is reported as a test failure.
        QAbstractItemModelTester builtinTester(state.builtinRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester mineTester(state.myRows(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rowTexts(state.builtinRows()), QStringList{u"b1 회의록 · 회의"_qs});
        QCOMPARE(rowTexts(state.myRows()), QStringList{u"m1 강의 노트 · 강의"_qs});

        // The spies are attached after the first fill, so they count only what the later updates
        // cause. A reset at any point would show in the last check.
        QSignalSpy resets(state.myRows(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(state.myRows(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(state.myRows(), &QAbstractItemModel::dataChanged);
        QSignalSpy builtinTouched(state.builtinRows(), &QAbstractItemModel::dataChanged);
        TemplateInfo renamed = own;
        renamed.name = u"세미나"_qs;
        const TemplateInfo added(u"m2"_qs, u"meeting"_qs, u"주간 회의"_qs, u"user"_qs, QString(), {});
        // One update carries two changes: m1 is renamed and m2 appended. That must give one
        // dataChanged for row 0 and one insertion, and nothing for the built-in list.
        list.setTemplates({builtin(), renamed, added});
        QCOMPARE(rowTexts(state.myRows()), (QStringList{u"m1 세미나 · 강의"_qs, u"m2 주간 회의 · 회의"_qs}));
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 0);
        QCOMPARE(builtinTouched.size(), 0);

        list.setTemplates({builtin(), added});
        QCOMPARE(rowTexts(state.myRows()), QStringList{u"m2 주간 회의 · 회의"_qs});

        // Drops the signal from the rename so that the next count covers the language switch
        // alone. One row is left, and one signal is expected.
        changed.clear();
        LangStore::instance()->apply(u"en"_qs);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rowTexts(state.myRows()), QStringList{u"m2 주간 회의 · Meeting"_qs});
        // Korean has to be restored here because initTestCase() sets it only once, and a later
        // test compares a Korean label.
        LangStore::instance()->apply(u"ko"_qs);
        QCOMPARE(resets.size(), 0);
    }

    void sectionEdits()
    {
        // No hooks or source are set: creating a template and editing its sections needs neither.
        TemplateSheetState state;
        state.newTemplate(u"meeting"_qs);
        QSignalSpy changed(&state, &TemplateSheetState::changed);
        // A new template has one section, so index 3 is past the end. The edit must be ignored and
        // must not emit changed() either.
        state.setTitle(3, u"x"_qs);
        QCOMPARE(changed.size(), 0);
        state.setName(u"Weekly"_qs);
        state.setType(0, u"table"_qs);
        state.setColumns(0, u"Topic,"_qs);
        QVERIFY(!state.valid()); // one column is not a table
        // The blank after the last comma stays in the working copy, giving three entries. Only two
        // are non-blank, which is enough for a table.
        state.setColumns(0, u"Topic, Owner,"_qs);
        QCOMPARE(state.working().sections->at(0).columns, std::optional<QStringList>({u"Topic"_qs, u"Owner"_qs, QString()}));
        QVERIFY(state.valid());
        // The setter returns the text as stored, here cut from 5000 to 3000 characters, so the
        // caller can see what was kept.
        QCOMPARE(state.setExample(0, QString(5000, u'e')).size(), 3000);
        QCOMPARE(state.sections().at(0).toMap().value(u"exampleLabel"_qs).toString(), u"형식 보기 · 있음"_qs);
        state.addSection();
        // Moves the added section above the first, which pushes the table down to index 1.
        // Removing index 0 then leaves the table alone.
        state.move(1, -1);
        QCOMPARE(state.working().sections->at(1).type, u"table"_qs);
        state.removeSection(0);
        QCOMPARE(state.sectionCount(), 1);
    }
};

OSTREL_TEST(TemplateSheetStateTest)
#include "TemplateSheetStateTest.moc"
