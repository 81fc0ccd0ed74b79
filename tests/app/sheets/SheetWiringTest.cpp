#include "app/model/ModelRig.h"
#include "support/app/QmlScene.h"
#include "FindItem.h"

#include "model/names/NameChecks.h"
#include "shell/lang/LangStore.h"
#include "shell/sheets/SheetKind.h"
#include "shell/theme/Look.h"
#include "support/FakeLibrary.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"

#include <QQuickItem>
#include <QSemaphore>
#include <QTest>

namespace {

// The model's sheet router and the names badge in one window, as the main
// window holds them, over the real model.
const QByteArray scene = R"(
import QtQuick
import Ostrel

Window {
    width: 1000
    height: 820
    visible: true
    color: Look.bg

    NamesBadge {
        objectName: "badge"
        x: 20
        y: 20
    }
    SheetRouter {
        objectName: "router"
    }
}
)";

QDateTime today()
{
    return QDateTime::currentDateTimeUtc().addSecs(-3600);
}

} // namespace

// The general sheets on the real model against the fake server: each opened as
// its trigger opens it, driven with mouse and keys, its effect read back from
// the server.
class SheetWiringTest : public QObject
{
    Q_OBJECT

    struct Rig
    {
        ModelRig models;
        FakeLibrary library{models.server.http()};
        FakeNoteTools tools{models.server.http()};
        std::unique_ptr<QmlScene> qml;
        QmlWarnings warnings;

