/*
 * Creates a small QML item bound to the model's parts, starts a recording through its script
 * function and follows the change back through the bindings. The item and its engine live in an
 * inner block, so the model can be checked once more after both are gone.
 */
#include "support/app/ModelRig.h"

#include "support/TestRegistry.h"

#include <QQmlEngine>
#include <QTest>

// The views reach the model as the QML singleton AppModel, owned by C++.
class QmlAccessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singletonPublishesTheModel()
    {
        ModelRig rig;
        AppModel &model = rig.ready();
        {
            // The item is declared after the engine and so is destroyed before it, both at the
            // closing brace.
            QQmlEngine engine;
            QString errors;
            std::unique_ptr<QObject> object = rig.qmlItem(engine, R"(
                Item {
                    property bool recording: AppModel.session.active
                    property string kind: AppModel.settings.lastKind
                    property int waiting: AppModel.pending.count
                    property bool consent: AppModel.window.consentAsked
                    property int account: AppModel.account.accountKind
                    property bool live: AppModel.live.translationOn
                    property bool comparing: AppModel.compare.working
                    function start() { AppModel.record("meeting") }
                }
            )", &errors);
            QVERIFY2(object, qPrintable(errors));
            QCOMPARE(object->property("recording").toBool(), false);
            QCOMPARE(object->property("kind").toString(), u"lecture"_qs);
            QCOMPARE(object->property("account").toInt(), int(AccountModel::AccountKind::dev));
            QMetaObject::invokeMethod(object.get(), "start");
            // The recording starts asynchronously, so the binding is polled until it turns true.
            QTRY_VERIFY(object->property("recording").toBool());
            QCOMPARE(object->property("kind").toString(), u"meeting"_qs);
            // Stopped while the item still exists, so its binding can be seen to fall back to
            // false.
            model.stopRecording();
            QTRY_VERIFY_WITH_TIMEOUT(!object->property("recording").toBool(), 10000);
        }
        // The engine went; the model, owned by C++, stays.
        QCOMPARE(model.settings()->lastKind(), u"meeting"_qs);
    }
};

OSTREL_TEST(QmlAccessTest)
#include "QmlAccessTest.moc"
