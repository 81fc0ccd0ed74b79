/*
 * Exercises how the app model reacts to the desktop around it: programs using the microphone, lost
 * input, sleep, the space bar. Tests that need D-Bus start a private bus, export a fake service
 * object on one connection and give the code under test another; they are skipped without a bus
 * daemon. Most others take a model from the rig and steer it through the rig's process list, clock
 * and beep count. A change to that list or clock takes effect at the next watchTiro() call, so
 * tests wait for one before comparing. Results that cross the bus or event loop are awaited with
 * the QTRY macros.
 */
#include "support/app/ModelRig.h"

#include "model/SpaceKeyFilter.h"
#include "support/TestRegistry.h"
#include "support/audio/FakeLogind.h"
#include "text/Lang.h"

#include <QDBusUnixFileDescriptor>
#include <QApplication>
#include <QLineEdit>
#include <QWindow>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

// org.freedesktop.Notifications as far as the notifier uses it.
class FakeNotifications : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Posted
    {
        QString title;
        QString body;
        QVariantMap hints;
    };
    QList<Posted> posted;

public Q_SLOTS:
    // Qt matches an incoming call to a slot by its argument types, so the unused parameters must
    // stay in the signature. The returned id is the new list size: 1 for the first call, 2 for the
    // second, never 0.
    uint Notify(const QString &, uint, const QString &, const QString &summary, const QString &body,
                const QStringList &, const QVariantMap &hints, int)
    {
        posted.append({summary, body, hints});
        return uint(posted.size());
    }
};

// logind's Inhibit: hands out the write end of a pipe and keeps the read end, so
// the test sees whether any holder still has the write end open.
class FakeInhibit : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")

public:
    // The fake owns just the read ends; the write ends belong to whoever received the descriptors.
    ~FakeInhibit() override
    {
        for (int fd : std::as_const(readEnds))
            ::close(fd);
    }
    // One entry per call, its arguments joined by '|' in the order what, who, why, mode. Entry i
    // belongs to readEnds[i] as long as every pipe could be created.
    QStringList calls;
    QList<int> readEnds;

    // Whether the hold of call `i` is still open somewhere.
    bool held(int i) const
    {
        // Nothing is ever written to the pipe, so with a writer still open the zero-timeout poll
        // finds no event and returns 0. Once the last write end is closed, poll reports a hang-up
        // and returns 1, which reads as not held. Index i must belong to a call already received.
        pollfd p{readEnds.at(i), POLLIN, 0};
        return ::poll(&p, 1, 0) == 0;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why, const QString &mode)
    {
        calls.append(QStringList{what, who, why, mode}.join(u'|'));
        int fds[2];
        // Close-on-exec keeps a child process from inheriting the write end, which would make
        // held() stay true after the client let go. On failure the caller gets an invalid
        // descriptor and no read end is stored.
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return {};
        readEnds.append(fds[0]);
        // The original write end has to be closed after this copy is made; otherwise the test
        // process itself would hold the pipe open and held() could never turn false.
        QDBusUnixFileDescriptor out(fds[1]); // keeps a duplicate
        ::close(fds[1]);
        return out;
    }
};

