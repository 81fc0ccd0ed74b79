#include <algorithm>
#include "support/app/ItemFind.h"

#include "model/app/AppModel.h"
#include "model/library/LibraryState.h"
#include "views/kit/PanelKit.h"
#include "model/LangStore.h"
#include "views/library/NoteRows.h"
#include "store/LocalStore.h"
#include "support/FakeLibrary.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitMs = 10000;

// The window over a library with notes in three folders.
struct Root
{
    RootRig rig;
    FakeLibrary library{rig.models.server.http()};

    bool load()
    {
        rig.models.settings()->setValue(u"autoCheckNames"_s, false);
        library.seed(12, 3, QDateTime::currentDateTime().addSecs(-600), {u"Physics"_s, u"Budget"_s, u"Work"_s});
        rig.models.server.http().reply("GET", u"/v1/todos"_s,
                                       FakeServer::Reply::json(QJsonObject{{u"todos"_s, QJsonArray{}}}));
        return rig.load();
    }
    AppModel &model() { return rig.model(); }
    QQuickItem *item(const QString &name) const { return findItem(rig.window(), name); }
    // A shown item, once it is there.
    QQuickItem *waitFor(const QString &name) const
    {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = item(name)) && found->isVisible(); }, waitMs);
        return found;
    }
    void click(const QString &name) const
    {
        QQuickItem *target = waitFor(name);
        QVERIFY2(target, qPrintable(name));
        RootRig::click(target);
    }
    // The recording panel, once it has slid in and stands still.
    QQuickItem *panel() const
    {
        QQuickItem *panel = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                return (panel = item(u"panel"_s)) && panel->isVisible()
                       && qFuzzyCompare(panel->x() + panel->width(), panel->parentItem()->width());
            },
            waitMs);
        return panel;
    }
    // The text of a chip button's label.
    QString chip(const QString &name) const
    {
        // The chip's label is a child of its button, so the row can measure it.
        const QQuickItem *button = item(name);
        const QList<QQuickItem *> children = button ? button->childItems() : QList<QQuickItem *>{};
        const auto label = std::find_if(children.begin(), children.end(),
                                        [](const QQuickItem *c) { return c->property("text").isValid(); });
        return label != children.end() ? (*label)->property("text").toString() : u"<no "_s + name + u'>';
    }
    QString text(const QString &name) const
    {
        const QQuickItem *found = item(name);
        return found ? found->property("text").toString() : u"<no "_s + name + u'>';
    }
    std::optional<LocalRecording> record() const
    {
        return rig.model().services().store->get(rig.model().session()->clientId());
    }
    void stop()
    {
        rig.model().stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.model().session()->active(), waitMs);
    }
};

} // namespace

