#include "support/app/ItemFind.h"
#include "model/PendingList.h"
#include "model/todos/TodoModel.h"
#include "server/AuthConfig.h"
#include "views/library/NoteRows.h"
#include "shell/theme/Look.h"
#include "store/LocalStore.h"
#include "support/FakeLibrary.h"
#include "support/TestRegistry.h"
#include "support/app/RootRig.h"
#include "support/store/AdtsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <mutex>

using Reply = FakeServer::Reply;

namespace {

constexpr int waitMs = 15000;

// The server's to-dos: the list filtered by the "status" query item, and the
// status changes in the order they arrived.
struct FakeTodos
{
    struct Entry
    {
        QString id;
        QString recordingId;
        QString recordingTitle; // empty: none
        QString text;
        QString status;
        QString owner; // empty: none
        QString due;   // empty: none
    };

    std::mutex mutex;
    QList<Entry> entries;
    QList<std::pair<QString, QString>> changes;

    static void serve(const std::shared_ptr<FakeTodos> &todos, FakeServer &http)
    {
        http.on("GET", u"/v1/todos"_qs, [todos](const FakeServer::Request &request) {
            const QString status = request.query(u"status"_qs).value_or(QString());
            std::lock_guard lock(todos->mutex);
            QJsonArray list;
            for (const Entry &e : std::as_const(todos->entries)) {
                if (status != u"all"_qs && e.status != status)
                    continue;
                QJsonObject todo{{u"id"_qs, e.id}, {u"recording_id"_qs, e.recordingId}, {u"text"_qs, e.text},
                                 {u"status"_qs, e.status}};
                if (!e.recordingTitle.isEmpty())
                    todo.insert(u"recording_title"_qs, e.recordingTitle);
                if (!e.owner.isEmpty())
                    todo.insert(u"owner"_qs, e.owner);
                if (!e.due.isEmpty())
                    todo.insert(u"due_raw"_qs, e.due);
                list.append(todo);
            }
            return Reply::json(QJsonObject{{u"todos"_qs, list}});
        });
        http.on("PATCH", u"/v1/todos/{id}"_qs, [todos](const FakeServer::Request &request) {
            const QString id = request.params.value(u"id"_qs);
            const QString status = request.json().value(u"status"_qs).toString();
            std::lock_guard lock(todos->mutex);
            todos->changes.append({id, status});
            for (Entry &e : todos->entries)
                if (e.id == id)
                    e.status = status;
            return Reply::json(QJsonObject{{u"changed_items"_qs, 1}});
        });
    }

    QList<std::pair<QString, QString>> seen()
    {
        std::lock_guard lock(mutex);
        return changes;
    }
};

// Holds every upload at its first request until opened, so the recordings
// stay waiting while the test looks at them.
struct UploadLatch
{
    QSemaphore gate;
    void open() { gate.release(1000); }
};

// A recording cut off by a crash: the model repairs it at start and lists it as waiting.
void leaveWaiting(LocalStore &store, const QString &clientId, const std::optional<QString> &title,
                  const std::optional<QString> &lastError, const QString &startedAt)
{
    LocalRecording record(clientId, u"lecture"_qs, title, u"both"_qs, startedAt);
    record.lastError = lastError;
    store.create(record);
    QVERIFY(AdtsFixture::write(store.chunkFile(clientId, 0), AdtsFixture::run(100)));
}

QStringList texts(const QList<QQuickItem *> &items)
{
    QStringList out;
    for (const QQuickItem *item : items)
        out << item->property("text").toString();
    out.sort();
    return out;
}

} // namespace

