/*
 * Checks the process-wide LangStore: the language apply settles on, when langChanged fires, what
 * choose writes to QSettings, and how QML content follows a switch. The store is shared by the
 * cases, so init starts each one in Korean with RADEZ_ARA_LANG unset. The signal counts rest on
 * that start: 0 or 1 means something only when the language shown before is known.
 */
#include "support/app/QmlScene.h"
#include "model/LangStore.h"
#include "support/TestRegistry.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

// The observable UI language: a change publishes once and the texts switch;
// a window's content is built again in the new language.
class LangStoreTest : public QObject
{
    Q_OBJECT

    QByteArray m_envLang;

private Q_SLOTS:

    void init()
    {
        m_envLang = qgetenv("RADEZ_ARA_LANG");
        // Must go before apply, because the variable outranks the argument: left at "en", it would
        // turn apply("ko") into English.
        qunsetenv("RADEZ_ARA_LANG");
        LangStore::instance()->apply(QStringLiteral("ko"));
    }

    void cleanup()
    {
        // A null array means the variable was not set at all; an empty but existing value takes
        // the other branch and is put back as empty.
        if (m_envLang.isNull())
            qunsetenv("RADEZ_ARA_LANG");
        else
            qputenv("RADEZ_ARA_LANG", m_envLang);
        LangStore::instance()->apply(QStringLiteral("ko"));
        // Keeps the choice written by chooseKeepsTheSetting from outliving its case.
        QSettings().remove(Lang::settingKey);
    }

    void changePublishesOnce()
    {
        LangStore &store = *LangStore::instance();
        QSignalSpy changed(&store, &LangStore::langChanged);
        // Korean is already current from init, so asking for it again must stay silent.
        store.apply(QStringLiteral("ko"));
        QCOMPARE(changed.size(), 0);

        // Lang is already switched when the signal is seen.
        QString textOnSignal;
        // The lambda runs inside apply, at the moment of the signal. Had the signal come before
        // the switch, it would have picked the Korean text.
        connect(&store, &LangStore::langChanged, this, [&] { textOnSignal = T(u"소리"_qs, u"Sound"_qs); });
        QCOMPARE(toString(store.apply(QStringLiteral("en"))), toString(UILang::en));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(textOnSignal, QStringLiteral("Sound"));
        QVERIFY(store.english());
        QCOMPARE(store.langName(), QStringLiteral("en"));
        QCOMPARE(store.t(u"소리"_qs, u"Sound"_qs), QStringLiteral("Sound"));

        store.apply(QStringLiteral("en"));
        QCOMPARE(changed.size(), 1);
        // The lambda writes to a local string, while the store and this object live on; still
        // connected, it would run on the next apply, after the string is gone.
        disconnect(&store, &LangStore::langChanged, this, nullptr);
    }

    // "system" publishes only when the system's language differs from the shown one.
    void systemResolvingToTheSameIsNoChange()
    {
        LangStore &store = *LangStore::instance();
        // With no stored choice, the system's language list decides, so the case holds on a
        // machine of either language.
        const UILang system = Lang::resolve(std::nullopt, QLocale::system().uiLanguages(), {});
        store.apply(toString(system));
        // Created after the apply above, which may itself signal when the system's language is not
        // Korean.
        QSignalSpy changed(&store, &LangStore::langChanged);
        QCOMPARE(toString(store.apply(QStringLiteral("system"))), toString(system));
        QCOMPARE(changed.size(), 0);
    }

    void environmentWins()
    {
        LangStore &store = *LangStore::instance();
        qputenv("RADEZ_ARA_LANG", "ko");
        QSignalSpy changed(&store, &LangStore::langChanged);
        // The argument says English and the variable Korean: Korean wins, and as it was already
        // shown nothing is published.
        QCOMPARE(toString(store.apply(QStringLiteral("en"))), toString(UILang::ko));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(T(u"소리"_qs, u"Sound"_qs), QStringLiteral("소리"));
    }

    void chooseKeepsTheSetting()
    {
        LangStore &store = *LangStore::instance();
        store.choose(QStringLiteral("en"));
        QCOMPARE(QSettings().value(Lang::settingKey).toString(), QStringLiteral("en"));
        QVERIFY(store.english());
        store.choose(QStringLiteral("system"));
        // The word itself is stored, not the language it resolves to.
        QCOMPARE(QSettings().value(Lang::settingKey).toString(), QStringLiteral("system"));
    }

    // The root is built again: the text switches and typing starts afresh.
    void redrawRebuildsTheRoot()
    {
        QmlWarnings warnings;
        QmlScene qml(R"(
import QtQuick
import QtQuick.Controls.Basic
import Ostrel

LookWindow {
    width: 300
    height: 120
    visible: true
    content: Column {
        Text { objectName: "label"; text: LangStore.t("소리", "Sound"); textFormat: Text.PlainText }
        TextField { objectName: "typing"; width: 200 }
    }
}
)");
        QVERIFY2(qml.window(), qPrintable(qml.errors()));
        QVERIFY(QTest::qWaitForWindowExposed(qml.window()));
        QQuickItem *label = qml.find(QStringLiteral("label"));
        QCOMPARE(label->property("text").toString(), QStringLiteral("소리"));
        // Serves as a marker: no binding sets this text, so finding it empty later proves a new
        // field was made, where a mere re-evaluation of bindings would have kept it.
        qml.find(QStringLiteral("typing"))->setProperty("text", QStringLiteral("half-typed"));

        LangStore::instance()->apply(QStringLiteral("en"));
        // Looked up afresh through the loader's item, since the label pointer taken above belongs
        // to the root that the switch replaces.
        auto *root = qml.find(QStringLiteral("content"))->property("item").value<QQuickItem *>();
        QVERIFY(root);
        QCOMPARE(root->findChild<QQuickItem *>(u"label"_qs)->property("text").toString(), QStringLiteral("Sound"));
        QCOMPARE(root->findChild<QQuickItem *>(u"typing"_qs)->property("text").toString(), QString());
        QVERIFY_NO_QML_WARNINGS(warnings);
    }
};

OSTREL_TEST(LangStoreTest)
#include "LangStoreTest.moc"
