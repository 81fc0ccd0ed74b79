#include "model/todos/TodoModel.h"

#include "server/NotesAPI.h"
#include "support/FakeNotesServer.h"
#include "support/SignalLog.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QSemaphore>
#include <QThreadPool>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <mutex>

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

namespace {

// The server's to-dos: three entries, filtered by the "status" query item.
struct Todos
{
    // Held by both handlers while they read or change the entries. Requests are answered off the
    // test's thread: a handler can block on a gate while the test goes on.
    std::mutex mutex;
    QList<std::pair<QString, QString>> entries{{u"t1"_qs, u"open"_qs}, {u"t2"_qs, u"done"_qs}, {u"t3"_qs, u"dropped"_qs}};
    // While set, it is the answer to each list request, and the entries are not looked at.
    // setFailure does the same for changes, so a refused change leaves its entry as it was.
    std::optional<Reply> listFailure;
    std::optional<Reply> setFailure;
    QSemaphore *listGate = nullptr; // the "open" list waits for a permit
    QSemaphore *setGate = nullptr;  // each change waits for a permit
    // Changes that have arrived and not yet been carried out, including one waiting at the gate;
    // mostSetting keeps the highest number seen. If it stays at 1, the changes came one after
    // another.
    std::atomic<int> settingNow{0};
    std::atomic<int> mostSetting{0};

    void serve(FakeServer &http)
    {
        http.on("GET", u"/v1/todos"_qs, [this](const Request &request) {
            const QString status = request.query(u"status"_qs).value_or(QString());
            // Waits before taking the mutex. A held list would otherwise keep the other requests
            // from being answered too.
            if (listGate && status == u"open"_qs)
                listGate->acquire();
            std::lock_guard lock(mutex);
            if (listFailure)
                return *listFailure;
            QJsonArray todos;
            for (const auto &[id, state] : entries) {
                if (status == u"all"_qs || state == status)
                    todos.append(QJsonObject{{u"id"_qs, id},
                                             {u"recording_id"_qs, u"r1"_qs},
                                             {u"text"_qs, u"할 일 "_qs + id},
                                             {u"status"_qs, state}});
            }
            return Reply::json(QJsonObject{{u"todos"_qs, todos}});
        });
        http.on("PATCH", u"/v1/todos/{id}"_qs, [this](const Request &request) {
            const int now = ++settingNow;
            // Raises the maximum without a lock. A failed exchange loads the current value into
            // most, and the loop ends once that is no lower than now. With two changes at once the
            // second has now = 2, finds 1 and stores 2.
            for (int most = mostSetting; now > most && !mostSetting.compare_exchange_weak(most, now);)
                ;
            if (setGate)
                setGate->acquire();
            std::lock_guard lock(mutex);
            --settingNow;
            if (setFailure)
                return *setFailure;
            // Stores whatever status was sent, so a later list request shows the effect: t1 set to
            // done is gone from "open" and appears under "done".
            for (auto &[id, state] : entries) {
                if (id == request.params.value(u"id"_qs))
                    state = request.json().value(u"status"_qs).toString();
            }
            return Reply::json(QJsonObject{{u"changed_items"_qs, 1}});
        });
    }
};

QStringList ids(const TodoModel &model)
{
    QStringList out;
    for (const Todo &todo : model.todos())
        out.append(todo.id);
    return out;
}

} // namespace

