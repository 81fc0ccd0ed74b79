#include "PanelRig.h"

#include "views/recording/CaptionPanel.h"
#include "model/LangStore.h"
#include "shell/theme/Look.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"
#include "text/Lang.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QWheelEvent>
#include <QTest>

namespace {

// Ninety characters: a paragraph closes before the next line after a pause.
QString words(const QString &word) { return (word + u' ').repeated(90 / (word.size() + 1)).trimmed() + u'.'; }

// A paragraph of two lines in the panel, numbered.
QString paragraph(int i)
{
    return u"%1번째 문단입니다. 오늘 강의에서는 시간 복잡도와 공간 복잡도를 차례로 다루고, 예제를 하나씩 풀어 보면서 각 풀이가 어떤 자료 구조를 쓰는지도 함께 살펴봅니다."_qs
        .arg(i);
}

} // namespace

// The recording panel in a real window over a real model (generated audio,
// the fake notes server and the fake live socket), driven by mouse and keys.
class RecordingPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { LangStore::instance()->apply(u"en"_qs); }
    void cleanupTestCase() { Look::instance()->forceDark(std::nullopt); }

    // Start, clock, level, pause and resume (bar and key), a memo, stop.
    void drivesTheRecording()
    {
        QmlWarnings warnings;
        PanelRig rig;
        QQuickWindow *window = rig.show();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(rig.find(u"panel"_qs));
        QVERIFY(rig.find(u"panelTitle"_qs));
        QVERIFY(!rig.shown(u"panelTitle"_qs)); // nothing records yet

        rig.model->installKeys();
        rig.model->record(u"lecture"_qs, u"mic"_qs);
        QTRY_VERIFY(rig.model->session()->active());
        QTRY_VERIFY(rig.shown(u"panelTitle"_qs));
        QCOMPARE(rig.text(u"panelTitle"_qs), u"New lecture note"_qs);
        QCOMPARE(rig.text(u"statusLabel"_qs), u"Recording · 00:00"_qs);
        rig.ticks(5);
        QCOMPARE(rig.text(u"statusLabel"_qs), u"Recording · 00:02"_qs);
        QVERIFY(rig.find(u"sourceTab"_qs)->property("selected").toBool()); // opens on Source

        // The level of the generated tone moves the microphone bar; there is
        // no computer-audio bar for a microphone recording.
        rig.click(u"soundButton"_qs);
        QTRY_VERIFY(rig.shown(u"soundPopup"_qs));
        QQuickItem *fill = rig.find(u"micLevel"_qs)->findChild<QQuickItem *>(u"levelFill"_qs);
        QTRY_VERIFY(fill->width() > 30);
        QVERIFY(!rig.shown(u"systemLevel"_qs));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!rig.shown(u"soundPopup"_qs));

        // Pause by the bar; the clock stands still; Space resumes.
        rig.click(u"pauseButton"_qs);
        QVERIFY(rig.model->session()->paused());
        QCOMPARE(rig.text(u"statusLabel"_qs), u"Paused · 00:02"_qs);
        QCOMPARE(rig.text(u"liveStatus"_qs), u"Paused — not recording audio right now"_qs);
        rig.ticks(4);
        QCOMPARE(rig.text(u"statusLabel"_qs), u"Paused · 00:02"_qs);

        // Typing in the memo entry, spaces included, leaves the pause alone.
        rig.click(u"memoButton"_qs);
        QTRY_VERIFY(rig.shown(u"memoPopup"_qs));
        QTRY_VERIFY(rig.find(u"memoField"_qs)->hasActiveFocus());
        QmlScene::type(window, u"  call Kim "_qs);
        QVERIFY(rig.model->session()->paused());
        QVERIFY(rig.find(u"saveMemo"_qs)->isEnabled());
        QTest::keyClick(window, Qt::Key_Return);
        QTRY_VERIFY(!rig.shown(u"memoPopup"_qs));
        QVERIFY(rig.model->session()->paused());
        const auto marks = rig.model->services().store->get(rig.model->session()->clientId())->marks;
        QCOMPARE(marks.size(), 1);
        QCOMPARE(marks[0].text, std::optional<QString>(u"call Kim"_qs));
        QCOMPARE(rig.find(u"memoLabel"_qs)->property("title").toString(), u"Memo 1"_qs);
        QCOMPARE(rig.text(u"marksText"_qs), u"1 mark · 00:02 call Kim"_qs);

        QTest::keyClick(window, Qt::Key_Space);
        QVERIFY(!rig.model->session()->paused());
        rig.ticks(2);
        QCOMPARE(rig.text(u"statusLabel"_qs), u"Recording · 00:03"_qs);

        // Stop: the button says so and locks the bar until the model is done.
        rig.click(u"stopButton"_qs);
        QVERIFY(rig.model->session()->stopping() || !rig.model->session()->active());
        if (rig.model->session()->active()) {
            QCOMPARE(rig.text(u"stopText"_qs), u"Stopping…"_qs);
            QVERIFY(!rig.find(u"pauseButton"_qs)->isEnabled());
            QVERIFY(!rig.find(u"memoButton"_qs)->isEnabled());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        QTRY_VERIFY(!rig.shown(u"panelTitle"_qs));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Live paragraphs arrive as rows: an earlier row's delegate is kept when a
    // new one arrives; the translation appears under its paragraph; the
    // captions window shows the last words without taking the focus.
    void liveTextRowByRow()
    {
        QmlWarnings warnings;
        PanelRig rig;
        rig.model->settings()->setTranslateOn(false);
        QQuickWindow *window = rig.show(1000, 560);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->requestActivate();
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);

        rig.model->record(u"meeting"_qs, u"mic"_qs);
        QTRY_VERIFY(rig.model->session()->active());
        QVERIFY(rig.model->session()->liveOn());
        QTRY_COMPARE_WITH_TIMEOUT(rig.live.count(), 1, 10000);
        QTRY_COMPARE(rig.text(u"liveStatus"_qs),
                     u"Live text · preview (the document is made from the full audio afterward)"_qs);

        auto *list = rig.find<QQuickItem>(u"liveList"_qs);
        QVERIFY(list);
        rig.live.transcript(0, u"a"_qs, u"hello there"_qs, 0, 1000, false);
        QTRY_VERIFY(rig.find(u"hearingText"_qs) && rig.shown(u"hearingText"_qs));
        QVERIFY(rig.text(u"hearingText"_qs).contains(u"hello there"_qs));

        rig.say(u"a"_qs, words(u"alpha"_qs), 0, 2000);
        rig.say(u"b"_qs, words(u"bravo"_qs), 6000, 8000);
        QTRY_COMPARE(list->property("count").toInt(), 1);
        const auto row = [list](int i) {
            QQuickItem *item = nullptr;
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, i));
            return item;
        };
        QTRY_VERIFY(row(0));
        QQuickItem *first = row(0);
        QCOMPARE(first->findChild<QObject *>(u"paragraphText"_qs)->property("text").toString(), words(u"alpha"_qs));

        rig.say(u"c"_qs, words(u"charlie"_qs), 12000, 14000);
        QTRY_COMPARE(list->property("count").toInt(), 2);
        QTRY_VERIFY(row(1));
        QCOMPARE(row(0), first);

        // Translation: chosen from the menu, shown under the paragraphs.
        rig.click(u"translateMenu"_qs);
        auto *menu = rig.find<QObject>(u"translateEntries"_qs);
        QTRY_VERIFY(menu->property("visible").toBool());
        QQuickItem *english = PanelRig::findItem<QQuickItem>(menu->property("contentItem").value<QQuickItem *>(),
                                                              u"choice-1"_qs);
        QVERIFY(english);
        QCOMPARE(english->property("modelData").toString(), u"English"_qs);
        QTRY_VERIFY(english->isVisible() && english->width() > 0);
        QTest::mouseClick(window, Qt::LeftButton, {}, QmlScene::centre(english));
        QTRY_COMPARE(rig.model->live()->translationTarget(), u"en"_qs);
        QVERIFY(rig.model->settings()->translateOn());
        // The translation line is made only once there is a translation to show.
        const auto translation = [&] {
            const QObject *line = first->findChild<QObject *>(u"translationText"_qs);
            return line ? line->property("text").toString() : QString();
        };
        QTRY_COMPARE(translation(), u"EN: "_qs + words(u"alpha"_qs));
        QTRY_COMPARE(rig.find<QObject>(u"translateMenu"_qs)->property("text").toString(), u" Translate · English"_qs);

        // Captions: shown from the top bar, never the focus window.
        rig.click(u"captionsButton"_qs);
        QQmlEngine *engine = qmlEngine(rig.find(u"panel"_qs));
        auto *captions = engine->singletonInstance<CaptionPanel *>(qmlTypeId("Ostrel", 1, 0, "Captions"));
        QVERIFY(captions && captions->shown());
        QQuickWindow *floating = captions->window();
        QVERIFY(QTest::qWaitForWindowExposed(floating));
        QTRY_COMPARE(QGuiApplication::focusWindow(), window);
        QVERIFY(!floating->isActive());
        QVERIFY(floating->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QCOMPARE(captions->mainText(), words(u"charlie"_qs));
        QTRY_COMPARE(captions->translationText(), u"EN: "_qs + words(u"bravo"_qs));
        rig.click(u"captionsButton"_qs);
        QVERIFY(!captions->shown());

        rig.model->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // A translation longer than the captions' three lines shows its end: the
    // head is dropped behind "…", the newest words stay.
    void captionsKeepTheEndOfATranslation()
    {
        QmlWarnings warnings;
        PanelRig rig;
        rig.model->settings()->setTranslateOn(true);
        rig.model->settings()->setTranslateLang(u"en"_qs);
        QQuickWindow *window = rig.show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        rig.model->record(u"meeting"_qs, u"mic"_qs);
        QTRY_VERIFY(rig.model->session()->active());
        QTRY_COMPARE_WITH_TIMEOUT(rig.live.count(), 1, 10000);

        const QString longLine = u"The plan for the quarter starts with the design review, then the budget, then hiring "
                                 u"for the two open roles, and once all of that is settled the team ships the first "
                                 u"release to the pilot customers at the end of the month, newest words last"_qs;
        rig.say(u"a"_qs, longLine, 0, 9000);
        rig.say(u"b"_qs, words(u"next"_qs), 20000, 22000);
        auto *captions = qmlEngine(rig.find(u"panel"_qs))
                             ->singletonInstance<CaptionPanel *>(qmlTypeId("Ostrel", 1, 0, "Captions"));
        QTRY_VERIFY_WITH_TIMEOUT(captions->translationText().endsWith(u"newest words last"_qs), 10000);
        captions->show();
        QVERIFY(QTest::qWaitForWindowExposed(captions->window()));
        QQuickItem *line = nullptr;
        QTRY_VERIFY((line = PanelRig::findItem<QQuickItem>(captions->window()->contentItem(),
                                                           u"captionTranslationText"_qs)));
        QTRY_VERIFY(line->property("text").toString().startsWith(u"…"_qs));
        const QString shown = line->property("text").toString();
        QVERIFY2(captions->translationText().endsWith(shown.mid(1)), qPrintable(shown));
        QVERIFY(shown.endsWith(u"newest words last"_qs));
        QVERIFY(line->property("lineCount").toInt() <= 3);
        QVERIFY(!line->property("truncated").toBool());
        // The row keeps to the window: three lines at most, under the main text.
        QVERIFY(line->mapToScene(QPointF(0, line->height())).y() <= captions->window()->height());
        RootRig::shoot(captions->window(), u"captions-long-translation"_qs);
        captions->hide();

        rig.model->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // The list keeps its end in view as text arrives, stops following once the
    // user scrolls up, and follows again after the jump button.
    void followsTheEndUntilScrolledUp()
    {
        QmlWarnings warnings;
        PanelRig rig;
        QQuickWindow *window = rig.show(1000, 620);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        rig.model->record(u"lecture"_qs, u"mic"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.live.count(), 1, 10000);
        auto *list = rig.find<QQuickItem>(u"liveList"_qs);
        int n = 0;
        const auto speak = [&](int lines) {
            for (int end = n + lines; n < end; ++n)
                rig.say(QString::number(n), words(u"line"_qs + QString::number(n)), n * 6000, n * 6000 + 2000);
        };
        speak(12);
        QTRY_COMPARE(list->property("count").toInt(), 11);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        QVERIFY(list->property("contentHeight").toReal() > list->height() * 2);

        // The wheel up: the list stays where the user put it as more arrives.
        const QPoint at = QmlScene::centre(list);
        // The wheel starts a flick that moves on the next animation ticks, and a
        // burst on a busy machine sometimes leaves it where it was: wheel again until
        // the list has left its end, then ask where it comes to rest.
        bool left = false;
        QElapsedTimer clock;
        clock.start();
        for (int tries = 0; tries < 5 && !left; ++tries) {
            for (int i = 0; i < 5; ++i) {
                QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                // Real wheel events carry a rising time: the flick is worked out
                // from the time between them.
                wheel.setTimestamp(ulong(clock.elapsed()) + 1);
                QCoreApplication::sendEvent(window, &wheel);
                QTest::qWait(16);
            }
            left = QTest::qWaitFor([&] { return !list->property("atYEnd").toBool(); }, 1000);
        }
        QVERIFY(left);
        QTRY_VERIFY(!list->property("moving").toBool());
        QVERIFY(!list->property("atYEnd").toBool());
        const qreal readingAt = list->property("contentY").toReal();
        const qreal tall = list->property("contentHeight").toReal();
        speak(2);
        QTRY_COMPARE(list->property("count").toInt(), 13);
        QTRY_VERIFY(list->property("contentHeight").toReal() > tall);
        // A follow runs on the event loop's next turn after the growth.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(list->property("contentY").toReal(), readingAt);

        rig.click(u"jumpButton"_qs);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        speak(1);
        QTRY_COMPARE(list->property("count").toInt(), 14);
        QTRY_VERIFY(list->property("atYEnd").toBool());

        rig.model->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // Once the model holds its newest 200 paragraphs, a new one drops the
    // oldest: the row count and the content height stay the same, and the list
    // must still follow the end.
    void followsTheEndPastTheKeptParagraphs()
    {
        QmlWarnings warnings;
        PanelRig rig;
        QQuickWindow *window = rig.show(1100, 760);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        rig.model->record(u"lecture"_qs, u"mic"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(rig.live.count(), 1, 10000);
        auto *list = rig.find<QQuickItem>(u"liveList"_qs);
        // The footer's place is exact; the list's own atYEnd goes by an
        // estimated height that drifts once rows leave at the top.
        const auto endShown = [list] {
            const auto *footer = list->property("footerItem").value<QQuickItem *>();
            return footer && footer->y() + footer->height() <= list->property("contentY").toReal() + list->height() + 1;
        };
        const auto newest = [&rig] {
            const QList<LiveParagraph> &rows = rig.model->live()->paragraphs()->items();
            return rows.isEmpty() ? QString() : rows.constLast().text;
        };
        int n = 0;
        const auto speak = [&](int lines) {
            for (int end = n + lines; n < end; ++n)
                rig.say(QString::number(n), paragraph(n), n * 6000, n * 6000 + 2000);
        };
        speak(301);
        QTRY_COMPARE_WITH_TIMEOUT(newest(), paragraph(299), 20000);
        QTRY_VERIFY(endShown());
        rig.live.transcript(0, QString::number(n), paragraph(n).left(20), n * 6000, n * 6000 + 500, false);
        QTRY_VERIFY(rig.text(u"hearingText"_qs).contains(paragraph(n).left(20)));
        QTRY_VERIFY(endShown());
        for (int more = 0; more < 3; ++more) {
            const QString closed = paragraph(n - 1);
            speak(1);
            QTRY_COMPARE(newest(), closed);
            QTRY_VERIFY2(endShown(), qPrintable(closed));
        }

        rig.model->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    // States published directly, with no capture behind them: the lost-input
    // banner, the live text left out of the panel, a recording without live
    // text, and the Document tab.
    void publishedStates()
    {
        QmlWarnings warnings;
        PanelRig rig;
        QQuickWindow *window = rig.show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        Session s;
        s.clientId = u"6f1c1d4e-0000-4000-8000-000000000001"_qs;
        s.kind = u"lecture"_qs;
        s.source = CaptureSource::both;
        s.elapsedMs = 12'000;
        s.liveOn = true;
        s.micHeard = true;
        InputGap gap;
        gap.source = u"mic"_qs;
        gap.reason = u"stalled"_qs;
        gap.startMs = 65'000;
        s.lost = gap;
        rig.model->session()->publish(s);

        QTRY_VERIFY(rig.shown(u"lostBanner"_qs));
        QCOMPARE(rig.find(u"soundButton"_qs)->findChild<QObject *>(u"soundLabel"_qs)->property("icon").toString(),
                 u"mic.slash"_qs);
        QCOMPARE(rig.count(u"warning"_qs), 1);
        QVERIFY(rig.shown(u"jumpButton"_qs));
        QVERIFY(rig.find(u"captionsButton"_qs)->isEnabled());
        QVERIFY(rig.find(u"translateMenu"_qs)->isEnabled());

        // Paused: no banner, the symbol stays.
        s.paused = true;
        rig.model->session()->publish(s);
        QVERIFY(!rig.shown(u"lostBanner"_qs));
        QCOMPARE(rig.find(u"soundButton"_qs)->findChild<QObject *>(u"soundLabel"_qs)->property("icon").toString(),
                 u"mic.slash"_qs);

        // Live text kept out of this window: the note instead, no jump button.
        rig.model->settings()->setShowLiveText(false);
        QVERIFY(rig.shown(u"liveHidden"_qs));
        QVERIFY(!rig.shown(u"jumpButton"_qs));
        QVERIFY(rig.find(u"captionsButton"_qs)->isEnabled());

        // Without live text: the (empty) live view and its jump button stay,
        // captions and translation are off.
        s.liveOn = false;
        s.paused = false;
        rig.model->session()->publish(s);
        QVERIFY(!rig.shown(u"liveHidden"_qs));
        QVERIFY(rig.shown(u"jumpButton"_qs));
        QVERIFY(!rig.find(u"captionsButton"_qs)->isEnabled());
        QVERIFY(!rig.find(u"translateMenu"_qs)->isEnabled());
        QCOMPARE(rig.text(u"liveStatus"_qs), u"Recording without live text (saved on this computer)"_qs);

        // The Document tab: its note, and never the jump button.
        rig.click(u"documentTab"_qs);
        QVERIFY(rig.shown(u"documentBody"_qs));
        QVERIFY(!rig.shown(u"sourceBody"_qs));
        QVERIFY(!rig.shown(u"jumpButton"_qs));

        rig.model->session()->publish(std::nullopt);
        QVERIFY(!rig.shown(u"panelTitle"_qs));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }

    void shots_data() { LookRows::addLookRows(); }

    // A recording with live text, a translation, marks, a silent computer
    // audio source and the captions window, for a person to look at.
    void shots()
    {
        QmlWarnings warnings;
        PanelRig rig;
        const QString look = LookRows::applyLookRow(); // after the model, which applies its own setting
        rig.system->signal = FakeAudioSource::Signal::silence;
        rig.model->settings()->setTranslateOn(true);
        rig.model->settings()->setTranslateLang(u"en"_qs);
        QQuickWindow *window = rig.show(1100, 760);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        rig.model->record(u"meeting"_qs);
        QTRY_VERIFY(rig.model->session()->active());
        QTRY_COMPARE_WITH_TIMEOUT(rig.live.count(), 1, 10000);
        rig.say(u"a"_qs, u"오늘 회의는 다음 분기 출시 일정과 예산을 정리하는 자리입니다. 먼저 지난주에 나온 의견부터 짚어 보겠습니다. 각 팀에서 한 분씩 돌아가며 짧게 말씀해 주시면 고맙겠습니다."_qs, 0, 4000);
        rig.say(u"b"_qs, u"디자인 팀은 두 주가 더 필요하다고 했고, 개발 팀은 그 사이에 결제 화면을 먼저 끝내겠다고 했습니다. 전체 일정은 여기에 맞춰 다시 짜면 될 것 같습니다."_qs, 9000, 14000);
        rig.say(u"c"_qs, u"그러면 출시는 삼월 둘째 주로 잡고, 예산은 다음 회의에서 다시 보기로 하죠."_qs, 19000, 23000);
        rig.live.transcript(0, u"d"_qs, u"마지막으로 한 가지만"_qs, 24000, 25000, false);
        rig.ticks(26);
        rig.model->addMark();
        rig.model->addMark(u"출시일 결정"_qs);
        rig.ticks(2);
        QTRY_VERIFY(rig.find<QQuickItem>(u"liveList"_qs)->property("count").toInt() == 2);
        QTRY_VERIFY(!rig.model->live()->latestTranslation().isEmpty());
        QTRY_COMPARE(rig.count(u"warning"_qs), 1);
        QTest::qWait(100); // let the list settle at its end before the picture
        QVERIFY(!rig.scene->shoot(u"recording-panel-"_qs + look).isEmpty());

        rig.click(u"captionsButton"_qs);
        auto *captions = qmlEngine(rig.find(u"panel"_qs))
                             ->singletonInstance<CaptionPanel *>(qmlTypeId("Ostrel", 1, 0, "Captions"));
        QVERIFY(captions->shown());
        QVERIFY(QTest::qWaitForWindowExposed(captions->window()));
        QTRY_VERIFY(!captions->translationText().isEmpty());
        captions->window()->grabWindow().save(QCoreApplication::applicationDirPath() + u"/../shots/captions-"_qs + look
                                              + u".png"_qs);

        rig.click(u"memoButton"_qs);
        QTRY_VERIFY(rig.shown(u"memoPopup"_qs));
        QVERIFY(!rig.scene->shoot(u"recording-memo-"_qs + look).isEmpty());
        QTest::keyClick(window, Qt::Key_Escape);
        rig.click(u"soundButton"_qs);
        QTRY_VERIFY(rig.shown(u"soundPopup"_qs));
        QVERIFY(!rig.scene->shoot(u"recording-sound-"_qs + look).isEmpty());

        rig.model->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(RecordingPanelTest)
#include "RecordingPanelTest.moc"
