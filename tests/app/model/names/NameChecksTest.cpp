/*
 * Drives NameChecks against a fake HTTP server and compares the requests sent, the states shown
 * and the copy kept in NamesCache. Before each test, init() builds a new server, store and set of
 * hooks; the hooks write into plain members such as m_notices and m_reloads, which the tests then
 * read. Most tests run checkNow() first, so that there are suggestions to apply or dismiss. The
 * tests about a change of note hold a request on a semaphore, move m_selection while it is under
 * way, and then let it finish.
 */
#include "model/names/NameChecks.h"

#include "model/library/EditQueue.h"
#include "model/settings/ProfileSettings.h"
#include "server/NotesAPI.h"
#include "store/LocalStore.h"
#include "store/NamesCache.h"
#include "support/FakeLibrary.h"
#include "support/FakeNoteTools.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

namespace {

// A note whose transcript says the misheard names: "Jon" three times, "Smyth"
// once (and in a document item), "Ostrel" once.
FakeLibrary::Note noteWithNames(const QString &id)
{
    // Places are counted by occurrence, not by segment: "Jon" twice in the first text and once in
    // the second makes the 3 places the notices expect. Changing a text here changes the numbers
    // in apply_data() and failedPickIsListed().
    FakeLibrary::Note n = FakeLibrary::makeNote(id, QDateTime::fromSecsSinceEpoch(1'700'000'000), 3);
    n.segments[0].text = u"Jon met Jon"_qs;
    n.segments[1].text = u"then Jon called Smyth"_qs;
    n.segments[2].text = u"about Ostrel"_qs;
    n.items[0].text = u"Smyth will call back"_qs;
    return n;
}

// A name without a state reads as "pending", while a name that is not listed, or a missing result,
// reads as "absent". Keeping the two apart lets a test tell an open suggestion from one that is
// gone.
QString stateOf(const std::optional<NameCheck> &check, const QString &heard)
{
    if (check)
        for (const NameSuggestion &s : check->names)
            if (s.heard == heard)
                return s.state.value_or(u"pending"_qs);
    return u"absent"_qs;
}

} // namespace

// The names check against the fake server: checking with the decisions carried
// over, applying picks through the server's find-and-replace and the vocabulary,
// dismissing, and a change of note while the server works.
class NameChecksTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The library and the tools are built on this server by reference, so it has to exist before
    // them and go after them.
    std::unique_ptr<FakeServer> m_http;
    std::unique_ptr<FakeLibrary> m_library;
    std::unique_ptr<FakeNoteTools> m_tools;
    std::shared_ptr<LocalStore> m_store;
    std::unique_ptr<EditQueue> m_edits;
    std::unique_ptr<ProfileSettings> m_profile;
    // ProfileSettings reads and writes the profile through its hooks, so a vocabulary change has
    // to show up here as well as on the fake server.
    std::optional<Me> m_me;
    // Stands for the open note. NameChecks asks for it through a hook, so a test changes notes by
    // assigning here and then calling clearForSelection() to drop what was shown.
    std::optional<QString> m_selection;
    QStringList m_notices;
    int m_sheetCloses = 0;
    QStringList m_reloads;
    int m_refreshes = 0;
    std::unique_ptr<NameChecks> m_names;

    // Needs a selection, since m_selection is dereferenced. The wait runs the event loop so that
    // the reply can arrive. On a timeout the macro marks the test failed but returns from this
    // helper only, so the caller still goes on.
    void checkNow()
    {
        QCoro::Task<> run = m_names->check(*m_selection);
        QTRY_VERIFY_WITH_TIMEOUT(!m_names->checking(), 15000);
    }

    // Accepted picks set the edit queue working before apply() returns, so waiting for the queue
    // to fall idle cannot end too early.
    void applyNow(const QList<NamePick> &picks)
    {
        m_names->apply(picks);
        QTRY_VERIFY_WITH_TIMEOUT(!m_edits->working(), 15000);
    }

    std::optional<NameCheck> cached(const QString &id) const { return NamesCache::load(*m_store, id); }

    // The order matters: tests read names[0] as Jon, index 1 as Smyth and names[2] as Ostrel.
    // Ostrel is suggested unchanged, yet still counts as pending until it is decided.
    void serveNames(const QString &id)
    {
        m_tools->setNames(id, FakeNoteTools::namesOf({{u"Jon"_qs, u"John"_qs},
                                                      {u"Smyth"_qs, u"Smith"_qs},
                                                      {u"Ostrel"_qs, u"Ostrel"_qs}}));
    }

private Q_SLOTS:
    // The expected notices are English sentences, so the UI language has to be fixed before any
    // test runs.
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_http = std::make_unique<FakeServer>();
        m_library = std::make_unique<FakeLibrary>(*m_http);
        m_tools = std::make_unique<FakeNoteTools>(*m_http);
        m_library->add(noteWithNames(u"r1"_qs));
        m_library->add(noteWithNames(u"r2"_qs));
        serveNames(u"r1"_qs);
        // Server and profile start with the same single word, so a PUT of the vocabulary during a
        // test means that a word was really gained.
        m_tools->setVocabulary({u"Kim"_qs});
        m_store = std::make_shared<LocalStore>(m_dir->filePath(u"store"_qs));
        m_edits = std::make_unique<EditQueue>();
        m_me = Me{};
        m_me->vocabulary = QList<QString>{u"Kim"_qs};
        m_selection = u"r1"_qs;
        m_notices.clear();
        m_sheetCloses = 0;
        m_reloads.clear();
        m_refreshes = 0;
        const QString base = m_http->baseURL();
        auto api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        auto notice = [this](const QString &t) { m_notices.append(t); };
        m_profile = std::make_unique<ProfileSettings>(
            api, ProfileSettings::Hooks{[this] { return m_me; }, [this](const Me &me) { m_me = me; }, notice, [] {}});
        // The hooks read the members when they are called, not here, so a test may change
        // m_selection after NameChecks is built.
        NameChecks::Hooks hooks;
        hooks.selection = [this] { return m_selection; };
        hooks.edits = [this] { return m_edits.get(); };
        hooks.notice = notice;
        hooks.closeSheet = [this] { ++m_sheetCloses; };
        hooks.addToVocabulary = [this](const QStringList &words) { return m_profile->addToVocabulary(words); };
        // Records the id and ends without suspending, so a reload adds no wait of its own to an
        // apply.
        hooks.reloadContent = [this](QString id) -> QCoro::Task<> {
            m_reloads.append(id);
            co_return;
        };
        hooks.refreshList = [this]() -> QCoro::Task<> {
            ++m_refreshes;
            co_return;
        };
        m_names = std::make_unique<NameChecks>(api, m_store, hooks);
    }

