#include "support/app/ModelRig.h"

#include "model/asks/AskList.h"
#include "model/names/NameChecks.h"
#include "model/player/AudioPlayer.h"
#include "model/topics/NoteTopics.h"
#include "live/TopicsCache.h"
#include "store/NamesCache.h"
#include "support/FakeLibrary.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"

#include <QQmlEngine>
#include <QSemaphore>
#include <QTest>

// The note tools as the views reach them through the model, and the one reset of
// their per-note state when another note is opened.
class NoteToolsWiringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void toolsFollowTheSelection()
    {
        ModelRig rig;
        FakeNoteTools tools(rig.server.http());
        QSemaphore gate;
        tools.setGate([&gate](const FakeServer::Request &r) {
            if (r.path.endsWith(u"/ask"_qs))
                gate.acquire();
        });
        tools.setNames(u"r1"_qs, FakeNoteTools::namesOf({{u"Jon"_qs, u"John"_qs}}));
        tools.setVocabulary({u"Kim"_qs, u"Lee"_qs});
        AppModel &model = rig.ready();
        QQmlEngine engine;
        QString errors;
        std::unique_ptr<QObject> view = rig.qmlItem(engine, R"(
            Item {
                property bool asking: AppModel.asks.asking
                property int asked: AppModel.asks.count
                property int names: AppModel.names.count
                property bool topicsWorking: AppModel.topics.working
                property bool saving: AppModel.profile.saving
                property string vocabulary: AppModel.profile.vocabularyText
                property string todoFilter: AppModel.todos.status
                property string pdfName: AppModel.share.suggestedName("pdf")
                function ask(text) { AppModel.asks.ask(text) }
                function check() { AppModel.names.checkNames() }
                function saveWords(text) { AppModel.profile.saveVocabulary(text) }
            }
        )", &errors);
        QVERIFY2(view, qPrintable(errors));
        QCOMPARE(view->property("todoFilter").toString(), u"open"_qs);
        QCOMPARE(view->property("vocabulary").toString(), u"Kim\nLee"_qs); // the profile the model loaded
        QMetaObject::invokeMethod(view.get(), "saveWords", Q_ARG(QVariant, u" Park \n\nKim"_qs));
        QTRY_COMPARE(view->property("vocabulary").toString(), u"Park\nKim"_qs); // the server's answer
        QCOMPARE(view->property("pdfName").toString(), QString()); // no note open

        model.window()->setSelection(u"r1"_qs);
        QMetaObject::invokeMethod(view.get(), "check");
        QTRY_COMPARE(view->property("names").toInt(), 1);
        QMetaObject::invokeMethod(view.get(), "ask", Q_ARG(QVariant, u"Who?"_qs));
        QCOMPARE(view->property("asked").toInt(), 1);
        QVERIFY(view->property("asking").toBool());

        model.window()->setSelection(u"r2"_qs);
        QCOMPARE(view->property("asked").toInt(), 0);
        QVERIFY(!view->property("asking").toBool());
        QCOMPARE(view->property("names").toInt(), 0);
        QCOMPARE(model.player()->recordingId(), QString());
        gate.release();
        // The names found for r1 stay in its cache for when it is opened again.
        QVERIFY(NamesCache::load(*model.services().store, u"r1"_qs).has_value());
    }

    // Opening a note brings its cached topics and runs the names check once its
    // document is there; a jump shows the line of that time.
    void openingANote()
    {
        ModelRig rig;
        FakeLibrary library(rig.server.http());
        FakeNoteTools tools(rig.server.http());
        library.add(FakeLibrary::makeNote(u"r1"_qs, QDateTime::currentDateTimeUtc(), 6));
        tools.setNames(u"r1"_qs, FakeNoteTools::namesOf({{u"Jon"_qs, u"John"_qs}}));
        AppModel &model = rig.ready();
        TopicsCache::save(model.services().store->root(),
                          TopicSummary(u"transcript"_qs, {Topic(u"t0"_qs, 0, 8000, u"Start"_qs, {})}), u"r1"_qs);
        model.window()->setSelection(u"r1"_qs);
        QTRY_COMPARE(model.names()->count(), 1);
        QCOMPARE(model.topics()->count(), 1);
        QCOMPARE(rig.server.http().count("POST", u"/v1/recordings/r1/names"_qs), 1);
        model.jump(9000); // segments start every 4 s: the third one
        QCOMPARE(model.detail()->focus(), std::optional(DetailState::Range{2, 2}));
        QCOMPARE(model.detail()->detailTab(), DetailState::OriginalTab);
        QTRY_COMPARE(rig.server.http().count("GET", u"/v1/recordings/r1/audio"_qs), 1);
    }
};

OSTREL_TEST(NoteToolsWiringTest)
#include "NoteToolsWiringTest.moc"
