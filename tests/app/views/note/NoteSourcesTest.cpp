#include "support/app/ModelRig.h"

#include "model/library/NoteEdits.h"
#include "model/player/AudioPlayer.h"
#include "support/FakeLibrary.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"
#include "views/note/NotePresenter.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The names pill of the document row of item `itemId`; empty when none.
QString namesPill(const NotePresenter &note, const QString &itemId)
{
    const DocumentListModel *rows = note.document();
    for (int i = 0; i < rows->rowCount(); ++i) {
        const QModelIndex index = rows->index(i);
        if (rows->data(index, DocumentListModel::ItemIdRole).toString() == itemId)
            return rows->data(index, DocumentListModel::NamesPillRole).toString();
    }
    return u"<no row "_s + itemId + u'>';
}

} // namespace

// The note panel's presenter reads the player, the edit queue and the names
// check of the real model where they live: a change there shows without
// anything handing it over.
class NoteSourcesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheOwners()
    {
        ModelRig rig;
        FakeLibrary library(rig.server.http());
        FakeNoteTools tools(rig.server.http());
        library.add(FakeLibrary::makeNote(u"r1"_s, QDateTime::currentDateTimeUtc(), 6));
        tools.setNames(u"r1"_s, FakeNoteTools::namesOf({{u"고치기"_s, u"수정"_s}}));
        AppModel &model = rig.ready();
        NotePresenter note;
        note.setModel(&model);

        // The names check runs once the document is there; its pill shows on the item.
        QCOMPARE(namesPill(note, u"i2"_s), u"<no row i2>"_s);
        model.window()->setSelection(u"r1"_s);
        QTRY_VERIFY(note.hasDocument());
        QTRY_COMPARE(namesPill(note, u"i2"_s), u"Check names: 고치기 → 수정?"_s);
        QCOMPARE(namesPill(note, u"i1"_s), QString());

        // The edit queue works from the first save until the last one ends.
        QSignalSpy working(&note, &NotePresenter::workingChanged);
        model.edits()->saveSegment(u"r1"_s, 2, u"The numbers look much better"_s);
        QVERIFY(note.working());
        QTRY_VERIFY(!note.working());
        QCOMPARE(working.size(), 2);

        // The fake serves no audio: the player says why, and the panel shows it.
        QSignalSpy player(&note, &NotePresenter::playerChanged);
        QCOMPARE(note.playerError(), QString());
        model.player()->play(0);
        QTRY_VERIFY(note.playerError().startsWith(u"Couldn't load the audio: "_s));
        QVERIFY(!player.isEmpty());
        QVERIFY(!note.playing());

        // Another note: the player stops and the pills go with the old check.
        model.window()->setSelection({});
        QTRY_COMPARE(note.playerError(), QString());
        QVERIFY(!note.hasDocument());
    }
};

OSTREL_TEST(NoteSourcesTest)
#include "NoteSourcesTest.moc"