    void cleanup()
    {
        // Users go before what they use: NameChecks calls hooks that reach into the profile and
        // the edit queue, and the two fakes refer to the server.
        m_names.reset();
        m_profile.reset();
        m_edits.reset();
        m_tools.reset();
        m_library.reset();
        m_http.reset();
    }

    // A fresh check takes over the decisions made so far and offers the new names;
    // a failure keeps the result and says so.
    void checkCarriesDecisions()
    {
        NameCheck earlier;
        // Three cases for the merge: Jon was applied with an older suggestion, Ostrel was
        // dismissed, and Gone is a name the fresh check no longer returns. States are carried over
        // by heard text, so Jon stays applied although its suggestion changes from "Jonathan" to
        // "John".
        earlier.names = {NameSuggestion{u"Jon"_qs, u"Jonathan"_qs, u"person"_qs, u"high"_qs, {}, 1, {}, u"applied"_qs},
                         NameSuggestion{u"Ostrel"_qs, u"Ostrel"_qs, u"term"_qs, u"low"_qs, {}, 1, {}, u"dismissed"_qs},
                         NameSuggestion{u"Gone"_qs, u"Went"_qs, u"term"_qs, u"low"_qs, {}, 1, {}, u"dismissed"_qs}};
        NamesCache::save(*m_store, earlier, u"r1"_qs);
        m_names->noteLoaded(u"r1"_qs, true);
        QCOMPARE(m_names->count(), 3);
        QCOMPARE(m_http->count("POST", u"/v1/recordings/r1/names"_qs), 0); // cached: no check
        checkNow();
        QCOMPARE(stateOf(m_names->result(), u"Jon"_qs), u"applied"_qs);
        QCOMPARE(m_names->result()->names[0].suggestion, u"John"_qs); // the fresh text stays
        QCOMPARE(stateOf(m_names->result(), u"Smyth"_qs), u"pending"_qs);
        QCOMPARE(stateOf(m_names->result(), u"Ostrel"_qs), u"dismissed"_qs);
        QCOMPARE(stateOf(m_names->result(), u"Gone"_qs), u"absent"_qs);
        // Smyth is the one left: Jon is applied and Ostrel dismissed.
        QCOMPARE(m_names->pendingCount(), 1);
        QCOMPARE(*cached(u"r1"_qs), *m_names->result());

        m_http->enqueue("POST", u"/v1/recordings/{id}/names"_qs, Reply::error(503, u"busy"_qs, u"Try later."_qs));
        checkNow();
        QCOMPARE(m_notices, QStringList{u"Name check: Try later."_qs});
        QCOMPARE(m_names->pendingCount(), 1);
    }

