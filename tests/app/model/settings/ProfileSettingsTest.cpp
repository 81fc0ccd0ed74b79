/*
 * Exercises how ProfileSettings turns edits into requests and what it passes to its hooks. Two
 * copies of the profile are compared: Profile is the server's, changed inside the request
 * handlers, and m_me is the client's, changed by the publish hook. Edits are queued and sent one
 * at a time, and a semaphore in Profile can hold a request open so that a test can act while it is
 * out. settle() waits until the saving is over.
 */
#include "model/settings/ProfileSettings.h"

#include "server/NotesAPI.h"
#include "support/FakeNotesServer.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QTest>

#include <atomic>
#include <mutex>

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

namespace {

// The account profile as the server keeps it, behind the fake's /v1/me routes.
struct Profile
{
    // Guards the profile's fields, which the request handlers read and change.
    std::mutex mutex;
    QString docLanguage = u"ko"_qs;
    QStringList vocabulary{u"Ostrel"_qs};
    // The change is still counted and still waits at the gate before this is returned.
    std::optional<Reply> failure; // answers every change while set, without effect
    QSemaphore *gate = nullptr;   // when set, each change waits for a permit before it takes effect
    std::atomic<int> inFlight{0};
    // The highest value inFlight has reached; it stays at 1 as long as changes don't overlap.
    std::atomic<int> mostInFlight{0};

    // Doesn't lock. Both callers already hold the mutex, and since std::mutex isn't recursive,
    // locking it again here would be an error.
    QJsonObject json()
    {
        return QJsonObject{{u"id"_qs, u"u1"_qs},
                           {u"doc_language"_qs, docLanguage},
                           {u"vocabulary"_qs, QJsonArray::fromStringList(vocabulary)}};
    }

    // Common path of the two changing routes: count the request, wait at the gate, then apply the
    // change under the lock and answer with the whole profile. The wait comes before the lock, so
    // a read can still be answered while a change is held.
    Reply change(const std::function<void()> &apply)
    {
        const int now = ++inFlight;
        // Raises the maximum without a lock. When the exchange fails, most is reloaded with the
        // current value and compared again: with now 2 and most 1 it stores 2, but if another
        // thread has stored 3 meanwhile, the loop ends and 3 stays.
        for (int most = mostInFlight; now > most && !mostInFlight.compare_exchange_weak(most, now);)
            ;
        if (gate)
            gate->acquire();
        std::lock_guard lock(mutex);
        // Counted down before the answer leaves, so a change sent in response to that answer isn't
        // taken for an overlap.
        --inFlight;
        if (failure)
            return *failure;
        apply();
        return Reply::json(json());
    }

    void serve(FakeServer &http)
    {
        http.on("GET", u"/v1/me"_qs, [this](const Request &) {
            std::lock_guard lock(mutex);
            return Reply::json(json());
        });
        http.on("PATCH", u"/v1/me"_qs, [this](const Request &request) {
            return change([&] { docLanguage = request.json().value(u"doc_language"_qs).toString(); });
        });
        // Replaces the whole list, so a client that wants to add a term has to send the old ones
        // too.
        http.on("PUT", u"/v1/me/vocabulary"_qs, [this](const Request &request) {
            return change([&] {
                vocabulary.clear();
                for (const QJsonValue &term : request.json().value(u"terms"_qs).toArray())
                    vocabulary.append(term.toString());
            });
        });
    }
};

// Fills the same three fields that Profile::json() sends, so the result can be compared as a whole
// with a profile published from an answer.
Me profileOf(const QString &language, const QStringList &vocabulary)
{
    Me me;
    me.id = u"u1"_qs;
    me.docLanguage = language;
    me.vocabulary = vocabulary;
    return me;
}

} // namespace