// Tests build their bus, fakes, rig and model as locals, declared in that order so that the model
// is destroyed before the things it uses. The interface language is process-wide and is the one
// thing they share.
class DesktopTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void meetingHint_data()
    {
        QTest::addColumn<QStringList>("bundles");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("korean");
        // The ids are given as Zoom, Teams and expected as Teams, Zoom. English switches between
        // "is" and "are" with the number of names, while the Korean sentence has one form for
        // both.
        QTest::newRow("two apps, sorted, are")
            << QStringList{u"zoom"_qs, u"com.github.IsmaelMartinez.teams_for_linux"_qs}
            << u"Teams, Zoom are using the mic. If you're in a meeting, start recording."_qs
            << u"Teams, Zoom이(가) 마이크를 쓰고 있습니다. 회의 중이라면 녹음을 시작하세요."_qs;
        QTest::newRow("one app, is") << QStringList{u"us.zoom.Zoom"_qs}
                                     << u"Zoom is using the mic. If you're in a meeting, start recording."_qs
                                     << u"Zoom이(가) 마이크를 쓰고 있습니다. 회의 중이라면 녹음을 시작하세요."_qs;
        // Four ids shrink to two names, because the flatpak and native id of a browser map to the
        // same name and the set in meetingHint() drops the duplicate.
        QTest::newRow("flatpak and native browser ids: one name each")
            << QStringList{u"org.mozilla.firefox"_qs, u"firefox-esr"_qs, u"com.google.Chrome"_qs, u"chrome"_qs}
            << u"Chrome, Firefox are using the mic. If you're in a meeting, start recording."_qs
            << u"Chrome, Firefox이(가) 마이크를 쓰고 있습니다. 회의 중이라면 녹음을 시작하세요."_qs;
        // No id here has a meeting name, so the set stays empty and the hint must be empty in both
        // languages.
        QTest::newRow("other programs are not meetings") << QStringList{u"io.ostrel.Ostrel"_qs, u"arecord"_qs}
                                                         << QString() << QString();
    }

    void meetingHint()
    {
        QFETCH(QStringList, bundles);
        QFETCH(QString, english);
        QFETCH(QString, korean);
        QSet<QString> names;
        for (const QString &bundle : bundles) {
            if (const std::optional<QString> name = AppModel::meetingAppName(bundle))
                names.insert(*name);
        }
        // A QSet returns its values in no fixed order, so the alphabetical order expected here has
        // to come from meetingHintText() itself.
        QCOMPARE(AppModel::meetingHintText(names.values()), english);
        Lang::setCurrent(UILang::ko);
        QCOMPARE(AppModel::meetingHintText(names.values()), korean);
        // Put back for the next row and the later tests, which compare English texts.
        Lang::setCurrent(UILang::en);
    }

    // Each app is announced once per stretch of microphone use; the hint names all.
    void meetingNotices()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("no dbus-daemon");
        QDBusConnection service = bus.connect(u"notify-service"_qs);
        FakeNotifications notifications;
        // The object is exported before the service name is claimed, so a client that sees the
        // name can already reach Notify.
        QVERIFY(service.registerObject(u"/org/freedesktop/Notifications"_qs, &notifications,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(u"org.freedesktop.Notifications"_qs));

        ModelRig rig;
        CompositionRoot::Options options = rig.options();
        options.sessionBus = bus.connect(u"notify-client"_qs);
        ModelServices services = CompositionRoot::build(options);
        AppModel model(std::move(services));
        model.settings()->setDetectMeetings(true);

        // The last field says whether the program is capturing; followTiro() flips it to make a
        // program go quiet.
        rig.procs->append({u"zoom"_qs, {}, 10, true});
        QCoro::waitFor(model.watchTiro());
        QCOMPARE(model.window()->meetingHint(), u"Zoom is using the mic. If you're in a meeting, start recording."_qs);
        QTRY_COMPARE(notifications.posted.size(), 1);
        QCOMPARE(notifications.posted.first().title, u"Starting a meeting?"_qs);
        QCOMPARE(notifications.posted.first().body, u"Zoom started using the mic. You can record it in Ostrel."_qs);
        QVERIFY(notifications.posted.first().hints.value(u"x-ostrel-id"_qs).toString().startsWith(u"meeting-"_qs));

        // Zoom keeps running, so the hint now names both programs while the new notification
        // speaks of Discord alone.
        rig.procs->append({u"Discord"_qs, {}, 11, true});
        QCoro::waitFor(model.watchTiro());
        QCOMPARE(model.window()->meetingHint(),
                 u"Discord, Zoom are using the mic. If you're in a meeting, start recording."_qs);
        QTRY_COMPARE(notifications.posted.size(), 2);
        QCOMPARE(notifications.posted.last().body, u"Discord started using the mic. You can record it in Ostrel."_qs);

        QCoro::waitFor(model.watchTiro()); // nothing new: no notification
        model.settings()->setDetectMeetings(false);
        // The hint is cleared by the first poll after the setting is switched off.
        QCoro::waitFor(model.watchTiro());
        QVERIFY(model.window()->meetingHint().isEmpty());
        // Switched on again, every app is new once more. Calls arrive in order, so
        // the next one being this one shows that none came in between.
        model.settings()->setDetectMeetings(true);
        // With Zoom gone, Discord is the one program left to announce, so the count goes from 2 to
        // exactly 3. If Discord were still remembered from before the switch, no third
        // notification would come.
        rig.procs->removeFirst();
        QCoro::waitFor(model.watchTiro());
        QTRY_COMPARE(notifications.posted.size(), 3);
        QCOMPARE(notifications.posted.last().body, u"Discord started using the mic. You can record it in Ostrel."_qs);
        // Every notice reached the service, so the fallback beep was not used.
        QCOMPARE(*rig.beeps, 0);
    }

    // Allowed means the notification service answers; without it an alert beeps.
    void alertBeepsWithoutService()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("no dbus-daemon");
        int beeps = 0;
        // No notification service is registered on this bus yet, so the alert below has to fall
        // back to the beep. The lambda counts into a local, which must outlive the notifier.
        DesktopNotifier notifier(bus.connect(u"client"_qs), [&] { ++beeps; });
        notifier.post(u"input-1"_qs, u"Mic silent"_qs, u"body"_qs, true, true);
        QTRY_COMPARE(beeps, 1);
        // Posted with both flags off, this one must not beep although the service is still absent;
        // the exact counts below would show it.
        notifier.post(u"meeting-1"_qs, u"Starting a meeting?"_qs, u"body"_qs, false, false);
        // No connection of this name was ever opened, so this notifier has no bus at all. Its beep
        // is compared without waiting, unlike the first one: 1 from "input-1" plus 1 from here
        // makes 2.
        DesktopNotifier noBus(QDBusConnection(u"ostrel-no-bus"_qs), [&] { ++beeps; });
        noBus.post(u"input-2"_qs, u"t"_qs, u"b"_qs, true, true);
        QCOMPARE(beeps, 2);

        QDBusConnection service = bus.connect(u"service"_qs);
        FakeNotifications notifications;
        QVERIFY(service.registerObject(u"/org/freedesktop/Notifications"_qs, &notifications,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(u"org.freedesktop.Notifications"_qs));
        // The same notifier that beeped earlier now reaches the service, so a service that appears
        // late is still used, and the beep count stays at 2.
        notifier.post(u"input-3"_qs, u"Mic silent"_qs, u"Recording continues"_qs, true, true);
        QTRY_COMPARE(notifications.posted.size(), 1);
        QCOMPARE(notifications.posted.first().title, u"Mic silent"_qs);
        QCOMPARE(beeps, 2);
    }

    // Input reports: a newly silent microphone alerts once per reason (a beep when
    // notifications are not available), any closed gap clears the warning, and a
    // sleep becomes a notice.
    void inputGaps()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::both, false, false, false));
        const QString id = model.session()->clientId();
        // Builds an event with fixed times, a gap of 61 seconds, so that the calls below differ
        // just in kind, source and reason.
        const auto event = [](InputWatch::Event::Kind kind, const QString &source, const QString &reason) {
            InputGap gap;
            gap.source = source;
            gap.reason = reason;
            gap.startMs = 1000;
            gap.wallMs = 61'000;
            return InputWatch::Event{kind, gap};
        };
        using Kind = InputWatch::Event::Kind;
        model.inputChanged(id, event(Kind::lost, u"mic"_qs, u"silent"_qs));
        QVERIFY(model.session()->inputLost());
        QVERIFY(!model.session()->lostTitle().isEmpty());
        QCOMPARE(*rig.beeps, 1); // no notification service on this bus: the beep
        // Same source and reason as before: the warning stays and no second beep follows. A
        // different reason, as in the next call, counts as a new alert.
        model.inputChanged(id, event(Kind::lost, u"mic"_qs, u"silent"_qs));
        QCOMPARE(*rig.beeps, 1);
        model.inputChanged(id, event(Kind::lost, u"mic"_qs, u"lid"_qs));
        QCOMPARE(*rig.beeps, 2);
        // The closed gap is for computer audio although the mic was reported lost. With one source
        // lost this is enough to clear the warning; bothSourcesLost() covers two.
        model.inputChanged(id, event(Kind::closed, u"system"_qs, u"silent"_qs));
        QVERIFY(!model.session()->inputLost());
        model.inputChanged(id, event(Kind::lost, u"system"_qs, u"silent"_qs));
        QVERIFY(model.session()->inputLost());
        QCOMPARE(*rig.beeps, 2); // computer audio only shows in the panel
        // The same event with the right id would clear the warning, as it did above. With a
        // foreign id it must be ignored.
        model.inputChanged(u"another-recording"_qs, event(Kind::closed, u"system"_qs, u"silent"_qs));
        QVERIFY(model.session()->inputLost());
        model.inputChanged(id, event(Kind::slept, u"mic"_qs, u"sleep"_qs));
        QVERIFY(model.window()->notice().startsWith(u"Recording paused for "_qs));
        QVERIFY(model.window()->notice().contains(u"while the computer was asleep"_qs));
        // Stopping finishes in the event loop, so the test waits for the session to end before the
        // rig goes away.
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
    }

    // Both sources lost at once (the sound server gone): the panel says nothing
    // comes in at all and one more alert goes out; each source's return is shown.
    void bothSourcesLost()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::both, false, false, false));
        const QString id = model.session()->clientId();
        using Kind = InputWatch::Event::Kind;
        // The reason is the same in every event, so a further beep can come only from a change in
        // which sources are lost.
        const auto event = [](Kind kind, const QString &source) {
            return InputWatch::Event{kind, InputGap{source, u"stalled"_qs, 1000, std::nullopt, 30'000, false}};
        };
        model.inputChanged(id, event(Kind::lost, u"mic"_qs));
        QCOMPARE(*rig.beeps, 1);
        // Lost computer audio makes no beep on its own, as inputGaps() shows. It does here because
        // the mic is already gone: 1 beep becomes 2, and the repeated report below leaves it at 2.
        model.inputChanged(id, event(Kind::lost, u"system"_qs));
        QCOMPARE(model.session()->lostTitle(), u"No sound from the mic or computer audio"_qs);
        QVERIFY(model.session()->lostWhy().startsWith(u"The sound system isn't sending any audio."_qs));
        QCOMPARE(*rig.beeps, 2);
        model.inputChanged(id, event(Kind::lost, u"system"_qs));
        QCOMPARE(*rig.beeps, 2);

        // With the mic back, the warning does not vanish but narrows to the source that is still
        // lost. It ends when that one closes too.
        model.inputChanged(id, event(Kind::closed, u"mic"_qs));
        QCOMPARE(model.session()->lostSource(), u"system"_qs);
        QCOMPARE(model.session()->lostTitle(), u"No computer audio coming in"_qs);
        model.inputChanged(id, event(Kind::closed, u"system"_qs));
        QVERIFY(!model.session()->inputLost());
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
    }

    // The idle and sleep hold is logind's descriptor, kept from start to stop.
    void recordingHoldsSleepInhibitor()
    {
        PrivateBus bus;
        if (!bus.isRunning())
            QSKIP("no dbus-daemon");
        QDBusConnection service = bus.connect(u"logind"_qs);
        FakeInhibit logind;
        QVERIFY(service.registerObject(u"/org/freedesktop/login1"_qs, &logind, QDBusConnection::ExportAllSlots));
        QVERIFY(service.registerService(u"org.freedesktop.login1"_qs));

        ModelRig rig;
        CompositionRoot::Options options = rig.options();
        options.systemBus = bus.connect(u"system-client"_qs);
        AppModel model(CompositionRoot::build(options));
        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        QTRY_COMPARE(logind.calls.size(), 1);
        // The whole request is compared as one string. The reason is Korean here even though the
        // tests run in English.
        QCOMPARE(logind.calls.first(), u"sleep:idle|Ostrel|녹음 중|block"_qs);
        QTRY_VERIFY(logind.held(0));
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        // Checked without waiting: by the time the session is inactive, every copy of the
        // descriptor must already be closed.
        QVERIFY(!logind.held(0));
    }

    // The space bar resumes a paused recording but never pauses one, and a space
    // typed into a text field (with or without Shift) never reaches the recording.
    void spaceBar()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        model.installKeys();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *field = new QLineEdit(&window);
        // A plain widget rather than a push button, so it takes the focus without reacting to
        // space itself.
        auto *button = new QWidget(&window);
        button->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        // Widgets report hasFocus() only inside the active window, so the focus checks below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The native window exists only after show(). Keys sent to it take the normal route
        // through the application to the focused widget, so the model's key handling sees them as
        // it would real ones.
        QWindow *handle = window.windowHandle();

        QCoro::waitFor(model.startRecording(u"lecture"_qs, CaptureSource::mic, false, false, false));
        // The test starts from a paused recording, so a space that leaks out of the text field
        // would show up as a resume.
        model.togglePause();

        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QTest::keyClick(handle, Qt::Key_Space);
        QTest::keyClick(handle, Qt::Key_Space, Qt::ShiftModifier);
        QVERIFY(model.session()->paused());
        // Both presses, plain and with Shift, must arrive as text: two characters.
        QCOMPARE(field->text(), u"  "_qs);

        button->setFocus();
        QTRY_VERIFY(button->hasFocus());
        // Outside a text field, Shift+Space is still not the shortcut; the plain space after it is
        // what resumes.
        QTest::keyClick(handle, Qt::Key_Space, Qt::ShiftModifier);
        QVERIFY(model.session()->paused());
        QTest::keyClick(handle, Qt::Key_Space);
        QVERIFY(!model.session()->paused());
        QTest::keyClick(handle, Qt::Key_Space); // never pauses
        QVERIFY(!model.session()->paused());

        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
        QTest::keyClick(handle, Qt::Key_Space); // nothing records: space starts a recording
        QTRY_VERIFY(model.session()->active());
        QCOMPARE(model.settings()->lastKind(), u"lecture"_qs);
        model.stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
    }

    // Follow mode starts with Tiro and stops once Tiro has been quiet for over 30 s.
    void followTiro()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        model.settings()->setFollowTiro(true);
        // me() is filled asynchronously, so the program is added to the list only once it has
        // arrived.
        QTRY_VERIFY(model.me().has_value());
        rig.procs->append({u"tiro"_qs, u"/opt/Tiro.app/tiro"_qs, 7, true});
        QCoro::waitFor(model.watchTiro());
        QTRY_VERIFY(model.session()->active());
        QVERIFY(model.session()->startedWithTiro());

        (*rig.procs)[0].running = false; // quiet
        // The quiet time is counted from this poll, the first to see the program not capturing.
        QCoro::waitFor(model.watchTiro());
        QCOMPARE(model.window()->tiro(), u"idle"_qs);
        *rig.now += 20'000;
        QCoro::waitFor(model.watchTiro());
        QVERIFY(!model.session()->stopping());
        (*rig.procs)[0].running = true; // captures again: the quiet time starts over
        // The poll has to run while the program is capturing, or the model would never notice the
        // interruption and the quiet time would not restart.
        QCoro::waitFor(model.watchTiro());
        (*rig.procs)[0].running = false;
        QCoro::waitFor(model.watchTiro());
        *rig.now += 30'000;
        // Exactly 30,000 ms after the last restart, which is not yet over the limit. Without the
        // restart it would be 50,000 ms and the recording would already be stopping.
        QCoro::waitFor(model.watchTiro());
        QVERIFY(!model.session()->stopping());
        *rig.now += 1;
        // At 30,001 ms the limit is passed and the model stops by itself; the test never calls
        // stopRecording().
        QCoro::waitFor(model.watchTiro());
        QVERIFY(model.session()->stopping());
        QTRY_VERIFY_WITH_TIMEOUT(!model.session()->active(), 10000);
    }
};

// Registers the class with the test runner. The moc file is included below because the Q_OBJECT
// classes are defined in this source file, not in a header.
OSTREL_TEST(DesktopTest)
#include "DesktopTest.moc"