// The recording in the real root window over the real model and the fake
// notes server: where a new recording is filed, the recording panel's size
// control, and a paused panel that still follows what the user adds.
class RecordingRootTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { LangStore::instance()->apply(u"en"_s); }

    // A recording started from the keyboard goes into the folder being viewed
    // unless a folder was chosen for it, and it leaves the to-dos page.
    void startsWhereTheUserLooks_data()
    {
        QTest::addColumn<QString>("row");     // the sidebar row clicked first
        QTest::addColumn<QString>("draft");   // a folder chosen for the recording
        QTest::addColumn<QString>("folder");  // the record's folder ("" none)
        QTest::newRow("viewed folder") << u"folder-Physics"_s << QString() << u"Physics"_s;
        QTest::newRow("chosen folder wins") << u"folder-Physics"_s << u"Budget"_s << u"Budget"_s;
        QTest::newRow("all notes") << u"allNotesRow"_s << QString() << QString();
        QTest::newRow("to-dos page") << u"todosRow"_s << QString() << QString();
    }
    void startsWhereTheUserLooks()
    {
        QFETCH(QString, row);
        QFETCH(QString, draft);
        QFETCH(QString, folder);

        Root root;
        QVERIFY(root.load());
        root.click(row);
        QTRY_COMPARE(root.model().library()->showTodos(), row == u"todosRow"_s);
        root.model().window()->setDraftFolder(draft);

        QTest::keyClick(root.rig.window(), Qt::Key_N, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(root.model().session()->active(), waitMs);
        QCOMPARE(root.record()->folder.value_or(QString()), folder);
        QVERIFY(!root.model().library()->showTodos());
        QVERIFY(root.panel());
        QCOMPARE(root.chip(u"folderChip"_s), folder.isEmpty() ? u"Add to folder"_s : folder);
        root.stop();
        QVERIFY_NO_QML_WARNINGS(root.rig.warnings);
    }

    // The size button of the recording panel widens it to the whole column and
    // back, and shows which way it goes next.
    void sizeButtonExpandsThePanel()
    {
        Root root;
        QVERIFY(root.load());
        root.model().record(u"lecture"_s, u"mic"_s);
        QTRY_VERIFY_WITH_TIMEOUT(root.model().session()->active(), waitMs);
        QQuickItem *panel = root.panel();
        QVERIFY(panel);
        const qreal column = panel->parentItem()->width();
        QCOMPARE(panel->width(), NoteRows::panelWidth(column, false));
        QQuickItem *size = root.waitFor(u"sizeButton"_s);
        QVERIFY(size);
        QCOMPARE(size->property("symbol").toString(), PanelKit::sizeSymbol(false));

        RootRig::click(size);
        QVERIFY(root.model().window()->panelExpanded());
        QTRY_COMPARE(panel->width(), column);
        QCOMPARE(size->property("symbol").toString(), PanelKit::sizeSymbol(true));
        QCOMPARE(size->property("help").toString(), u"Restore size"_s);
        RootRig::shoot(root.rig.window(), u"recording-root-expanded"_s);

        RootRig::click(size);
        QVERIFY(!root.model().window()->panelExpanded());
        QTRY_COMPARE(panel->width(), NoteRows::panelWidth(column, false));
        QCOMPARE(size->property("help").toString(), u"Expand"_s);
        root.stop();
        QVERIFY_NO_QML_WARNINGS(root.rig.warnings);
    }

    // While paused nothing else is republished; a bookmark from the keyboard, a
    // new folder from its sheet, a context and the document language still show
    // at once.
    void pausedPanelFollowsChanges()
    {
        Root root;
        QVERIFY(root.load());
        root.model().record(u"meeting"_s, u"mic"_s);
        QTRY_VERIFY_WITH_TIMEOUT(root.model().session()->active(), waitMs);
        QVERIFY(root.panel());
        root.click(u"pauseButton"_s);
        QVERIFY(root.model().session()->paused());
        QTRY_COMPARE(root.text(u"statusLabel"_s).left(6), u"Paused"_s);

        QTest::keyClick(root.rig.window(), Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(root.record()->marks.size(), 1);
        QTRY_COMPARE(root.item(u"memoLabel"_s)->property("title").toString(), u"Memo 1"_s);
        QVERIFY(root.text(u"marksText"_s).startsWith(u"1 mark · "_s));

        root.click(u"folderChip"_s);
        root.click(u"choice-extra"_s);
        QQuickItem *name = root.waitFor(u"folderName"_s);
        QVERIFY(name);
        QTRY_VERIFY(name->hasActiveFocus());
        QmlScene::type(root.rig.window(), u"Lab notes"_s);
        root.click(u"sheetPrimary"_s);
        QTRY_COMPARE(root.record()->folder, std::optional(u"Lab notes"_s));
        QTRY_COMPARE(root.chip(u"folderChip"_s), u"Lab notes"_s);

        root.model().setSessionContext(u"Physics, week 3"_s);
        QTRY_COMPARE(root.chip(u"contextChip"_s), u"Context: Physics, week 3"_s);

        // The document language from the bar's menu, once the server took it.
        QJsonObject english = ModelRig::profile(true);
        english.insert(u"doc_language"_s, u"en"_s);
        root.rig.models.server.http().reply("PATCH", u"/v1/me"_s, FakeServer::Reply::json(english));
        root.click(u"languageButton"_s);
        auto *menu = root.rig.find<QObject>(u"languageMenu"_s);
        QVERIFY(menu);
        QTRY_VERIFY(menu->property("visible").toBool());
        QQuickItem *choice = nullptr;
        QTRY_VERIFY((choice = findItem(menu->property("contentItem").value<QQuickItem *>(), u"choice-1"_s))
                    && choice->isVisible() && choice->width() > 0);
        RootRig::click(choice);
        QTRY_COMPARE(root.item(u"languageButton"_s)->property("contentItem").value<QObject *>()->property("title")
                         .toString(),
                     u"English"_s);
        QVERIFY(root.model().session()->paused());
        RootRig::shoot(root.rig.window(), u"recording-root-paused"_s);
        root.stop();
        QVERIFY_NO_QML_WARNINGS(root.rig.warnings);
    }
};

OSTREL_TEST(RecordingRootTest)
#include "RecordingRootTest.moc"
