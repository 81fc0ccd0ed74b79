/*
 * Drives one recording from start to upload through the real window, then reads the outcome back
 * from the local store and the fake notes server. The steps build on each other: sound and live
 * text come first, then pause and memo, then the loss of the microphone, and the stop comes last.
 * The client id, read while the session is active, ties the window's session to the two records
 * compared at the end. The audio devices are shared state that the test changes midway, so the
 * layout is restored on both sides of it.
 */
#include "app/views/recording/PanelRig.h"

#include "views/recording/CaptionPanel.h"
#include "model/LangStore.h"
#include "support/TestRegistry.h"
#include "support/audio/AudioFiles.h"
#include "support/audio/PulseTestEnv.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QTest>

using namespace PulseTestEnv;

// A whole recording from the window: the recording panel over the production
// capture on the test PulseAudio daemon, the fake live socket and the fake
// notes server, driven by mouse and keys.
class RecordingWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tones;

private Q_SLOTS:
    void init()
    {
        OSTREL_REQUIRE_PULSE();
        restoreLayout();
        LangStore::instance()->apply(u"en"_qs);
    }
    // Runs after a failed test too, so a run that stops between unloading the source and restoring
    // it does not pass its device layout on.
    void cleanup() { restoreLayout(); }

    void recordsFromTheWindow()
    {
        // Made before the rig, so it already exists while the panel's QML loads.
        QmlWarnings warnings;
        PanelRig rig(true);
        rig.model->settings()->setKeepAudio(true);
        rig.model->settings()->setTranslateOn(true);
        rig.model->settings()->setTranslateLang(u"en"_qs);
        QQuickWindow *window = rig.show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        // The key presses further down need this window to be the active one, so the test waits
        // for that.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        rig.model->installKeys();

        rig.model->record(u"meeting"_qs, u"mic"_qs);
        QTRY_VERIFY(rig.model->session()->active());
        // Read while the session is active; it is the key for both lookups after the stop.
        const QString clientId = rig.model->session()->clientId();
        auto micTone = play(writeTone(m_tones.path(), u"mic.wav"_qs, 48000, 60, 0.3, 0.3, 1000), u"micsink"_qs);
        // Four ticks bring the label to 00:02, which fits half a second a tick.
        rig.ticks(4);
        QCOMPARE(rig.text(u"statusLabel"_qs), u"Recording · 00:02"_qs);

        rig.click(u"soundButton"_qs);
        QTRY_VERIFY(rig.shown(u"soundPopup"_qs));
        // Looked up below micLevel rather than in the whole window, so the fill of another meter
        // cannot be taken for it.
        QQuickItem *fill = rig.find(u"micLevel"_qs)->findChild<QQuickItem *>(u"levelFill"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(fill->width() > 20, 10000);
        QTest::keyClick(window, Qt::Key_Escape);

        // Live text in the panel and in the captions window, with its translation.
        QTRY_COMPARE_WITH_TIMEOUT(rig.live.count(), 1, 10000);
        const QString first = u"The first paragraph of the meeting sets out the plan for the quarter and who owns it."_qs;
        rig.say(u"a"_qs, first, 0, 3000);
        // Starts at 8000, five seconds after the first one ended at 3000. The list is then
        // expected to hold one row, the first paragraph, while the captions window already shows
        // this second one.
        rig.say(u"b"_qs, u"Then the budget comes next, once the design team has had its two weeks to finish."_qs, 8000,
                11000);
        auto *list = rig.find<QQuickItem>(u"liveList"_qs);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        QQuickItem *row = nullptr;
        // The comma makes row the tested value and drops the result of the call: itemAtIndex gives
        // null until the list has created the delegate, and the macro then tries again. The outer
        // parentheses keep the commas inside one macro argument.
        QTRY_VERIFY((QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, 0)), row));
        // The translation line is made only once there is a translation to show.
        const auto translation = [&] {
            // Searched anew on each try, because the line may not exist yet; until then the empty
            // string keeps the comparison waiting.
            const QObject *line = row->findChild<QObject *>(u"translationText"_qs);
            return line ? line->property("text").toString() : QString();
        };
        QTRY_COMPARE(translation(), u"EN: "_qs + first);
        rig.click(u"captionsButton"_qs);
        // A QML singleton belongs to its engine, so it has to be asked from the engine that runs
        // the panel.
        auto *captions = qmlEngine(rig.find(u"panel"_qs))
                             ->singletonInstance<CaptionPanel *>(qmlTypeId("Ostrel", 1, 0, "Captions"));
        QVERIFY(captions->shown());
        QVERIFY(QTest::qWaitForWindowExposed(captions->window()));
        QVERIFY(captions->mainText().startsWith(u"Then the budget"_qs));
        // Opening the captions window must leave the focus here, where the Space key below is
        // sent.
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);

        // Pause by the bar, resume by the key; a memo from the memo entry.
        rig.click(u"pauseButton"_qs);
        QVERIFY(rig.model->session()->paused());
        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(!rig.model->session()->paused());
        rig.click(u"memoButton"_qs);
        // Typing has to wait for the focus: the memo contains a space, and Space outside the field
        // toggles the pause.
        QTRY_VERIFY(rig.find(u"memoField"_qs)->hasActiveFocus());
        QmlScene::type(window, u"decision made"_qs);
        // The space in "decision made" must have gone into the field and not to the pause key.
        QVERIFY(!rig.model->session()->paused());
        rig.click(u"saveMemo"_qs);
        QTRY_COMPARE(rig.text(u"marksText"_qs).startsWith(u"1 mark · "_qs), true);

        // The microphone goes away (the default source then falls to a silent
        // one): the lost-input banner shows.
        micTone.reset();
        QVERIFY(!pactl({u"unload-module"_qs, u"module-remap-source"_qs}).isNull());
        QTRY_VERIFY_WITH_TIMEOUT(rig.shown(u"lostBanner"_qs), 60000);
        restoreLayout();

        // With two chunks closed before the stop, the chunk counts compared below cover more than
        // a single piece.
        QTRY_VERIFY_WITH_TIMEOUT(rig.model->session()->closedChunks() >= 2, 15000);
        rig.click(u"stopButton"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 15000);
        // The server and the store are read once below, without retries, so this wait is what
        // gives the upload its time.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->window()->selection().isEmpty(), 30000);
        const std::optional<FakeNotesServer::Recording> held = rig.server.byClientId(clientId);
        QVERIFY(held);
        // The recording must be completed exactly once; a repeated completion would fail here.
        QCOMPARE(held->completions, 1);
        const std::optional<LocalRecording> local = rig.model->services().store->get(clientId);
        QVERIFY(local && local->uploaded);
        QCOMPARE(held->chunks.size(), local->chunks.size());
        QCOMPARE(local->marks.size(), 1);
        QCOMPARE(local->marks[0].text, std::optional<QString>(u"decision made"_qs));
        // Comes last so that it covers the warnings of all the steps above.
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(RecordingWindowTest)
#include "RecordingWindowTest.moc"
