#include "support/app/ModelRig.h"
#include "support/app/QmlScene.h"
#include "support/app/ItemFind.h"

#include "model/names/NameChecks.h"
#include "model/LangStore.h"
#include "model/SheetKind.h"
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
        // Clicks the named item once it can take the click: a loaded machine may
        // still be building or laying out the sheet.
        bool click(const QString &name) const
        {
            if (!QTest::qWaitFor([&] { return clickable(name); }, 10000)) {
                QQuickItem *it = item(name);
                qWarning() << "not clickable" << name << it << (it && it->isVisible()) << (it && it->isEnabled());
                return false;
            }
            QTest::mouseClick(qml->window(), Qt::LeftButton, {}, QmlScene::centre(item(name)));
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
        // The text of an item of the open note's document as the model holds it.
        QString itemText(const QString &id) const
        {
            const std::optional<NoteDocument> &document = models.model->detail()->document();
            for (const DocSection &section : document ? document->sections.value_or(QList<DocSection>())
                                                      : QList<DocSection>())
                for (const DocItem &item : section.items.value_or(QList<DocItem>()))
                    if (item.id == id)
                        return item.text;
            return {};
        }
        int sheet() const { return models.model->sheet()->kind(); }
        // The colour drawn inside a check box's box, clear of its border and tick.
        QColor boxFill(const QString &name) const
        {
            const QQuickItem *box = item(name)->property("indicator").value<QQuickItem *>();
            const QPointF at = box->mapToScene(QPointF(4, 3)) * qml->window()->effectiveDevicePixelRatio();
            return qml->window()->grabWindow().pixelColor(at.toPoint());
        }
        ~Rig() { AppModel::setQmlInstance(nullptr); }
    };