// The main window's pages, banners and keys in the real root window over the
// real model and the fake notes server: the to-dos page, the recordings
// waiting on this computer, the empty library, the signed-out banner and the
// window's keys for search, to-dos and stepping through the opened notes.
class MainWindowPagesTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<FakeTodos> m_todos;
    std::unique_ptr<RootRig> m_rig;
    std::unique_ptr<FakeLibrary> m_library;

    QQuickItem *item(const QString &name) const { return itemNamed(m_rig->window()->contentItem(), name); }
    void click(QQuickItem *target) const
    {
        QVERIFY(target);
        RootRig::click(target);
    }

    // The window over a library of `notes` notes and the to-dos in `m_todos`.
    bool load(int notes, const QString &lang = u"en"_qs)
    {
        m_rig = std::make_unique<RootRig>();
        m_rig->models.settings()->setValue(u"appLanguage"_qs, lang);
        // The names check that opening a note starts has no route on this server.
        m_rig->models.settings()->setValue(u"autoCheckNames"_qs, false);
        m_library = std::make_unique<FakeLibrary>(m_rig->models.server.http());
        m_library->seed(notes, 4, QDateTime::currentDateTime().addSecs(-600), {u"Physics"_qs});
        FakeTodos::serve(m_todos, m_rig->models.server.http());
        if (!m_rig->load())
            return false;
        return QTest::qWaitFor([&] { return m_rig->model().library()->notes()->rowCount() == notes; }, waitMs);
    }

    // The panel is all the way in (`in`) or out.
    bool panelIn(bool in) const
    {
        QQuickItem *area = item(u"mainArea"_qs);
        QQuickItem *panel = item(u"panel"_qs);
        const qreal x = in ? area->width() - NoteRows::panelWidth(area->width(), false) : area->width();
        return QTest::qWaitFor([&] { return qFuzzyCompare(panel->x(), x); }, 5000);
    }

    QQuickItem *noteRow(int row) const { return delegateAt(item(u"notesView"_qs), row); }
    // A to-do row once the list has made it (the list shows only when not empty).
    QQuickItem *todoRow(int row) const
    {
        QQuickItem *found = nullptr;
        (void)QTest::qWaitFor([&] { return (found = delegateAt(item(u"todoList"_qs), row)) != nullptr; }, 5000);
        return found;
    }
    int todoCount() const { return item(u"todoList"_qs)->property("count").toInt(); }