// The to-dos page's list against the fake notes server: loading per filter,
// ticking entries off and on, and failures as the notice.
class TodoModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeNotesServer> m_server;
    // The server's handlers point into this object, so it has to live as long as the server does.
    // cleanup() destroys the server, and init() replaces the entries only after that.
    std::unique_ptr<Todos> m_todos;
    QStringList m_notices;
    std::unique_ptr<TodoModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;

    // The changes the server received, in order, as "t1=done". Tests compare the whole list, so a
    // missing, repeated or reordered request shows up.
    QStringList sentStatuses() const
    {
        QStringList out;
        for (const Request &request : m_server->http().requests()) {
            if (request.method == "PATCH")
                out.append(request.params.value(u"id"_qs) + u'=' + request.json().value(u"status"_qs).toString());
        }
        return out;
    }
    int listLoads() const { return m_server->http().count("GET", u"/v1/todos"_qs); }

    // Shows the list for a filter, loaded once.
    void show(const QString &filter)
    {
        // Setting the filter it already has starts no load in the model, and waiting for one would
        // time out; a reload is asked for instead.
        if (m_model->status() == filter)
            return loadNow();
        // The spy has to exist before the load is started, or an early signal would go uncounted.
        QSignalSpy loaded(m_model.get(), &TodoModel::loaded);
        m_model->setStatus(filter);
        waitLoaded(loaded);
    }

    // A quick answer may be in before the call that asked for it returns: a
    // wait for the next signal would then miss it.
    static void waitLoaded(const QSignalSpy &loaded) { QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 15000); }

    void loadNow()
    {
        QSignalSpy loaded(m_model.get(), &TodoModel::loaded);
        m_model->reload();
        waitLoaded(loaded);
    }

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void init()
    {
        m_server = std::make_unique<FakeNotesServer>();
        m_todos = std::make_unique<Todos>();
        m_todos->serve(m_server->http());
        m_notices.clear();
        // Copied so that the lambda holds its own address and doesn't reach back into m_server.
        const QString base = m_server->baseURL();
        auto api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        m_model = std::make_unique<TodoModel>(api, TodoModel::Hooks{[this](const QString &t) { m_notices.append(t); }});
        // Follows the model's signals through the whole test and reports a broken rule, such as a
        // row count that doesn't match an announced insertion, as a test failure.
        m_tester = std::make_unique<QAbstractItemModelTester>(m_model.get(),
                                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void cleanup()
    {
        if (m_todos->listGate)
            m_todos->listGate->release(100);
        if (m_todos->setGate)
            m_todos->setGate->release(100);
        // Torn down from the outside in: the tester watches the model, and the model talks to the
        // server.
        m_tester.reset();
        m_model.reset();
        m_server.reset();
    }

    void load_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("notices");
        // Each filter picks its one entry out of the three, and "all" lists them in the server's
        // order.
        QTest::newRow("open") << u"open"_qs << false << QStringList{u"t1"_qs} << QStringList{};
        QTest::newRow("done") << u"done"_qs << false << QStringList{u"t2"_qs} << QStringList{};
        QTest::newRow("all") << u"all"_qs << false << QStringList{u"t1"_qs, u"t2"_qs, u"t3"_qs} << QStringList{};
        // The list loaded before stays.
        QTest::newRow("server error") << u"all"_qs << true << QStringList{u"t1"_qs} << QStringList{u"Try later."_qs};
    }

    void load()
    {
        QFETCH(QString, status);
        QFETCH(bool, fails);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, notices);
        // A first load under the initial "open" filter, so the error row has an earlier list that
        // must survive.
        loadNow();
        QCOMPARE(ids(*m_model), QStringList{u"t1"_qs});
        if (fails)
            m_todos->listFailure = Reply::error(503, u"busy"_qs, u"Try later."_qs);
        QSignalSpy loaded(m_model.get(), &TodoModel::loaded);
        m_model->setStatus(status);
        // For "open" the filter doesn't change and no load follows. The last request checked below
        // is then the one from loadNow().
        if (status != u"open"_qs)
            waitLoaded(loaded);
        QCOMPARE(m_server->http().requests().last().query(u"status"_qs), status);
        QCOMPARE(ids(*m_model), listed);
        QCOMPARE(m_model->rowCount(), listed.size());
        QCOMPARE(m_notices, notices);
    }

    void toggle_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("notices");
        // The empty list is the point: t1 is done now, so the reload under "open" no longer
        // returns it.
        QTest::newRow("open ticked off") << u"open"_qs << u"t1"_qs << false << u"t1=done"_qs << QStringList{}
                                         << QStringList{};
        QTest::newRow("done ticked on") << u"done"_qs << u"t2"_qs << false << u"t2=open"_qs << QStringList{}
                                        << QStringList{};
        // Under "all" the entry stays listed after the change. toggle() sends "done" for a dropped
        // entry, though its row reports CanToggleRole as false.
        QTest::newRow("dropped becomes done") << u"all"_qs << u"t3"_qs << false << u"t3=done"_qs
                                              << QStringList{u"t1"_qs, u"t2"_qs, u"t3"_qs} << QStringList{};
        QTest::newRow("server error") << u"open"_qs << u"t1"_qs << true << u"t1=done"_qs << QStringList{u"t1"_qs}
                                      << QStringList{u"Not allowed."_qs};
    }

    void toggle()
    {
        QFETCH(QString, filter);
        QFETCH(QString, id);
        QFETCH(bool, fails);
        QFETCH(QString, sent);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, notices);
        show(filter);
        if (fails)
            m_todos->setFailure = Reply::error(403, u"forbidden"_qs, u"Not allowed."_qs);
        // Counted after show(), so the difference below is the reload caused by the tick alone.
        const int loadsBefore = listLoads();
        m_model->toggle(id);
        // The list and the load count are compared right after this, so ticking() has to stay true
        // until the reload is in, not just until the change is answered.
        QTRY_VERIFY(!m_model->ticking());
        QCOMPARE(sentStatuses(), QStringList{sent});
        QCOMPARE(ids(*m_model), listed);
        QCOMPARE(listLoads(), loadsBefore + (fails ? 0 : 1)); // reloaded only after a change
        QCOMPARE(m_notices, notices);
    }

    // Another filter changes the list by rows: an entry listed under both stays
    // the same row (a view keeps its place and current item), nothing is reset.
    void filterChangeKeepsRows()
    {
        show(u"open"_qs);
        // A persistent index follows its row through insertions and becomes invalid if the row is
        // removed or the model is reset.
        const QPersistentModelIndex first = m_model->index(0);
        QSignalSpy reset(m_model.get(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsInserted);
        show(u"all"_qs);
        QCOMPARE(ids(*m_model), (QStringList{u"t1"_qs, u"t2"_qs, u"t3"_qs}));
        QCOMPARE(reset.size(), 0);
        // t2 and t3 come in next to each other below t1, so one insertion covers both rows.
        QCOMPARE(inserted.size(), 1);
        QVERIFY(first.isValid());
        QCOMPARE(first.data(TodoModel::IdRole).toString(), u"t1"_qs);
    }

    // A row's looks follow its status, its texts the language: a language
    // change announces the texts of every row, never a reset.
    void rowTextsFollowTheLanguage()
    {
        show(u"all"_qs);
        const auto at = [&](int row, int role) { return m_model->data(m_model->index(row), role); };
        QCOMPARE(at(0, TodoModel::StatusSymbolRole).toString(), u"circle"_qs);
        QCOMPARE(at(1, TodoModel::StatusSymbolRole).toString(), u"checkmark.circle.fill"_qs);
        QCOMPARE(at(2, TodoModel::StatusSymbolRole).toString(), u"minus.circle"_qs);
        QCOMPARE((QList<bool>{at(0, TodoModel::StruckRole).toBool(), at(1, TodoModel::StruckRole).toBool(),
                              at(2, TodoModel::StruckRole).toBool()}),
                 (QList<bool>{false, true, true}));
        // The done entry can be ticked back to open; the dropped one offers no tick.
        QVERIFY(at(1, TodoModel::CanToggleRole).toBool() && !at(2, TodoModel::CanToggleRole).toBool());
        QVERIFY(at(1, TodoModel::StatusAccentRole).toBool() && !at(0, TodoModel::StatusAccentRole).toBool());
        QCOMPARE(at(0, TodoModel::OwnerTextRole).toString(), u"Owner TBD"_qs);
        QCOMPARE(at(0, TodoModel::RecordingButtonRole).toString(), u"Open recording"_qs);

        // Started after the load, so the log holds only what the language change causes.
        SignalLog log(m_model.get());
        Lang::setCurrent(UILang::ko);
        // A failed comparison returns from the test early; the guard switches back to English even
        // then, for the tests that follow.
        const auto english = qScopeGuard([] { Lang::setCurrent(UILang::en); });
        m_model->retranslate();
        // One change for all three rows, naming just the roles that hold translated text. The
        // symbol and the strike-through depend on the status and are left out.
        QCOMPARE(log.entries, QStringList{u"change 0-2:ownerText,dueText,reviewText,recordingButton"_qs});
        QCOMPARE(at(0, TodoModel::OwnerTextRole).toString(), u"담당 미정"_qs);
        QCOMPARE(at(2, TodoModel::DueTextRole).toString(), u"기한 미정"_qs);
    }

    // A second tick before the first is answered turns the entry back: the server
    // ends where the user left it.
    void quickTicksLoseNothing()
    {
        show(u"all"_qs);
        QSemaphore gate;
        m_todos->setGate = &gate;
        // Three ticks before the server has answered any. The second one on t1 has to count from
        // the result of the first, giving done and then open, not done twice.
        m_model->toggle(u"t1"_qs);
        m_model->toggle(u"t1"_qs);
        m_model->toggle(u"t2"_qs);
        // The first change is now waiting at the gate. Any others sent alongside it would be
        // counted in mostSetting.
        QTRY_COMPARE(m_todos->settingNow.load(), 1);
        gate.release(100);
        QTRY_VERIFY(!m_model->ticking());
        // One change at a time keeps the ticks in order. Sent together, "open" could be carried
        // out before "done", and t1 would end up done.
        QCOMPARE(m_todos->mostSetting.load(), 1);
        QCOMPARE(sentStatuses(), (QStringList{u"t1=done"_qs, u"t1=open"_qs, u"t2=open"_qs}));
        QCOMPARE(m_model->todos().at(0).status, u"open"_qs);
        QCOMPARE(m_model->todos().at(1).status, u"open"_qs);
        QCOMPARE(m_model->data(m_model->index(1), TodoModel::DoneRole), QVariant(false));
    }

    // The answer for a filter the user has already left is not shown.
    void olderFilterIsDropped()
    {
        // One worker: the second load runs only after the held one has answered,
        // so its answer reaches the model first.
        QThreadPool one;
        one.setMaxThreadCount(1);
        const QString base = m_server->baseURL();
        auto api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        // The model's requests run on the pool passed here. The pool is declared before the model
        // and so outlives it.
        TodoModel model(api, TodoModel::Hooks{[this](const QString &t) { m_notices.append(t); }}, &one);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSemaphore gate;
        m_todos->listGate = &gate;
        QSignalSpy loaded(&model, &TodoModel::loaded);
        model.reload(); // "open", held back
        // Makes sure the "open" request has reached the server before the filter changes;
        // otherwise there might be no late answer to drop.
        QTRY_COMPARE(listLoads(), 1);
        model.setStatus(u"done"_qs);
        // One permit is enough, because the gate holds back "open" requests only and the next load
        // asks for "done".
        gate.release();
        QVERIFY(loaded.wait(10000));
        QCOMPARE(ids(model), QStringList{u"t2"_qs});
        // The dropped answer must not announce itself as loaded either; a view would take that for
        // the list it is waiting for.
        QCOMPARE(loaded.size(), 1);
        // Both requests were really sent, so the first answer was ignored and not merely never
        // asked for.
        QCOMPARE(listLoads(), 2);
    }
};

OSTREL_TEST(TodoModelTest)
#include "TodoModelTest.moc"