    // A check that ends after another note was opened: the result is cached for
    // its note with that note's decisions (from the cache), shown nowhere, and a
    // failure is not told.
    void checkEndsOnAnotherNote()
    {
        NameCheck earlier;
        earlier.names = {NameSuggestion{u"Smyth"_qs, u"Smith"_qs, u"person"_qs, u"high"_qs, {}, 1, {}, u"dismissed"_qs}};
        NamesCache::save(*m_store, earlier, u"r1"_qs);
        QSemaphore gate;
        // The handler blocks on the semaphore while the test goes on running its event loop, so it
        // has to run on a thread other than the test's.
        m_tools->setGate([&gate](const Request &) { gate.acquire(); });
        QCoro::Task<> run = m_names->check(u"r1"_qs);
        // Waits until the request has reached the server; otherwise the selection could change
        // before the check was really under way.
        QTRY_COMPARE(m_http->count("POST", u"/v1/recordings/r1/names"_qs), 1);
        m_selection = u"r2"_qs;
        m_names->clearForSelection();
        QVERIFY(!m_names->checking());
        gate.release();
        // checking() is already false after clearForSelection(), so it cannot tell when the reply
        // was handled. The cache entry is the sign to wait for.
        QTRY_COMPARE(stateOf(cached(u"r1"_qs), u"Jon"_qs), u"pending"_qs);
        QCOMPARE(stateOf(cached(u"r1"_qs), u"Smyth"_qs), u"dismissed"_qs);
        QVERIFY(!m_names->loaded());

        m_tools->setFault([](const Request &) { return std::optional(Reply::error(500, u"x"_qs, u"down"_qs)); });
        QCoro::Task<> second = m_names->check(u"r2"_qs);
        QTRY_COMPARE(m_http->count("POST", u"/v1/recordings/r2/names"_qs), 1);
        // Here clearForSelection() is left out on purpose, so checking() stays true until the
        // failed reply is handled and can be waited on.
        m_selection = u"r1"_qs;
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!m_names->checking(), 15000);
        QCOMPARE(m_notices, QStringList());
    }

    // What applying picks sends, the notice it leaves, and the vocabulary: only
    // words the vocabulary really gains are told as added.
    void apply_data()
    {
        // The third value of a pick asks for the corrected word to be added to the vocabulary too.
        QTest::addColumn<QList<NamePick>>("picks");
        QTest::addColumn<QStringList>("replaced"); // heard texts sent
        QTest::addColumn<QStringList>("vocabulary");
        QTest::addColumn<QString>("notice");
        const QString longWord(41, u'w');
        QTest::newRow("one name, three places")
            << QList<NamePick>{{u"Jon"_qs, u"John"_qs, false}} << QStringList{u"Jon"_qs} << QStringList{u"Kim"_qs}
            << u"Changed 1 name (3 places in the transcript, 0 document items)."_qs;
        // A correction equal to the heard text, or an empty one, sends no replace and adds no
        // word, even with the vocabulary flag set. The apply still runs to its end and leaves a
        // notice with zeros.
        QTest::newRow("only unchanged picks")
            << QList<NamePick>{{u"Ostrel"_qs, u"Ostrel"_qs, true}, {u"Jon"_qs, QString(), true}} << QStringList{}
            << QStringList{u"Kim"_qs} << u"Changed 0 names (0 places in the transcript, 0 document items)."_qs;
        // The name count follows the replaces that succeeded, not the places they changed.
        QTest::newRow("no place changed still counts")
            << QList<NamePick>{{u"Nobody"_qs, u"Somebody"_qs, false}} << QStringList{u"Nobody"_qs}
            << QStringList{u"Kim"_qs} << u"Changed 1 name (0 places in the transcript, 0 document items)."_qs;
        QTest::newRow("a new word")
            << QList<NamePick>{{u"Smyth"_qs, u"Smith"_qs, true}} << QStringList{u"Smyth"_qs}
            << QStringList{u"Kim"_qs, u"Smith"_qs}
            << u"Changed 1 name (1 place in the transcript, 1 document item). Added 1 word to Vocabulary."_qs;
        // Places add up over the picks: 3 for Jon and 1 for Smyth make 4, and the document item
        // comes from Smyth. "Kim" is already known, so nothing is told as added.
        QTest::newRow("words already there")
            << QList<NamePick>{{u"Jon"_qs, u"Kim"_qs, true}, {u"Smyth"_qs, u"Kim"_qs, true}}
            << QStringList{u"Jon"_qs, u"Smyth"_qs} << QStringList{u"Kim"_qs}
            << u"Changed 2 names (4 places in the transcript, 1 document item)."_qs;
        // The 41-character word is kept out of the vocabulary, but its replace is sent all the
        // same.
        QTest::newRow("word too long")
            << QList<NamePick>{{u"Jon"_qs, longWord, true}} << QStringList{u"Jon"_qs} << QStringList{u"Kim"_qs}
            << u"Changed 1 name (3 places in the transcript, 0 document items)."_qs;
    }

    void apply()
    {
        QFETCH(QList<NamePick>, picks);
        QFETCH(QStringList, replaced);
        QFETCH(QStringList, vocabulary);
        QFETCH(QString, notice);
        checkNow();
        applyNow(picks);
        QStringList sent;
        for (const Request &r : m_http->requests("POST", u"/v1/recordings/r1/replace"_qs))
            sent.append(r.json().value(u"find"_qs).toString());
        QCOMPARE(sent, replaced);
        QCOMPARE(m_tools->vocabulary(), vocabulary);
        // More than one expected word means that something joined "Kim", which takes one PUT for
        // the whole apply, not one for each word.
        QCOMPARE(m_http->count("PUT", u"/v1/me/vocabulary"_qs), vocabulary.size() > 1 ? 1 : 0);
        QCOMPARE(m_me->vocabulary.value_or(QList<QString>()), vocabulary);
        QCOMPARE(m_notices, QStringList{notice});
        QCOMPARE(m_sheetCloses, 1);
        QCOMPARE(m_reloads, QStringList{u"r1"_qs});
        QCOMPARE(m_refreshes, 1);
        for (const NamePick &pick : picks) {
            const bool sentIt = replaced.contains(pick.heard);
            const QString state = stateOf(m_names->result(), pick.heard);
            // "Nobody" was never suggested, so it has no state to compare. A suggested pick turns
            // applied if its replace was sent and otherwise stays pending.
            if (state != u"absent"_qs)
                QCOMPARE(state, sentIt ? u"applied"_qs : u"pending"_qs);
        }
        QCOMPARE(*cached(u"r1"_qs), *m_names->result());
    }

    // A failed replace is listed and stays on offer; the others go on.
    void failedPickIsListed()
    {
        checkNow();
        // The first replace fails.
        m_http->enqueue("POST", u"/v1/recordings/{id}/replace"_qs, Reply::error(500, u"x"_qs, u"no"_qs));
        // The queued error meets Smyth because picks are sent in order. The rest gives 3 places
        // for Jon and 1 for Ostrel, and no document item, since the only one belongs to Smyth.
        applyNow({{u"Smyth"_qs, u"Smith"_qs, false}, {u"Jon"_qs, u"John"_qs, false}, {u"Ostrel"_qs, u"Ostrell"_qs, false}});
        QCOMPARE(m_notices,
                 QStringList{u"Changed 2 names (4 places in the transcript, 0 document items). Couldn't change: Smyth"_qs});
        QCOMPARE(stateOf(m_names->result(), u"Smyth"_qs), u"pending"_qs);
        QCOMPARE(stateOf(m_names->result(), u"Ostrel"_qs), u"applied"_qs);
        // An applied name takes the text the user picked, here "Ostrell", in place of the server's
        // suggestion.
        QCOMPARE(m_names->result()->names[2].suggestion, u"Ostrell"_qs);
    }

    // Names applied while the user moved to another note stay applied when the
    // note is opened again.
    void appliedStayAppliedAcrossNotes()
    {
        checkNow();
        QSemaphore gate;
        // Replaces are answered by the library, not the tools, so the gate goes there.
        m_library->setGate([&gate](const Request &) { gate.acquire(); });
        m_names->apply({{u"Jon"_qs, u"John"_qs, false}, {u"Smyth"_qs, u"Smith"_qs, false}});
        QTRY_COMPARE(m_http->count("POST", u"/v1/recordings/r1/replace"_qs), 1);
        m_selection = u"r2"_qs;
        m_names->clearForSelection();
        // One permit for each of the two replaces; with a single one the second would block and
        // the queue would stay busy.
        gate.release(2);
        QTRY_VERIFY_WITH_TIMEOUT(!m_edits->working(), 15000);
        QVERIFY(!m_names->loaded());
        m_selection = u"r1"_qs;
        m_names->clearForSelection();
        // Nothing is loaded at this point, so the states read below come from the cache, which the
        // apply had to update while another note was open.
        m_names->noteLoaded(u"r1"_qs, true);
        QCOMPARE(stateOf(m_names->result(), u"Jon"_qs), u"applied"_qs);
        QCOMPARE(stateOf(m_names->result(), u"Smyth"_qs), u"applied"_qs);
        QCOMPARE(m_names->pendingCount(), 1);
    }

    // Nothing to apply, or an edit already running: nothing happens, the sheet stays.
    void applyRefused()
    {
        checkNow();
        m_names->apply({});
        QSemaphore gate;
        m_library->setGate([&gate](const Request &) { gate.acquire(); });
        m_names->apply({{u"Jon"_qs, u"John"_qs, false}});
        QVERIFY(m_edits->working());
        m_names->apply({{u"Smyth"_qs, u"Smith"_qs, false}});
        // One replace is expected, but the spare permit would let a wrongly accepted second one
        // through, to be caught by the count below instead of hanging.
        gate.release(2);
        QTRY_VERIFY_WITH_TIMEOUT(!m_edits->working(), 15000);
        QCOMPARE(m_sheetCloses, 1);
        QCOMPARE(m_http->count("POST", u"/v1/recordings/r1/replace"_qs), 1);
    }

    void dismiss()
    {
        checkNow();
        m_names->dismissName(u"Smyth"_qs);
        // A name that is not in the result is ignored: of three pending names, only Smyth leaves
        // the count.
        m_names->dismissName(u"Nobody"_qs);
        QCOMPARE(stateOf(m_names->result(), u"Smyth"_qs), u"dismissed"_qs);
        QCOMPARE(m_names->data(m_names->index(1), NameChecks::StateRole).toString(), u"dismissed"_qs);
        QCOMPARE(m_names->pendingCount(), 2);
        QCOMPARE(*cached(u"r1"_qs), *m_names->result());
    }
};

OSTREL_TEST(NameChecksTest)
#include "NameChecksTest.moc"
