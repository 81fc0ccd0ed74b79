/*
 * Drives a tray menu against a live model and checks both directions: the entry texts that follow
 * the recording, and what each triggered command changes. One test walks a single recording from
 * start to stop, so its steps build on each other. The other is data-driven: it finds an entry by
 * its text, triggers its command and boils the result down to one line with outcome(). Starts and
 * stops are polled with the QTRY macros, since they may finish after the trigger returns. The
 * expected texts are English and rely on init() setting that language first.
 */
#include "PanelRig.h"

#include "views/recording/CaptionPanel.h"
#include "views/recording/TrayMenu.h"
#include "model/LangStore.h"
#include "support/TestRegistry.h"

#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

namespace {

QStringList texts(const TrayMenu &menu)
{
    QStringList out;
    for (const QVariant &e : menu.entries())
        out << e.toMap().value(u"text"_qs).toString();
    return out;
}

// The command of the entry showing `text`; none when no entry shows it.
std::optional<TrayMenu::Command> commandOf(const TrayMenu &menu, const QString &text)
{
    for (const QVariant &e : menu.entries()) {
        const QVariantMap entry = e.toMap();
        // An entry with a negative command is passed over even when its text matches, and the
        // search moves on to the later entries.
        if (entry.value(u"text"_qs).toString() == text && entry.value(u"command"_qs).toInt() >= 0)
            return TrayMenu::Command(entry.value(u"command"_qs).toInt());
    }
    return std::nullopt;
}

// What the menu's commands change, in one line: the recording, its marks,
// the captions, the to-do page and a request for a window.
QString outcome(const PanelRig &rig, const CaptionPanel &captions, const QSignalSpy &opens)
{
    // The parts are added in a fixed order, which the expected strings in
    // entryRunsItsCommand_data() copy: a lecture with one mark and a window request reads
    // "lecture, 1 mark, window". When nothing applies the result is empty.
    QStringList out;
    const SessionState *session = rig.model->session();
    if (session->active()) {
        out << session->kind() + (session->paused() ? u" paused"_qs : QString());
        // Marks are looked up only while the session is active, so those of a stopped recording do
        // not show up here.
        const auto record = rig.model->services().store->get(session->clientId());
        if (record && !record->marks.isEmpty())
            out << QString::number(record->marks.size()) + u" mark"_qs;
    }
    if (captions.shown())
        out << u"captions"_qs;
    if (rig.model->library()->showTodos())
        out << u"to-dos"_qs;
    // Several requests still read as one "window"; the line does not count them.
    if (!opens.isEmpty())
        out << u"window"_qs;
    return out.join(u", "_qs);
}

} // namespace