// Vocabulary and document language through the real NotesAPI against the fake
// notes server: what is sent, what is published after success and after the
// server's error, and that quick changes reach the server one after another.
class ProfileSettingsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeNotesServer> m_server;
    std::unique_ptr<Profile> m_profile;
    // Empty means that no profile is loaded, which changes what an edit has to do first.
    std::optional<Me> m_me;
    QStringList m_notices;
    int m_sheetCloses = 0;
    int m_published = 0;
    std::unique_ptr<ProfileSettings> m_settings;

    QList<QJsonObject> bodies(const QByteArray &method, const QString &path) const
    {
        QList<QJsonObject> out;
        for (const Request &request : m_server->http().requests(method, path))
            out.append(request.json());
        return out;
    }

    // Counts on saving() being true as soon as an edit is queued; otherwise this would return
    // before the request is out. An edit that sends nothing passes straight through.
    void settle() { QTRY_VERIFY(!m_settings->saving()); }

private Q_SLOTS:
    void initTestCase() { Lang::setCurrent(UILang::en); }

    void init()
    {
        m_server = std::make_unique<FakeNotesServer>();
        m_profile = std::make_unique<Profile>();
        m_profile->serve(m_server->http());
        // Same content as a new Profile, so client and server start in agreement, with Ostrel as
        // the one known term.
        m_me = profileOf(u"ko"_qs, {u"Ostrel"_qs});
        m_notices.clear();
        m_sheetCloses = 0;
        m_published = 0;
        const QString base = m_server->baseURL();
        auto api = std::make_shared<NotesAPI>([base] { return base; }, [] { return u"tok"_qs; });
        // The hooks, in order: read the current profile, publish a new one, show a notice, close
        // the sheet.
        m_settings = std::make_unique<ProfileSettings>(
            api, ProfileSettings::Hooks{[this] { return m_me; }, [this](const Me &me) {
                                            m_me = me;
                                            ++m_published;
                                        },
                                        [this](const QString &text) { m_notices.append(text); },
                                        [this] { ++m_sheetCloses; }});
    }

    void cleanup()
    {
        if (m_profile->gate)
            m_profile->gate->release(100);
        m_settings.reset();
        // The handlers point into the Profile, so the server has to be gone before the next init()
        // replaces it.
        m_server.reset();
    }

    void termsFrom_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("terms");
        // Lines are trimmed and blank ones dropped, but the second Ostrel stays: duplicates are
        // filtered by addToVocabulary(), not here.
        QTest::newRow("blank line, spaces, duplicate")
            << u"Ostrel\n\n  김철수 \t\nOstrel"_qs << QStringList{u"Ostrel"_qs, u"김철수"_qs, u"Ostrel"_qs};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("CRLF") << u"a\r\nb\r\n"_qs << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("CR and Unicode breaks") << u"a\rb\u2028c\u0085d"_qs
                                               << QStringList{u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs};
        QTest::newRow("inner spaces kept") << u" New  York "_qs << QStringList{u"New  York"_qs};
    }

    void termsFrom()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, terms);
        QCOMPARE(ProfileSettings::termsFrom(text), terms);
    }

    void saveVocabulary_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("published");
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("saved") << u"a\n\n b \na"_qs << false << QStringList{u"a"_qs, u"b"_qs, u"a"_qs}
                               << QStringList{u"a"_qs, u"b"_qs, u"a"_qs} << QStringList{};
        // An empty text is a real edit: one request with an empty list goes out, and the empty
        // list is published.
        QTest::newRow("emptied") << QString() << false << QStringList{} << QStringList{} << QStringList{};
        // The published vocabulary stays at Ostrel from init(), and the server's message becomes
        // the notice.
        QTest::newRow("server error") << u"a"_qs << true << QStringList{u"a"_qs} << QStringList{u"Ostrel"_qs}
                                      << QStringList{u"Too many terms."_qs};
    }

    void saveVocabulary()
    {
        QFETCH(QString, text);
        QFETCH(bool, fails);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, published);
        QFETCH(QStringList, notices);
        if (fails)
            m_profile->failure = Reply::error(400, u"bad_terms"_qs, u"Too many terms."_qs);
        m_settings->saveVocabulary(text);
        QCOMPARE(m_sheetCloses, 1); // at once, before the answer
        settle();
        const QList<QJsonObject> puts = bodies("PUT", u"/v1/me/vocabulary"_qs);
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].value(u"terms"_qs).toArray(), QJsonArray::fromStringList(sent));
        // The placeholder tells a profile without a vocabulary from one whose vocabulary is empty,
        // which the "emptied" row needs.
        QCOMPARE(m_me->vocabulary.value_or(QStringList{u"<absent>"_qs}), published);
        QCOMPARE(m_notices, notices);
    }

    void setDocLanguage_data()
    {
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("sent");
        QTest::addColumn<QString>("published"); // empty: no profile
        QTest::addColumn<QStringList>("notices");
        QTest::newRow("another language") << true << u"en"_qs << false << 1 << u"en"_qs << QStringList{};
        // The loaded profile already has ko, so there is nothing to send.
        QTest::newRow("the same language") << true << u"ko"_qs << false << 0 << u"ko"_qs << QStringList{};
        // With no profile there is nothing to compare the code with, so ko is sent even though the
        // server already holds it.
        QTest::newRow("profile not loaded") << false << u"ko"_qs << false << 1 << u"ko"_qs << QStringList{};
        QTest::newRow("server error") << true << u"ja"_qs << true << 1 << u"ko"_qs
                                      << QStringList{u"Signed out."_qs};
    }

    void setDocLanguage()
    {
        QFETCH(bool, loaded);
        QFETCH(QString, code);
        QFETCH(bool, fails);
        QFETCH(int, sent);
        QFETCH(QString, published);
        QFETCH(QStringList, notices);
        if (!loaded)
            m_me.reset();
        if (fails)
            m_profile->failure = Reply::error(401, u"signed_out"_qs, u"Signed out."_qs);
        m_settings->setDocLanguage(code);
        settle();
        const QList<QJsonObject> patches = bodies("PATCH", u"/v1/me"_qs);
        QCOMPARE(patches.size(), sent);
        // Guards the index: patches is empty when nothing was to be sent.
        if (sent)
            QCOMPARE(patches[0], (QJsonObject{{u"doc_language"_qs, code}}));
        QCOMPARE(m_me ? m_me->docLanguage.value_or(QString()) : QString(), published);
        QCOMPARE(m_notices, notices);
        // The close hook belongs to saving the vocabulary; a language change must leave it alone.
        QCOMPARE(m_sheetCloses, 0);
    }

    // Quick changes go out one at a time, in order: the server and the published
    // profile end with the last edit, and an addition builds on the edit before it.
    void quickChangesLoseNothing()
    {
        // Has no permits yet, so the first change is held at the server while the other four are
        // queued behind it.
        QSemaphore gate;
        m_profile->gate = &gate;
        m_settings->saveVocabulary(u"a"_qs);
        m_settings->saveVocabulary(u"a\nb"_qs);
        // Has to build on the queued a, b and not on the published Ostrel. The trimmed b is
        // already there, so only c is added, giving a, b, c.
        m_settings->addToVocabulary({u"c"_qs, u" b "_qs});
        m_settings->setDocLanguage(u"en"_qs);
        m_settings->setDocLanguage(u"ko"_qs); // back again before the first answer: still sent
        QTRY_COMPARE(m_profile->inFlight.load(), 1);
        // More permits than the five changes need, so none of them waits again.
        gate.release(100);
        settle();
        QCOMPARE(m_profile->mostInFlight.load(), 1);
        const QList<QJsonObject> puts = bodies("PUT", u"/v1/me/vocabulary"_qs);
        // Three vocabulary requests here and two for the language below: queued edits are not
        // merged.
        QCOMPARE(puts.size(), 3);
        QCOMPARE(puts[2].value(u"terms"_qs).toArray(), QJsonArray::fromStringList({u"a"_qs, u"b"_qs, u"c"_qs}));
        QCOMPARE(bodies("PATCH", u"/v1/me"_qs).size(), 2);
        QCOMPARE(m_profile->vocabulary, (QStringList{u"a"_qs, u"b"_qs, u"c"_qs}));
        QCOMPARE(m_profile->docLanguage, u"ko"_qs);
        QCOMPARE(*m_me, profileOf(u"ko"_qs, {u"a"_qs, u"b"_qs, u"c"_qs}));
        QCOMPARE(m_notices, QStringList());
    }

    // An addition with no profile loaded reads the server's vocabulary first.
    void additionWithoutProfile()
    {
        m_me.reset();
        // The request replaces the whole list, so without reading it first Ostrel would be lost.
        // It is known already, so only the other word is appended.
        m_settings->addToVocabulary({u"새 용어"_qs, u"Ostrel"_qs});
        settle();
        QCOMPARE(m_server->http().count("GET", u"/v1/me"_qs), 1);
        QCOMPARE(m_profile->vocabulary, (QStringList{u"Ostrel"_qs, u"새 용어"_qs}));
        QCOMPARE(m_me->vocabulary, (QStringList{u"Ostrel"_qs, u"새 용어"_qs}));
    }

    // An addition says how many terms the vocabulary gained; one that adds nothing
    // sends nothing, and a failed one is quiet (its caller tells the user).
    void additionCounts_data()
    {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("added");
        QTest::addColumn<int>("puts");
        QTest::newRow("two new, one known") << QStringList{u"a"_qs, u"Ostrel"_qs, u" b "_qs} << false << 2 << 1;
        // Trimmed before the comparison, so the leading space doesn't make the second word a new
        // term.
        QTest::newRow("all known") << QStringList{u"Ostrel"_qs, u" Ostrel"_qs} << false << 0 << 0;
        // A word of 41 characters is dropped, and with nothing left to add no request goes out.
        QTest::newRow("too long") << QStringList{QString(41, u'w')} << false << 0 << 0;
        // The request does go out, but the count is 0 because the server kept its old list.
        QTest::newRow("server error") << QStringList{u"a"_qs} << true << 0 << 1;
    }

    void additionCounts()
    {
        QFETCH(QStringList, words);
        QFETCH(bool, fails);
        QFETCH(int, added);
        QFETCH(int, puts);
        if (fails)
            m_profile->failure = Reply::error(500, u"internal"_qs, u"서버 오류"_qs);
        QFuture<int> result = m_settings->addToVocabulary(words);
        // Polls so that events are still processed; calling result() on an unfinished future would
        // block this thread instead.
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), added);
        QCOMPARE(m_server->http().count("PUT", u"/v1/me/vocabulary"_qs), puts);
        QCOMPARE(m_notices, QStringList());
        // The 1 is Ostrel from init(), so the first row ends with 1 + 2 = 3 terms.
        QCOMPARE(int(m_me->vocabulary.value_or(QList<QString>()).size()), 1 + added);
    }

    // After a sign-out the queued changes are dropped and a late answer is not published.
    void resetDropsWhatIsQueued()
    {
        QSemaphore gate;
        m_profile->gate = &gate;
        m_settings->saveVocabulary(u"x"_qs);
        m_settings->saveVocabulary(u"y"_qs);
        // From here x is held at the server and y is still in the queue, the two cases reset() has
        // to deal with.
        QTRY_COMPARE(m_profile->inFlight.load(), 1);
        m_settings->reset();
        // Saving ends at once, even though the request for x is still held at the gate.
        QVERIFY(!m_settings->saving());
        // Runs on the settings' one worker after the call still out, so its answer
        // is published after that call's answer has come back.
        m_settings->setDocLanguage(u"ja"_qs);
        gate.release(100);
        settle();
        // Just the language change was published; the answer to x came back after the reset and
        // was ignored.
        QCOMPARE(m_published, 1);
        QCOMPARE(m_me->docLanguage, u"ja"_qs);
        // The one request is x, which was already out; y never left the queue.
        QCOMPARE(bodies("PUT", u"/v1/me/vocabulary"_qs).size(), 1);
    }
};

OSTREL_TEST(ProfileSettingsTest)
#include "ProfileSettingsTest.moc"
