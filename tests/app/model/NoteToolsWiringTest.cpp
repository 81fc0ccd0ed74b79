/*
 * Puts a small QML item in front of an AppModel backed by a fake server and reads the note tools
 * through bindings, as a view does. It loads and saves the vocabulary, opens r1, finds names and
 * asks a question, then moves to r2 while that question is still unanswered. A semaphore holds the
 * answer back, so the switch surely falls in the middle of the request.
 */
#include "ModelRig.h"

#include "model/asks/AskList.h"
#include "model/names/NameChecks.h"
#include "model/player/AudioPlayer.h"
#include "model/topics/NoteTopics.h"
#include "store/NamesCache.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"

#include <QQmlComponent>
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
        // Only paths ending in "/ask" wait here; the name check and the vocabulary requests are
        // answered while the question hangs.
        tools.setGate([&gate](const FakeServer::Request &r) {
            if (r.path.endsWith(u"/ask"_qs))
                gate.acquire();
        });
        tools.setNames(u"r1"_qs, FakeNoteTools::namesOf({{u"Jon"_qs, u"John"_qs}}));
        tools.setVocabulary({u"Kim"_qs, u"Lee"_qs});
        AppModel &model = rig.ready();
        // Set before the component is created, because its bindings read AppModel as soon as they
        // are first evaluated.
        AppModel::setQmlInstance(&model);
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_qs);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Ostrel
            Item {
                property bool asking: AppModel.asks.asking
                property int asked: AppModel.asks.count
                property int names: AppModel.names.count
                property bool topicsWorking: AppModel.topics.working
                property bool playing: AppModel.player.playing
                property bool saving: AppModel.profile.saving
                property string vocabulary: AppModel.profile.vocabularyText
                property string todoFilter: AppModel.todos.status
                property string pdfName: AppModel.share.suggestedName("pdf")
                function ask(text) { AppModel.asks.ask(text) }
                function check() { AppModel.names.checkNames() }
                function saveWords(text) { AppModel.profile.saveVocabulary(text) }
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("todoFilter").toString(), u"open"_qs);
        QCOMPARE(view->property("vocabulary").toString(), u"Kim\nLee"_qs); // the profile the model loaded
        // The untyped QML function takes its argument as a QVariant. Of " Park \n\nKim" the spaces
        // and the blank line are dropped, which leaves "Park\nKim".
        QMetaObject::invokeMethod(view.get(), "saveWords", Q_ARG(QVariant, u" Park \n\nKim"_qs));
        QTRY_COMPARE(view->property("vocabulary").toString(), u"Park\nKim"_qs); // the server's answer
        QCOMPARE(view->property("pdfName").toString(), QString()); // no note open

        model.window()->setSelection(u"r1"_qs);
        QMetaObject::invokeMethod(view.get(), "check");
        QTRY_COMPARE(view->property("names").toInt(), 1);
        QMetaObject::invokeMethod(view.get(), "ask", Q_ARG(QVariant, u"Who?"_qs));
        // Compared without waiting: the question counts from the moment it is asked, not from its
        // answer.
        QCOMPARE(view->property("asked").toInt(), 1);
        QVERIFY(view->property("asking").toBool());

        model.window()->setSelection(u"r2"_qs);
        // No event loop runs between the selection and these checks, so the reset has to happen
        // within setSelection itself; a reset that came later through a queued call would fail
        // here.
        QCOMPARE(view->property("asked").toInt(), 0);
        QVERIFY(!view->property("asking").toBool());
        QCOMPARE(view->property("names").toInt(), 0);
        QCOMPARE(model.player()->recordingId(), QString());
        // Lets the held request finish, so that the server is not left blocked in the gate when
        // the test ends.
        gate.release();
        // The names found for r1 stay in its cache for when it is opened again.
        QVERIFY(NamesCache::load(*model.services().store, u"r1"_qs).has_value());
        // The model is reached through the local rig, so the singleton pointer is cleared before
        // the rig goes.
        AppModel::setQmlInstance(nullptr);
    }
};

OSTREL_TEST(NoteToolsWiringTest)
#include "NoteToolsWiringTest.moc"