// The tray menu's entries follow the model, and each action reaches it.
class TrayMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row.
    void init() { LangStore::instance()->apply(u"en"_qs); }

    void actionsReachTheModel()
    {
        QmlWarnings warnings;
        PanelRig rig;
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_qs);
        // Locals are destroyed in reverse order: the menu goes first, then the panel, then the
        // engine and the rig whose pointers they were given. Keep the declarations in this order.
        CaptionPanel captions(&engine, rig.model.get());
        TrayMenu menu;
        menu.setModel(rig.model.get());
        menu.setCaptions(&captions);
        // A spy records only what is emitted after it is made, so it has to exist before the first
        // trigger.
        QSignalSpy opens(&menu, &TrayMenu::openWindowRequested);

        rig.model->window()->setMeetingHint(u"Zoom is using the microphone"_qs);
        QCOMPARE(texts(menu).first(), u"Zoom is using the microphone"_qs);

        // No window at all: the shell is asked to open one, and the start goes on.
        menu.trigger(TrayMenu::RecordMeeting);
        QCOMPARE(opens.size(), 1);
        QTRY_VERIFY(rig.model->session()->active());
        QCOMPARE(rig.model->session()->kind(), u"meeting"_qs);
        QTRY_COMPARE(texts(menu).first(), u"Recording 00:00"_qs);
        // Three ticks move the shown clock by one second, from 00:00 to 00:01; the argument is not
        // a number of seconds.
        rig.ticks(3);
        QCOMPARE(texts(menu).first(), u"Recording 00:01"_qs);

        menu.trigger(TrayMenu::PauseOrResume);
        // Checked without polling, so a pause or resume must have taken effect by the time
        // trigger() returns.
        QVERIFY(rig.model->session()->paused());
        QCOMPARE(texts(menu).mid(0, 2), (QStringList{u"Paused 00:01"_qs, u"Resume recording"_qs}));
        menu.trigger(TrayMenu::PauseOrResume);
        QVERIFY(!rig.model->session()->paused());

        menu.trigger(TrayMenu::Bookmark);
        const auto record = rig.model->services().store->get(rig.model->session()->clientId());
        QCOMPARE(record->marks.size(), 1);
        QCOMPARE(record->marks[0].kind, u"bookmark"_qs);

        // Captions: never made yet reads "Show"; shown, "Hide"; hidden again, "Show".
        QVERIFY(texts(menu).contains(u"Show Captions"_qs));
        menu.trigger(TrayMenu::ToggleCaptions);
        QVERIFY(captions.shown());
        QVERIFY(texts(menu).contains(u"Hide Captions"_qs));
        // Hidden through the panel and not through the menu, so the entry has to follow the
        // panel's real state instead of counting its own toggles.
        captions.hide();
        QVERIFY(texts(menu).contains(u"Show Captions"_qs));

        menu.trigger(TrayMenu::StopRecording);
        // Stopping gets ten seconds, twice the five that QTRY_VERIFY allows.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        // Skips the first entry, whose text is not checked here, and expects both record entries
        // back in place of the recording ones.
        QCOMPARE(texts(menu).mid(1, 2), (QStringList{u"Record lecture"_qs, u"Record meeting"_qs}));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Each entry, chosen by its text, runs its own command.
    void entryRunsItsCommand_data()
    {
        QTest::addColumn<bool>("recording"); // a lecture runs before the entry is chosen
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("expected");
        QTest::newRow("record lecture") << false << u"Record lecture"_qs << u"lecture, window"_qs;
        QTest::newRow("record meeting") << false << u"Record meeting"_qs << u"meeting, window"_qs;
        QTest::newRow("open window") << false << u"Open window"_qs << u"window"_qs;
        QTest::newRow("to-dos") << false << u"To-dos"_qs << u"to-dos, window"_qs;
        QTest::newRow("pause") << true << u"Pause"_qs << u"lecture paused"_qs;
        QTest::newRow("bookmark") << true << u"Bookmark"_qs << u"lecture, 1 mark"_qs;
        QTest::newRow("captions") << true << u"Show Captions"_qs << u"lecture, captions"_qs;
        // The to-do page asks for a window during a recording too, while pause, bookmark and
        // captions do not.
        QTest::newRow("to-dos while recording") << true << u"To-dos"_qs << u"lecture, to-dos, window"_qs;
        // With the session over no part is left, so the polling goes from "lecture" to an empty
        // line.
        QTest::newRow("stop") << true << u"Stop recording"_qs << QString();
    }
    void entryRunsItsCommand()
    {
        QFETCH(bool, recording);
        QFETCH(QString, entry);
        QFETCH(QString, expected);
        QmlWarnings warnings;
        PanelRig rig;
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_qs);
        CaptionPanel captions(&engine, rig.model.get());
        TrayMenu menu;
        menu.setModel(rig.model.get());
        menu.setCaptions(&captions);
        if (recording) {
            // Started on the model before the spy exists, so the setup cannot add a "window" to
            // the outcome.
            rig.model->record(u"lecture"_qs);
            QTRY_VERIFY(rig.model->session()->active());
        }
        QSignalSpy opens(&menu, &TrayMenu::openWindowRequested);

        // Looked up only now because the entries depend on whether a recording runs; "Pause", for
        // one, is expected only during one. If the text is missing, the failure message lists the
        // entries that were there.
        const std::optional<TrayMenu::Command> command = commandOf(menu, entry);
        QVERIFY2(command, qPrintable(texts(menu).join(u'|')));
        menu.trigger(*command);
        QTRY_COMPARE_WITH_TIMEOUT(outcome(rig, captions, opens), expected, 10000);

        // Hides the captions and ends the recording before the rig goes away, and before the
        // warnings are checked, so that warnings from this shutdown count as well.
        captions.hide();
        if (rig.model->session()->active()) {
            rig.model->stopRecording();
            QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        }
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(TrayMenuTest)
#include "TrayMenuTest.moc"
