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

} // namespace

// The tray menu's entries follow the model, and each action reaches it.
class TrayMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { LangStore::instance()->apply(u"en"_qs); }

    void actionsReachTheModel()
    {
        QmlWarnings warnings;
        PanelRig rig;
        QQmlEngine engine;
        engine.addImportPath(u"qrc:/qt/qml"_qs);
        CaptionPanel captions(&engine, rig.model.get());
        TrayMenu menu;
        menu.setModel(rig.model.get());
        menu.setCaptions(&captions);
        QSignalSpy opens(&menu, &TrayMenu::openWindowRequested);

        rig.model->window()->setMeetingHint(u"Zoom is using the microphone"_qs);
        QCOMPARE(texts(menu).first(), u"Zoom is using the microphone"_qs);

        // No window at all: the shell is asked to open one, and the start goes on.
        menu.trigger(u"meeting"_qs);
        QCOMPARE(opens.size(), 1);
        QTRY_VERIFY(rig.model->session()->active());
        QCOMPARE(rig.model->session()->kind(), u"meeting"_qs);
        QTRY_COMPARE(texts(menu).first(), u"Recording 00:00"_qs);
        rig.ticks(3);
        QCOMPARE(texts(menu).first(), u"Recording 00:01"_qs);

        menu.trigger(u"pause"_qs);
        QVERIFY(rig.model->session()->paused());
        QCOMPARE(texts(menu).mid(0, 2), (QStringList{u"Paused 00:01"_qs, u"Resume recording"_qs}));
        menu.trigger(u"pause"_qs);
        QVERIFY(!rig.model->session()->paused());

        menu.trigger(u"bookmark"_qs);
        const auto record = rig.model->services().store->get(rig.model->session()->clientId());
        QCOMPARE(record->marks.size(), 1);
        QCOMPARE(record->marks[0].kind, u"bookmark"_qs);

        // Captions: never made yet reads "Show"; shown, "Hide"; hidden again, "Show".
        QVERIFY(texts(menu).contains(u"Show Captions"_qs));
        menu.trigger(u"captions"_qs);
        QVERIFY(captions.shown());
        QVERIFY(texts(menu).contains(u"Hide Captions"_qs));
        captions.hide();
        QVERIFY(texts(menu).contains(u"Show Captions"_qs));

        menu.trigger(u"stop"_qs);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model->session()->active(), 10000);
        QCOMPARE(texts(menu).mid(1, 2), (QStringList{u"Record lecture"_qs, u"Record meeting"_qs}));
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(TrayMenuTest)
#include "TrayMenuTest.moc"