        AppModel &model() { return *models.model; }
        FakeServer &http() { return models.server.http(); }
        // Starts the model and the window; `open` becomes the open note.
        bool start(const QString &open = {}, bool waitForProfile = true)
        {
            AppModel &m = waitForProfile ? models.ready() : models.start();
            AppModel::setQmlInstance(&m);
            if (!open.isEmpty()) {
                m.window()->setSelection(open);
                if (!QTest::qWaitFor([&m] { return m.detail()->recording().has_value(); }, 10000))
                    return false;
            }
            qml = std::make_unique<QmlScene>(scene);
            return qml->window() && QTest::qWaitForWindowExposed(qml->window());
        }
        QQuickItem *item(const QString &name) const
        {
            if (QQuickItem *it = findItem(qml->window(), name))
                return it;
            // A popup's content, once it has been shown, is not a child of the window's items.
            return qml->window()->findChild<QQuickItem *>(name);
        }
        bool clickable(const QString &name) const
        {
            const QQuickItem *it = item(name);
            return it && it->isVisible() && it->isEnabled();
        }
        bool click(const QString &name) const
        {
            QQuickItem *it = item(name);
            if (!it || !it->isVisible() || !it->isEnabled()) {
                qWarning() << "not clickable" << name << it << (it && it->isVisible()) << (it && it->isEnabled());
                return false;
            }
            QTest::mouseClick(qml->window(), Qt::LeftButton, {}, QmlScene::centre(it));
            return true;
        }
        // Replaces the text of a field by typing (the field gets the focus first).
        void typeInto(const QString &name, const QString &text) const
        {
            QQuickItem *field = item(name);
            QVERIFY2(field, qPrintable(name));
            field->forceActiveFocus();
            QTest::keyClick(qml->window(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(qml->window(), Qt::Key_Delete);
            QmlScene::type(qml->window(), text);
        }
        QObject *page() const
        {
            QObject *router = qml->window()->findChild<QObject *>(u"router"_qs);
            return router ? router->property("page").value<QObject *>() : nullptr;
        }
        // The open page's Save, as its button and Return ask for it.
        bool save() const { return page() && QMetaObject::invokeMethod(page(), "primaryRequested"); }
        int sheet() const { return models.model->sheet()->kind(); }
        ~Rig() { AppModel::setQmlInstance(nullptr); }
    };

private Q_SLOTS:
    void init()
    {
        Look::instance()->forceDark(false);
        LangStore::instance()->apply(u"en"_qs);
    }

    // Run from the badge, one name changed with its spelling added to the
    // vocabulary, another kept: the server's transcript and vocabulary change,
    // the notice sums it up, and the kept one stays kept after a fresh check.
    void namesCheckEndToEnd()
    {
        Rig rig;
        rig.library.add(FakeLibrary::makeNote(u"r1"_qs, today()));
        rig.tools.setNames(u"r1"_qs, FakeNoteTools::namesOf({{u"numbers"_qs, u"figures"_qs},
                                                             {u"Friday"_qs, u"Monday"_qs}}));
        rig.tools.setVocabulary({u"Kim"_qs});
        QVERIFY(rig.start(u"r1"_qs));
        // The note's own check runs once its document is in.
        QTRY_COMPARE(rig.model().names()->pendingCount(), 2);

        QVERIFY(rig.click(u"namesBadge"_qs));
        QCOMPARE(rig.sheet(), int(SheetKind::Names));
        QTRY_VERIFY(rig.item(u"nameRow-numbers"_qs));

        QVERIFY(rig.click(u"keep-Friday"_qs));
        QTRY_COMPARE(rig.model().names()->pendingCount(), 1);
        QQuickItem *vocab = rig.item(u"vocab-numbers"_qs);
        QVERIFY(vocab);
        if (!vocab->property("checked").toBool())
            QVERIFY(rig.click(u"vocab-numbers"_qs));
        QVERIFY(rig.click(u"change-numbers"_qs));
        QTRY_COMPARE(rig.library.note(u"r1"_qs)->segments[2].text, u"The figures look better"_qs);
        QTRY_COMPARE(rig.tools.vocabulary(), QStringList({u"Kim"_qs, u"figures"_qs}));
        QTRY_COMPARE(rig.model().window()->notice(), NameChecks::applyNotice(1, 1, 0, 1, {}));
        QCOMPARE(rig.library.note(u"r1"_qs)->segments[4].text, u"Let's ship it on Friday"_qs);
        QTRY_COMPARE(rig.model().names()->pendingCount(), 0);
        QCOMPARE(rig.http().count("POST", u"/v1/recordings/r1/replace"_qs), 1);
        QTRY_COMPARE(rig.sheet(), int(SheetKind::None)); // applying closes the sheet

        QTRY_VERIFY(!rig.model().names()->checking());
        QVERIFY(rig.click(u"namesBadge"_qs));
        const int checks = rig.http().count("POST", u"/v1/recordings/r1/names"_qs);
        QTRY_COMPARE(rig.sheet(), int(SheetKind::Names));
        rig.model().names()->checkNames(); // the sheet's "Check again"
        QTRY_COMPARE(rig.http().count("POST", u"/v1/recordings/r1/names"_qs), checks + 1);
        QTRY_VERIFY(!rig.model().names()->checking());
        QCOMPARE(rig.model().names()->pendingCount(), 0); // the server offers Friday again
        QCOMPARE(rig.library.note(u"r1"_qs)->segments[4].text, u"Let's ship it on Friday"_qs);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // New template, saved, found again in a fresh manager, deleted after the
    // confirmation.
    void templateCycle()
    {
        Rig rig;
        QVERIFY(rig.start());
        const qsizetype builtIn = rig.library.templates().size();
        rig.model().sheet()->open(SheetKind::Templates);
        QTRY_VERIFY(rig.clickable(u"templatesNew"_qs));
        QVERIFY(rig.click(u"templatesNew"_qs));
        rig.typeInto(u"templateName"_qs, u"  Standup  "_qs);
        QVERIFY(rig.click(u"kind-meeting"_qs));
        QObject *manager = rig.page()->property("manager").value<QObject *>();
        QVERIFY(manager);
        QTRY_VERIFY(manager->property("valid").toBool());
        QMetaObject::invokeMethod(manager, "save"); // the editor's Save
        QTRY_COMPARE(rig.library.templates().size(), builtIn + 1);
        const FakeLibrary::Template saved = rig.library.templates().last();
        QCOMPARE(saved.name, u"Standup"_qs);

        rig.model().sheet()->close();
        QTRY_VERIFY(!rig.item(u"templatesNew"_qs));
        rig.model().sheet()->open(SheetKind::Templates);
        QTRY_VERIFY(rig.clickable(u"templateRow-"_qs + saved.id));
        QVERIFY(rig.click(u"templateRow-"_qs + saved.id));
        QTRY_COMPARE(rig.item(u"templateName"_qs)->property("text").toString(), u"Standup"_qs);

        // The confirmed delete (the confirmation itself is the editor view's test).
        QVERIFY(QMetaObject::invokeMethod(rig.page()->property("manager").value<QObject *>(), "deleteTemplate"));
        QTRY_COMPARE(rig.library.templates().size(), builtIn);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The context typed for one note goes to that note, even when another one
    // was opened while the sheet was up.
    void contextFollowsItsNote()
    {
        Rig rig;
        rig.library.add(FakeLibrary::makeNote(u"r1"_qs, today()));
        rig.library.add(FakeLibrary::makeNote(u"r2"_qs, today()));
        QVERIFY(rig.start(u"r1"_qs));
        rig.model().sheet()->open(SheetKind::Context, {{u"text"_qs, QString()}});
        QTRY_VERIFY(rig.item(u"contextText"_qs));
        rig.typeInto(u"contextText"_qs, u"Alice, Bob"_qs);
        rig.model().window()->setSelection(u"r2"_qs);
        QVERIFY(rig.click(u"sheetPrimary"_qs));
        QTRY_COMPARE(rig.library.note(u"r1"_qs)->context, std::optional(u"Alice, Bob"_qs));
        QCOMPARE(rig.library.note(u"r2"_qs)->context, std::nullopt);
        QCOMPARE(rig.sheet(), int(SheetKind::None));
    }

    // Save on an unchanged item only closes; a changed one sends one edit.
    void itemSaveSendsChangesOnly()
    {
        Rig rig;
        rig.library.add(FakeLibrary::makeNote(u"r1"_qs, today()));
        QVERIFY(rig.start(u"r1"_qs));
        const QVariantMap item{{u"id"_qs, u"i1"_qs}, {u"text"_qs, u"결과를 함께 봤다"_qs}};
        const QVariantMap payload{{u"key"_qs, u"i1"_qs}, {u"item"_qs, item}, {u"sectionType"_qs, u"summary"_qs}};
        rig.model().sheet()->open(SheetKind::EditItem, payload);
        QTRY_VERIFY(rig.item(u"itemText"_qs));
        QVERIFY(rig.save());
        QTRY_COMPARE(rig.sheet(), int(SheetKind::None));

        rig.model().sheet()->open(SheetKind::EditItem, payload);
        QTRY_VERIFY(rig.item(u"itemText"_qs));
        rig.typeInto(u"itemText"_qs, u"Seen together"_qs);
        QVERIFY(rig.save());
        QTRY_COMPARE(rig.library.note(u"r1"_qs)->items[0].text, u"Seen together"_qs);
        QCOMPARE(rig.http().count("PATCH", u"/v1/recordings/r1/items/i1"_qs), 1);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The vocabulary sheet edits the profile's list on the server.
    void vocabularySaves()
    {
        Rig rig;
        rig.tools.setVocabulary({u"Kim"_qs, u"Lee"_qs});
        QVERIFY(rig.start());
        rig.model().sheet()->open(SheetKind::Vocabulary);
        QTRY_COMPARE(rig.item(u"vocabularyText"_qs)->property("text").toString(), u"Kim\nLee"_qs);
        rig.typeInto(u"vocabularyText"_qs, u"Park"_qs);
        QVERIFY(rig.click(u"sheetPrimary"_qs));
        QTRY_COMPARE(rig.tools.vocabulary(), QStringList{u"Park"_qs});
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // The names sheet with the server's check and the editor of a new
    // template, in every look.
    void shots_data() { LookRows::addLookRows(); }
    void shots()
    {
        Rig rig;
        rig.library.add(FakeLibrary::makeNote(u"r1"_qs, today()));
        rig.tools.setNames(u"r1"_qs, FakeNoteTools::namesOf({{u"numbers"_qs, u"figures"_qs},
                                                             {u"Friday"_qs, u"Monday"_qs}}));
        QVERIFY(rig.start(u"r1"_qs));
        const QString look = LookRows::applyLookRow();
        QTRY_COMPARE(rig.model().names()->pendingCount(), 2);
        QVERIFY(rig.click(u"namesBadge"_qs));
        QTRY_VERIFY(rig.item(u"nameRow-Friday"_qs));
        rig.qml->shoot(u"wired-names-"_qs + look);

        rig.model().sheet()->open(SheetKind::Templates);
        QTRY_VERIFY(rig.clickable(u"templatesNew"_qs));
        QVERIFY(rig.click(u"templatesNew"_qs));
        rig.typeInto(u"templateName"_qs, u"Standup"_qs);
        QTRY_VERIFY(rig.item(u"sectionTitle0"_qs));
        rig.qml->shoot(u"wired-template-"_qs + look);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // Opened before the profile is in, the sheet cannot save an empty list over
    // the stored one; once it arrives, its list is what is edited.
    void vocabularyBeforeTheProfile()
    {
        Rig rig;
        rig.tools.setVocabulary({u"Kim"_qs, u"Lee"_qs});
        QSemaphore gate;
        rig.tools.setGate([&gate](const FakeServer::Request &r) {
            if (r.method == "GET" && r.path == u"/v1/me"_qs)
                gate.acquire();
        });
        QVERIFY(rig.start({}, false));
        rig.model().sheet()->open(SheetKind::Vocabulary);
        QTRY_VERIFY(rig.item(u"sheetPrimary"_qs));
        QVERIFY(!rig.item(u"sheetPrimary"_qs)->isEnabled());
        gate.release(100);
        QTRY_VERIFY(rig.item(u"sheetPrimary"_qs)->isEnabled());
        QCOMPARE(rig.item(u"vocabularyText"_qs)->property("text").toString(), u"Kim\nLee"_qs);
        QVERIFY(rig.click(u"sheetPrimary"_qs));
        QTRY_COMPARE(rig.sheet(), int(SheetKind::None));
        QTRY_VERIFY(!rig.model().profile()->saving());
        QCOMPARE(rig.tools.vocabulary(), QStringList({u"Kim"_qs, u"Lee"_qs}));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // "Play from here" in the segment sheet shows that line and plays from it.
    void segmentPlaysFromHere()
    {
        Rig rig;
        rig.library.add(FakeLibrary::makeNote(u"r1"_qs, today()));
        QVERIFY(rig.start(u"r1"_qs));
        rig.model().sheet()->open(SheetKind::EditSegment, {{u"key"_qs, 2}, {u"idx"_qs, 2}, {u"startMs"_qs, 8000},
                                                           {u"text"_qs, u"The numbers look better"_qs}});
        QTRY_VERIFY(rig.item(u"segmentPlay"_qs));
        QCOMPARE(rig.http().count("GET", u"/v1/recordings/r1/audio"_qs), 0);
        QVERIFY(rig.click(u"segmentPlay"_qs));
        QCOMPARE(rig.model().detail()->focus(), std::optional(DetailState::Range{2, 2}));
        QTRY_VERIFY(rig.http().count("GET", u"/v1/recordings/r1/audio"_qs) > 0);
        QCOMPARE(rig.sheet(), int(SheetKind::EditSegment)); // it stays open
    }
};

OSTREL_TEST(SheetWiringTest)
#include "SheetWiringTest.moc"