private Q_SLOTS:
    void init()
    {
        Look::instance()->forceDark(false);
        LangStore::instance()->apply(u"en"_qs);
    }
    // The next classes in this executable start from the default look and language.
    void cleanupTestCase()
    {
        Look::instance()->forceDark(std::nullopt);
        LangStore::instance()->apply(u"ko"_qs);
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
        QVERIFY(rig.click(u"namesCheckAgain"_qs));
        QTRY_COMPARE(rig.http().count("POST", u"/v1/recordings/r1/names"_qs), checks + 1);
        QTRY_VERIFY(!rig.model().names()->checking());
        QCOMPARE(rig.model().names()->pendingCount(), 0); // the server offers Friday again
        QCOMPARE(rig.library.note(u"r1"_qs)->segments[4].text, u"Let's ship it on Friday"_qs);
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }

    // New template, created with its button, found again in a fresh manager,
    // kept when the confirmation is cancelled and deleted when it is confirmed.
    void templateCycle()
    {
        Rig rig;
        QVERIFY(rig.start());
        const qsizetype builtIn = rig.library.templates().size();
        rig.model().sheet()->open(SheetKind::Templates);
        QVERIFY(rig.click(u"templatesNew"_qs));
        rig.typeInto(u"templateName"_qs, u"  Standup  "_qs);
        QVERIFY(rig.click(u"kind-lecture"_qs));
        QCOMPARE(rig.item(u"templateSave"_qs)->property("text").toString(), u"Create template"_qs);
        QVERIFY(rig.click(u"templateSave"_qs));
        QTRY_COMPARE(rig.library.templates().size(), builtIn + 1);
        const FakeLibrary::Template saved = rig.library.templates().last();
        QCOMPARE(saved.name, u"Standup"_qs);
        QCOMPARE(saved.kind, u"lecture"_qs);
        QCOMPARE(rig.http().count("POST", u"/v1/templates"_qs), 1);
        // The editor now shows the stored template: its row is in the list and
        // the editor offers Save and Delete, the kind no longer to choose.
        QTRY_VERIFY(rig.clickable(u"templateDelete"_qs));
        QVERIFY(rig.item(u"templateRow-"_qs + saved.id));
        QCOMPARE(rig.item(u"templateSave"_qs)->property("text").toString(), u"Save"_qs);
        QVERIFY(!rig.item(u"templateKind"_qs)->isEnabled());

        QTest::keyClick(rig.qml->window(), Qt::Key_Escape);
        QTRY_COMPARE(rig.sheet(), int(SheetKind::None));
        QTRY_VERIFY(!rig.item(u"templatesNew"_qs));
        rig.model().sheet()->open(SheetKind::Templates);
        QVERIFY(rig.click(u"templateRow-"_qs + saved.id));
        QTRY_COMPARE(rig.item(u"templateName"_qs)->property("text").toString(), u"Standup"_qs);

        // Delete asks first; Cancel keeps the template.
        QVERIFY(rig.click(u"templateDelete"_qs));
        QVERIFY(rig.click(u"templateDeleteCancel"_qs));
        QTRY_VERIFY(!rig.clickable(u"templateDeleteConfirm"_qs));
        QCOMPARE(rig.http().count("DELETE", u"/v1/templates/"_qs + saved.id), 0);
        QVERIFY(rig.click(u"templateDelete"_qs));
        QVERIFY(rig.click(u"templateDeleteConfirm"_qs));
        QTRY_COMPARE(rig.library.templates().size(), builtIn);
        QCOMPARE(rig.http().count("DELETE", u"/v1/templates/"_qs + saved.id), 1);
        QTRY_VERIFY(!rig.item(u"templateRow-"_qs + saved.id));
        QTRY_VERIFY(!rig.item(u"templateName"_qs));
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

    // Save on an unchanged item only closes; a changed one sends one edit and
    // closes the sheet.
    void itemSaveSendsChangesOnly()
    {
        Rig rig;
        rig.library.add(FakeLibrary::makeNote(u"r1"_qs, today()));
        QVERIFY(rig.start(u"r1"_qs));
        const QVariantMap item{{u"id"_qs, u"i1"_qs}, {u"text"_qs, u"결과를 함께 봤다"_qs}};
        const QVariantMap payload{{u"key"_qs, u"i1"_qs}, {u"item"_qs, item}, {u"sectionType"_qs, u"summary"_qs}};
        rig.model().sheet()->open(SheetKind::EditItem, payload);
        QVERIFY(rig.click(u"sheetPrimary"_qs));
        QTRY_COMPARE(rig.sheet(), int(SheetKind::None));
        QTRY_VERIFY(!rig.item(u"itemText"_qs));

        rig.model().sheet()->open(SheetKind::EditItem, payload);
        QTRY_VERIFY(rig.item(u"itemText"_qs));
        rig.typeInto(u"itemText"_qs, u"Seen together"_qs);
        QVERIFY(rig.click(u"sheetPrimary"_qs));
        QTRY_COMPARE(rig.sheet(), int(SheetKind::None));
        QTRY_COMPARE(rig.library.note(u"r1"_qs)->items[0].text, u"Seen together"_qs);
        QCOMPARE(rig.http().count("PATCH", u"/v1/recordings/r1/items/i1"_qs), 1);
        // The open note re-reads its document and holds the edit.
        QTRY_COMPARE(rig.itemText(u"i1"_qs), u"Seen together"_qs);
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
    // template, in every look: the check boxes take the look's colours, the
    // kind picker shows its labels whole, and the first section's title is in
    // the UI language.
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
        QVERIFY(rig.click(u"vocab-Friday"_qs)); // one box of each state
        QTRY_VERIFY(rig.item(u"vocab-Friday"_qs)->property("checked").toBool()
                    != rig.item(u"vocab-numbers"_qs)->property("checked").toBool());
        for (const QString &box : {u"namesShowDone"_qs, u"vocab-numbers"_qs, u"vocab-Friday"_qs}) {
            const bool checked = rig.item(box)->property("checked").toBool();
            const QColor want = checked ? Look::instance()->accent() : Look::instance()->bg();
            QTRY_COMPARE_WITH_TIMEOUT(rig.boxFill(box).name(), want.name(), 2000);
        }
        rig.qml->shoot(u"wired-names-"_qs + look);

        rig.model().sheet()->open(SheetKind::Templates);
        QVERIFY(rig.click(u"templatesNew"_qs));
        rig.typeInto(u"templateName"_qs, u"Standup"_qs);
        QTRY_VERIFY(rig.item(u"sectionTitle0"_qs));
        QCOMPARE(rig.item(u"sectionTitle0"_qs)->property("text").toString(),
                 u"요약"_qs);
        for (const QString &kind : {u"kind-meeting"_qs, u"kind-lecture"_qs}) {
            const QQuickItem *label = rig.item(kind)->property("contentItem").value<QQuickItem *>();
            QVERIFY2(!label->property("truncated").toBool(), qPrintable(kind));
        }
        rig.qml->shoot(u"wired-template-"_qs + look);

        // A second section's type picker open, then a built-in template read-only.
        QVERIFY(rig.click(u"templateAddSection"_qs));
        QVERIFY(rig.click(u"sectionType1"_qs));
        QObject *types = rig.item(u"sectionType1"_qs)->property("popup").value<QObject *>();
        QTRY_VERIFY(types->property("opened").toBool());
        rig.qml->shoot(u"wired-template-types-"_qs + look);
        types->setProperty("visible", false);
        QVERIFY(rig.click(u"templateRow-tpl_meeting"_qs));
        QTRY_VERIFY(rig.clickable(u"templateCopy"_qs));
        rig.qml->shoot(u"wired-template-builtin-"_qs + look);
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

    // Among many templates the open one's row is scrolled into the list's
    // view and drawn picked; a built-in template's fields look read-only.
    void templateListShowsTheOpenOne()
    {
        Rig rig;
        for (int i = 0; i < 18; ++i)
            rig.library.addTemplate({u"own%1"_qs.arg(i), u"meeting"_qs, u"Own template %1"_qs.arg(i), u"personal"_qs,
                                     {{u"summary"_qs, u"Summary"_qs}}});
        QVERIFY(rig.start());
        rig.model().sheet()->open(SheetKind::Templates);
        QVERIFY(rig.click(u"templatesNew"_qs));
        rig.typeInto(u"templateName"_qs, u"Standup"_qs);
        QVERIFY(rig.click(u"templateSave"_qs));
        QTRY_VERIFY(rig.clickable(u"templateDelete"_qs));
        const QString savedId = rig.library.templates().last().id;
        QQuickItem *list = rig.item(u"templateList"_qs);
        const auto inView = [&](const QString &id) {
            QQuickItem *row = rig.item(u"templateRow-"_qs + id);
            if (!row || !row->property("selected").toBool())
                return false;
            const QRectF r = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
            return r.top() >= 0 && r.bottom() <= list->height();
        };
        QTRY_VERIFY(inView(savedId));

        const Look *look = Look::instance();
        const auto nameFill = [&] {
            return rig.item(u"templateName"_qs)->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        };
        QCOMPARE(nameFill(), look->bg());
        QString builtinId;
        for (const FakeLibrary::Template &t : rig.library.templates()) {
            if (t.scope == u"builtin")
                builtinId = t.id;
        }
        QVERIFY(!builtinId.isEmpty());
        // Its row is scrolled out of the list's view by now.
        QVERIFY(QMetaObject::invokeMethod(rig.item(u"templateRow-"_qs + builtinId), "clicked"));
        QTRY_VERIFY(rig.clickable(u"templateCopy"_qs));
        QTRY_COMPARE(nameFill(), look->readOnlyFill());
        QCOMPARE(rig.item(u"templateName"_qs)->property("color").value<QColor>(), look->readOnlyText());
        QTRY_VERIFY(inView(builtinId));
        QVERIFY_NO_QML_WARNINGS(rig.warnings);
    }
};

OSTREL_TEST(SheetWiringTest)
#include "SheetWiringTest.moc"