private Q_SLOTS:
    void init()
    {
        m_todos = std::make_shared<FakeTodos>();
        m_todos->entries = {{u"t1"_qs, u"rec-0002"_qs, u"Weekly sync"_qs, u"Send the slides"_qs, u"open"_qs, {}, {}},
                            {u"t2"_qs, u"rec-0001"_qs, u"Weekly sync"_qs, u"Book the room"_qs, u"done"_qs, {}, {}},
                            {u"t3"_qs, u"rec-0003"_qs, QString(), u"Ask about the budget"_qs, u"dropped"_qs, {}, {}}};
    }
    void cleanup()
    {
        m_rig.reset();
        m_library.reset();
        m_todos.reset();
        Look::instance()->forceDark(std::nullopt);
    }

    // The sidebar's row opens the page; the filter picks by state; a tick
    // closes a to-do and a second one opens it again, each reaching the
    // server; a row's recording button leaves the page for that note.
    void todosPage()
    {
        QVERIFY(load(6));
        AppModel &model = m_rig->model();
        click(item(u"todosRow"_qs));
        QTRY_VERIFY(model.library()->showTodos());
        QTRY_VERIFY(item(u"todoList"_qs));
        QVERIFY(item(u"todosRow"_qs)->property("selected").toBool());
        QVERIFY(!item(u"allNotesRow"_qs)->property("selected").toBool());
        QTRY_COMPARE_WITH_TIMEOUT(todoCount(), 1, waitMs);
        QCOMPARE(itemNamed(todoRow(0), u"todoText"_qs)->property("text").toString(), u"Send the slides"_qs);

        // Ticked under "Open": the server closes it and the reload drops the row.
        click(itemNamed(todoRow(0), u"statusButton"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(todoCount(), 0, waitMs);
        QCOMPARE(m_todos->seen(), (QList<std::pair<QString, QString>>{{u"t1"_qs, u"done"_qs}}));
        QVERIFY(item(u"emptyText"_qs)->isVisible());

        // Under "Done" it is back with the one done before; ticked again, it reopens.
        // Offscreen, a press in the first moments after the last row went is
        // sometimes not delivered (Qt 6.4); the segment is clicked until it takes.
        QTRY_VERIFY_WITH_TIMEOUT((click(item(u"segment-done"_qs)), model.todos()->status() == u"done"_qs), waitMs);
        QTRY_COMPARE_WITH_TIMEOUT(todoCount(), 2, waitMs);
        QCOMPARE(model.todos()->status(), u"done"_qs);
        QQuickItem *first = todoRow(0);
        QCOMPARE(itemNamed(first, u"todoText"_qs)->property("text").toString(), u"Send the slides"_qs);
        QVERIFY(itemNamed(first, u"todoText"_qs)->property("font").value<QFont>().strikeOut());
        click(itemNamed(first, u"statusButton"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(todoCount(), 1, waitMs);
        QCOMPARE(m_todos->seen(),
                 (QList<std::pair<QString, QString>>{{u"t1"_qs, u"done"_qs}, {u"t1"_qs, u"open"_qs}}));

        // "All": the dropped one cannot be ticked; its button opens its recording.
        click(item(u"segment-all"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(todoCount(), 3, waitMs);
        QQuickItem *dropped = todoRow(2);
        QVERIFY(!itemNamed(dropped, u"statusButton"_qs)->isEnabled());
        QQuickItem *open = itemNamed(dropped, u"openRecording"_qs);
        QCOMPARE(open->property("text").toString(), u"Open recording"_qs);
        m_rig->shoot(u"main-window-todos"_qs);
        click(open);
        QTRY_VERIFY(!model.library()->showTodos());
        QCOMPARE(model.window()->selection(), u"rec-0003"_qs);
        QVERIFY(panelIn(true));
        QTRY_VERIFY(item(u"notesView"_qs));
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->note()->recordingId(), u"rec-0003"_qs, waitMs);
        QCOMPARE(m_todos->seen().size(), 2);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // Recordings left on this computer by a crash, as the model finds them in
    // its store at start: the sidebar counts them, the list shows each with its
    // state; with none and no notes the list shows the empty state. Signed
    // out, the list carries the sign-in banner.
    void waitingAndEmpty_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<bool>("withWaiting");
        QTest::addColumn<QStringList>("statuses");
        const QString failed = u"The server refused the upload."_qs;
        QTest::newRow("uploads allowed")
            << u"upload"_qs << true << QStringList{failed, u"Uploading"_qs};
        QTest::newRow("no consent yet")
            << u"consent"_qs << true << QStringList{failed, u"Uploads after consent"_qs};
        QTest::newRow("signed out")
            << u"signedOut"_qs << true << QStringList{u"Uploads after you sign in"_qs, u"Uploads after you sign in"_qs};
        QTest::newRow("empty library") << u"upload"_qs << false << QStringList{};
        QTest::newRow("empty library, signed out") << u"signedOut"_qs << false << QStringList{};
    }
    void waitingAndEmpty()
    {
        QFETCH(QString, account);
        QFETCH(bool, withWaiting);
        QFETCH(QStringList, statuses);
        statuses.sort();
        m_rig = std::make_unique<RootRig>();
        ModelRig &models = m_rig->models;
        FakeServer &http = models.server.http();
        auto latch = std::make_shared<UploadLatch>();
        models.server.onStep([latch](FakeNotesServer::Step) { latch->gate.acquire(); });
        // Opened before the model goes, whose shutdown waits for its uploads.
        const auto opened = qScopeGuard([latch] { latch->open(); });
        if (account == u"consent"_qs)
            http.reply("GET", u"/v1/me"_qs, Reply::json(ModelRig::profile(false)));
        if (account == u"signedOut"_qs) {
            const AuthConfig config{u"cognito"_qs, u"ap-northeast-2"_qs, u"pool"_qs, u"client1"_qs};
            http.reply("GET", u"/v1/auth/config"_qs, Reply::json(QJsonDocument::fromJson(config.toJson()).object()));
            models.cognitoEndpoint = http.url(u"/"_qs);
        }
        if (withWaiting) {
            LocalStore store(models.storeRoot);
            leaveWaiting(store, u"11111111-1111-4111-8111-111111111111"_qs, u"Seminar"_qs,
                         u"The server refused the upload."_qs, u"2026-01-01T10:00:00.000Z"_qs);
            leaveWaiting(store, u"22222222-2222-4222-8222-222222222222"_qs, std::nullopt, std::nullopt,
                         u"2026-01-01T11:00:00.000Z"_qs);
        }
        QVERIFY(m_rig->load(account != u"signedOut"_qs));
        AppModel &model = m_rig->model();
        if (account == u"signedOut"_qs)
            QTRY_COMPARE_WITH_TIMEOUT(model.accountModel()->accountKind(), AccountModel::AccountKind::signedOut, waitMs);
        else
            QTRY_COMPARE_WITH_TIMEOUT(model.profile()->loaded(), true, waitMs);

        QQuickItem *list = item(u"notesList"_qs);
        QQuickItem *sidebarRow = item(u"waitingRow"_qs);
        QCOMPARE(sidebarRow->isVisible(), withWaiting);
        QCOMPARE(item(u"waitingSection"_qs)->isVisible(), withWaiting);
        QCOMPARE(item(u"emptyNotes"_qs)->isVisible(), !withWaiting);
        QQuickItem *banner = item(u"loginBanner"_qs);
        QTRY_COMPARE(banner->property("item").value<QObject *>() != nullptr, account == u"signedOut"_qs);
        QCOMPARE(banner->height() > 0, account == u"signedOut"_qs);
        if (withWaiting) {
            QCOMPARE(itemNamed(sidebarRow, u"trailing"_qs)->property("text").toString(), u"2"_qs);
            QTRY_COMPARE(texts(itemsNamed(list, u"status"_qs)), statuses);
        }
        m_rig->shoot(u"main-window-waiting-"_qs + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-'));
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // From the window: Ctrl+[ and Ctrl+] step through the notes opened, also
    // from the to-dos page, which Ctrl+Shift+T opens; Ctrl+K opens the search
    // with the keys in its field and Esc closes it leaving the note open.
    void windowKeys()
    {
        QVERIFY(load(6));
        AppModel &model = m_rig->model();
        QWindow *w = m_rig->window();
        const QString a = m_library->notes().at(1).id;
        const QString b = m_library->notes().at(3).id;
        click(itemNamed(noteRow(1), u"title"_qs));
        QVERIFY(panelIn(true));
        // The strip of the list the panel leaves takes the click that closes it.
        QQuickItem *area = item(u"mainArea"_qs);
        QTest::mouseClick(w, Qt::LeftButton, {}, area->mapToScene(QPointF(20, 300)).toPoint());
        QVERIFY(panelIn(false));
        click(itemNamed(noteRow(3), u"title"_qs));
        QCOMPARE(model.window()->selection(), b);

        QTest::keyClick(w, Qt::Key_BracketLeft, Qt::ControlModifier);
        QTRY_COMPARE(model.window()->selection(), a);
        QTRY_COMPARE_WITH_TIMEOUT(m_rig->note()->recordingId(), a, waitMs);
        QTest::keyClick(w, Qt::Key_BracketRight, Qt::ControlModifier);
        QTRY_COMPARE(model.window()->selection(), b);
        QTest::keyClick(w, Qt::Key_BracketRight, Qt::ControlModifier); // the newest: nothing further
        QCOMPARE(model.window()->selection(), b);

        QTest::keyClick(w, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(model.library()->showTodos());
        QTRY_VERIFY(item(u"todoList"_qs));
        QVERIFY(model.window()->selection().isEmpty());
        QVERIFY(panelIn(false));
        QTRY_COMPARE_WITH_TIMEOUT(todoCount(), 1, waitMs);

        QTest::keyClick(w, Qt::Key_BracketLeft, Qt::ControlModifier);
        QTRY_COMPARE(model.window()->selection(), a);
        QVERIFY(!model.library()->showTodos());
        QTRY_VERIFY(item(u"notesView"_qs));
        QVERIFY(panelIn(true));

        QTest::keyClick(w, Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(model.library()->searchOpen());
        QQuickItem *field = nullptr;
        QTRY_VERIFY((field = item(u"searchField"_qs)) && field->hasActiveFocus());
        QmlScene::type(w, u"rec-0005"_qs);
        QTRY_COMPARE(model.library()->searchText(), u"rec-0005"_qs);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!model.library()->searchOpen());
        QCOMPARE(model.window()->selection(), a);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // Only the panel's own slide is animated: when its column resizes, the
    // open panel keeps to the column's edge at once rather than sweeping over
    // the page (as it did across the whole window while it opened).
    void panelFollowsTheColumn()
    {
        QVERIFY(load(3));
        QQuickItem *area = item(u"mainArea"_qs);
        QQuickItem *panel = item(u"panel"_qs);
        QVERIFY(!panel->isVisible());
        click(itemNamed(noteRow(0), u"title"_qs));
        QVERIFY(panelIn(true));
        const qreal before = area->width();
        m_rig->window()->resize(m_rig->window()->width() + 200, m_rig->window()->height());
        QTRY_VERIFY(area->width() > before);
        QCOMPARE(panel->x(), area->width() - NoteRows::panelWidth(area->width(), false));
        QCOMPARE(panel->width(), NoteRows::panelWidth(area->width(), false));
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }

    // The notes list, the to-dos page and the search panel in the four looks,
    // for a person to look at.
    void shots_data() { LookRows::addLookRows(); }
    void shots()
    {
        const QString look = LookRows::applyLookRow();
        m_todos->entries[0].owner = u"Minji"_qs;
        m_todos->entries[0].due = u"Friday"_qs;
        QVERIFY(load(40, look.endsWith(u"ko"_qs) ? u"ko"_qs : u"en"_qs));
        AppModel &model = m_rig->model();
        m_rig->shoot(u"main-window-list-"_qs + look);

        QTest::keyClick(m_rig->window(), Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(item(u"todoList"_qs));
        model.todos()->setStatus(u"all"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(todoCount(), 3, waitMs);
        m_rig->shoot(u"main-window-todos-"_qs + look);

        QTest::keyClick(m_rig->window(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(item(u"searchField"_qs) && item(u"searchField"_qs)->hasActiveFocus());
        QmlScene::type(m_rig->window(), u"rec-001"_qs);
        QTRY_COMPARE_WITH_TIMEOUT(item(u"resultList"_qs)->property("count").toInt(), 10, waitMs);
        QTRY_VERIFY(!model.library()->searching());
        m_rig->shoot(u"main-window-search-"_qs + look);
        QVERIFY_NO_QML_WARNINGS(m_rig->warnings);
    }
};

OSTREL_TEST(MainWindowPagesTest)
#include "MainWindowPagesTest.moc"
