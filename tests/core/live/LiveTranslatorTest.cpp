#include "live/LiveTranslator.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QTest>

#include <condition_variable>
#include <mutex>

namespace {

using Request = LiveTranslator::Request;
using Answer = Result<QString, APIError>;

// The message text is fixed because the tests only look at status and code. Status 0 goes with
// errors that have no HTTP response, such as "offline" and "signed_out".
APIError serverError(int status, const QString &code)
{
    return APIError(status, code, u"msg"_qs);
}

// A translation endpoint under the test's control: records every request, answers
// from `answer`, and can hold requests until released.
class FakeTranslate
{
public:
    // `call` counts from 0 in order of arrival, so a script can answer the first try and the retry
    // differently. The default echoes the text behind "T:", which lets a test see which version of
    // a paragraph an answer belongs to. A test that needs another script sets it before the
    // translator sends anything.
    std::function<Answer(const Request &, int call)> answer = [](const Request &r, int) {
        return Answer(u"T:"_qs + r.text);
    };

    // The returned function holds a pointer to this object, so the fake has to outlive the
    // translator that is given it. It runs on the translator's threads, possibly several at once.
    LiveTranslator::Send send()
    {
        return [this](const Request &r, const CancelToken &cancel) {
            int call = 0;
            {
                std::unique_lock lock(m);
                // Taking the index and appending under one lock makes `call` equal to the
                // request's position in `calls`, even when two requests arrive together.
                call = int(calls.size());
                calls.append(r);
                ++inFlight;
                maxInFlight = std::max(maxInFlight, inFlight);
                // Waiting releases the mutex, so another request can be recorded and counted while
                // this one is held. The predicate is evaluated before any sleep, so a request that
                // arrives without a hold, or already cancelled, passes straight through.
                cv.wait(lock, [&] { return !holding || cancel.isCancelled(); });
                // The count drops before the answer is made, so it covers only the stretch up to
                // here. Overlap shows in maxInFlight only while requests are held; without a hold
                // each one goes up and down under a single lock and the maximum stays 1.
                --inFlight;
            }
            // Called outside the lock, so an answer that blocks on purpose does not stop other
            // requests from being recorded and answered.
            return answer(r, call);
        };
    }

    // Has to come before the update whose requests are to be caught, since a request that is
    // already past the wait is not held back.
    void hold()
    {
        std::lock_guard lock(m);
        holding = true;
    }
    void release()
    {
        {
            std::lock_guard lock(m);
            holding = false;
        }
        // Wakes every held request, not just one; requests that arrive later find `holding` false
        // and do not wait.
        cv.notify_all();
    }
    QStringList texts() const
    {
        std::lock_guard lock(m);
        QStringList out;
        for (const Request &r : calls)
            out.append(r.text);
        return out;
    }
    QList<Request> requests() const
    {
        std::lock_guard lock(m);
        return calls;
    }
    int count() const
    {
        std::lock_guard lock(m);
        return int(calls.size());
    }
    int inFlightNow() const
    {
        std::lock_guard lock(m);
        return inFlight;
    }

    // Mutable so that the const readers can lock it too.
    mutable std::mutex m;
    std::condition_variable cv;
    QList<Request> calls;
    bool holding = false;
    int inFlight = 0;
    int maxInFlight = 0;
};

LiveParagraph para(const QString &id, const QString &text)
{
    LiveParagraph p;
    p.id = id;
    p.text = text;
    return p;
}

// Ids and texts depend only on the index, so a longer list starts with exactly the shorter one:
// going from paras(10) to paras(11) adds p-10 and changes nothing else.
QList<LiveParagraph> paras(int n)
{
    QList<LiveParagraph> out;
    for (int i = 0; i < n; ++i)
        out.append(para(u"p-%1"_qs.arg(i), u"text %1"_qs.arg(i)));
    return out;
}

// Records callbacks that come from any thread.
struct Calls
{
    std::mutex m;
    QStringList events;
    int changes = 0;

    // Both callbacks write to the one `events` list, so their relative order can be checked, which
    // two separate counters could not show.
    void attach(LiveTranslator &t)
    {
        t.setOnChange([this](const TranslateUi &) {
            std::lock_guard lock(m);
            ++changes;
            events.append(u"change"_qs);
        });
        t.setOnStop([this](const APIError &e) {
            std::lock_guard lock(m);
            events.append(u"stop:"_qs + e.code());
        });
    }
    int changeCount()
    {
        std::lock_guard lock(m);
        return changes;
    }
    QStringList all()
    {
        std::lock_guard lock(m);
        return events;
    }
};

LiveTranslation done(const QString &text) { return {TranslationState::done, text}; }

} // namespace

// The usual order is begin with the recording's kind, setTarget, then update with the whole
// paragraph list each time, not just the new ones. The first constructor argument is the wait
// before a retry in milliseconds, kept tiny except where the wait itself is tested.
class LiveTranslatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this after each test function, also a failed one, so the switch to English in
    // rules() cannot leak into the next test.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void rules()
    {
        QCOMPARE(TranslateRules::languages().size(), 8);
        QCOMPARE(TranslateRules::name(u"zh"_qs), u"중국어(간체)"_qs);
        Lang::setCurrent(UILang::en);
        QCOMPARE(TranslateRules::name(u"zh"_qs), u"Chinese (Simplified)"_qs);
        // An unknown code is its own name, and knowing a code takes an exact match: "zh-TW" is not
        // accepted on the strength of "zh".
        QCOMPARE(TranslateRules::name(u"xx"_qs), u"xx"_qs);
        QVERIFY(TranslateRules::isKnown(u"zh"_qs));
        QVERIFY(!TranslateRules::isKnown(u"zh-TW"_qs));
        // A 401 stops whatever its code says, while with status 0 the code decides: "signed_out"
        // stops and "offline" does not.
        QVERIFY(TranslateRules::stops(serverError(401, u"error"_qs)));
        QVERIFY(TranslateRules::stops(serverError(403, u"consent_required"_qs)));
        QVERIFY(TranslateRules::stops(serverError(0, u"signed_out"_qs)));
        QVERIFY(!TranslateRules::stops(serverError(500, u"error"_qs)));
        QVERIFY(!TranslateRules::stops(serverError(0, u"offline"_qs)));
    }

    void latestSkipsEmptyItems()
    {
        TranslateUi ui(u"en"_qs);
        const QList<LiveParagraph> ps{para(u"a"_qs, u"x"_qs), para(u"b"_qs, u"y"_qs), para(u"c"_qs, u"z"_qs)};
        QCOMPARE(ui.latest(ps), std::nullopt);
        ui.items.insert(u"a"_qs, {TranslationState::failed, u"old"_qs});
        ui.items.insert(u"b"_qs, {TranslationState::working, QString()});
        // Searched from the newest paragraph back: c has no item, b is working with no text yet,
        // so a's text is found. Its failed state does not matter, only that there is a text to
        // show.
        QCOMPARE(ui.latest(ps), std::optional(u"old"_qs));
    }

    void catchUpOnlyTheNewestThree()
    {
        FakeTranslate fake;
        Calls calls; // outlives the translator, whose last callbacks may still be running
        LiveTranslator t(10, fake.send());
        calls.attach(t);
        t.begin(u"meeting"_qs);
        t.update(paras(10));
        QCOMPARE(calls.changeCount(), 0); // no target: only stored
        // Setting a target on a recording that already has ten paragraphs queues only p-7, p-8 and
        // p-9.
        t.setTarget(u"en"_qs);
        QTRY_COMPARE(t.state().items.size(), 3);
        QTRY_COMPARE(t.state().items.value(u"p-9"_qs), done(u"T:text 9"_qs));
        QTRY_COMPARE(t.state().items.value(u"p-7"_qs), done(u"T:text 7"_qs));
        // An old paragraph whose text changes stays untranslated; a new one is translated.
        QList<LiveParagraph> more = paras(11);
        more[2].text = u"changed"_qs;
        t.update(more);
        QTRY_COMPARE(t.state().items.value(u"p-10"_qs), done(u"T:text 10"_qs));
        // Three requests from the catch-up plus one for p-10; the changed p-2 added none.
        QCOMPARE(fake.count(), 4);
        QVERIFY(!t.state().items.contains(u"p-2"_qs));
        QCOMPARE(fake.requests().first().kind, u"meeting"_qs);
        QCOMPARE(fake.requests().first().target, u"en"_qs);

        // The same target again changes nothing.
        const int before = calls.changeCount();
        t.setTarget(u"en"_qs);
        QCOMPARE(calls.changeCount(), before);

        // Off empties the items; on again catches up the three newest only.
        t.setTarget(std::nullopt);
        QCOMPARE(t.state(), TranslateUi());
        t.setTarget(u"ja"_qs);
        QTRY_COMPARE(t.state().items.size(), 3);
        QVERIFY(t.state().items.contains(u"p-8"_qs));
        // The four requests so far plus p-8, p-9 and p-10 for the new target.
        QTRY_COMPARE(fake.count(), 7);
    }

    void requestShape()
    {
        FakeTranslate fake;
        LiveTranslator t(10, fake.send());
        t.begin(u"lecture"_qs);
        t.setTarget(u"en"_qs);
        // 2001 characters with a distinct first one, so a cut at the front would be noticed.
        const QString first = u"가"_qs + QString(2000, u'나');
        t.update({para(u"a"_qs, u"  "_qs + first + u" "_qs)});
        QTRY_COMPARE(fake.count(), 1);
        QCOMPARE(fake.requests().at(0).text, first);
        QCOMPARE(fake.requests().at(0).previous, std::nullopt);
        t.update({para(u"a"_qs, u"  "_qs + first + u" "_qs), para(u"b"_qs, QString(9000, u'x')), para(u"c"_qs, u" \n"_qs)});
        QTRY_COMPARE(fake.count(), 2);
        QCOMPARE(fake.requests().at(1).text, QString(8000, u'x'));
        // The context is the last 1500 characters of the paragraph before, taken from the
        // untrimmed text: 1499 letters and the trailing space. The text to translate is trimmed
        // and cut to its first 8000 characters instead.
        QCOMPARE(fake.requests().at(1).previous, std::optional(QString(1499, u'나') + u" "_qs));
        QTRY_COMPARE(t.state().items.size(), 2); // the blank paragraph is never sent
    }

    void retries_data()
    {
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<int>("calls");
        QTest::addColumn<int>("state"); // TranslationState, or -1 for stopped
        QTest::newRow("500 then success") << QList<Answer>{serverError(500, u"error"_qs), Answer(u"ok"_qs)} << 2
                                          << int(TranslationState::done);
        QTest::newRow("two failures") << QList<Answer>{serverError(500, u"error"_qs), serverError(0, u"offline"_qs)} << 2
                                      << int(TranslationState::failed);
        QTest::newRow("blank answer fails") << QList<Answer>{Answer(u" \n "_qs)} << 1 << int(TranslationState::failed);
        QTest::newRow("consent stops without retry") << QList<Answer>{serverError(403, u"consent_required"_qs)} << 1
                                                     << -1;
        QTest::newRow("401 stops") << QList<Answer>{serverError(401, u"error"_qs)} << 1 << -1;
        QTest::newRow("retry error that stops") << QList<Answer>{serverError(500, u"error"_qs), serverError(0, u"signed_out"_qs)}
                                                << 2 << -1;
    }

    void retries()
    {
        QFETCH(QList<Answer>, answers);
        QFETCH(int, calls);
        QFETCH(int, state);
        FakeTranslate fake;
        // Calls past the end of the script get "extra", so a request too many shows up as a wrong
        // count or text rather than a crash.
        fake.answer = [answers](const Request &, int call) { return answers.value(call, Answer(u"extra"_qs)); };
        Calls events; // outlives the translator, whose last callbacks may still be running
        LiveTranslator t(20, fake.send());
        events.attach(t);
        t.begin(u"lecture"_qs);
        t.setTarget(u"en"_qs);
        t.update({para(u"done-one"_qs, u"first"_qs)});
        if (state == -1) {
            QTRY_VERIFY(t.state().stopped);
            // The paragraph whose request caused the stop loses its item instead of staying in the
            // working state.
            QCOMPARE(t.state().items.size(), 0);
            QTRY_VERIFY(events.all().contains(u"stop:"_qs + answers.last().error().code()));
            // The stop callback comes last, directly after the change that published the stopped
            // state, and comes once.
            QCOMPARE(events.all().last(), u"stop:"_qs + answers.last().error().code());
            QCOMPARE(events.all().mid(events.all().size() - 2, 1), QStringList{u"change"_qs});
            QCOMPARE(events.all().count(u"stop:"_qs + answers.last().error().code()), 1);
            t.update({para(u"done-one"_qs, u"first"_qs), para(u"x"_qs, u"new"_qs)});
            // While stopped, new paragraphs are stored but not sent; setting the target below is
            // what picks up x.
            QCOMPARE(fake.count(), calls);
            QVERIFY(t.state().items.isEmpty());
            QVERIFY(!t.state().isOn());
            // The same target again lifts the stop.
            t.setTarget(u"en"_qs);
            QVERIFY(t.state().isOn());
            QTRY_COMPARE(t.state().items.value(u"x"_qs), done(u"extra"_qs));
            return;
        }
        QTRY_VERIFY(t.state().items.value(u"done-one"_qs).state != TranslationState::working);
        QCOMPARE(fake.count(), calls);
        QCOMPARE(int(t.state().items.value(u"done-one"_qs).state), state);
        if (state == int(TranslationState::failed))
            QCOMPARE(t.state().items.value(u"done-one"_qs).text, QString());
    }

    void stopKeepsDoneTranslations()
    {
        FakeTranslate fake;
        fake.answer = [](const Request &r, int) {
            return r.text == u"b"_qs ? Answer(serverError(403, u"consent_required"_qs)) : Answer(u"A"_qs);
        };
        LiveTranslator t(10, fake.send());
        t.begin(u"lecture"_qs);
        t.setTarget(u"en"_qs);
        t.update({para(u"a"_qs, u"a"_qs)});
        QTRY_COMPARE(t.state().items.value(u"a"_qs), done(u"A"_qs));
        t.update({para(u"a"_qs, u"a"_qs), para(u"b"_qs, u"b"_qs)});
        QTRY_VERIFY(t.state().stopped);
        // Only the unfinished b is removed; a stays readable after the stop.
        QCOMPARE(t.state().items.keys(), QStringList{u"a"_qs});
    }

    void changedTextsAreRequeued()
    {
        FakeTranslate fake;
        LiveTranslator t(10, fake.send());
        t.begin(u"lecture"_qs);
        t.setTarget(u"en"_qs);
        t.update({para(u"a"_qs, u"one"_qs)});
        QTRY_COMPARE(t.state().items.value(u"a"_qs), done(u"T:one"_qs));

        // Held from here on, so "two" is certain to be still unanswered when "three" replaces it.
        fake.hold();
        t.update({para(u"a"_qs, u"two"_qs)});
        // The finished translation of the old text stays visible while the new one is on its way.
        // A second change before that answer arrives clears it, as the next check shows.
        QCOMPARE(t.state().items.value(u"a"_qs), (LiveTranslation{TranslationState::working, u"T:one"_qs}));
        QTRY_COMPARE(fake.count(), 2);
        t.update({para(u"a"_qs, u"three"_qs)});
        QCOMPARE(t.state().items.value(u"a"_qs), (LiveTranslation{TranslationState::working, QString()}));
        // An unchanged text is never sent again.
        t.update({para(u"a"_qs, u"three"_qs)});
        fake.release();
        QTRY_COMPARE(t.state().items.value(u"a"_qs), done(u"T:three"_qs));
        QCOMPARE(fake.texts(), (QStringList{u"one"_qs, u"two"_qs, u"three"_qs}));
    }

    void atMostTwoInFlight()
    {
        FakeTranslate fake;
        fake.hold();
        LiveTranslator t(10, fake.send());
        t.begin(u"lecture"_qs);
        t.setTarget(u"en"_qs);
        t.update(paras(3));
        QList<LiveParagraph> five = paras(5);
        t.update(five);
        QTRY_COMPARE(fake.inFlightNow(), 2);
        // The other three paragraphs wait in the queue without reaching the endpoint. All five are
        // translated in the end, as the limit of three applies to catching up and not to
        // paragraphs that arrive with a target set.
        QCOMPARE(fake.count(), 2);
        fake.release();
        // Jobs leave the queue in order, but their threads may reach the server in
        // any order: wait for every answer, not just the last paragraph's.
        for (const LiveParagraph &p : five)
            QTRY_COMPARE(t.state().items.value(p.id), done(u"T:"_qs + p.text));
        QCOMPARE(fake.count(), 5);
        QCOMPARE(fake.maxInFlight, 2);
    }

    // An answer that belongs to the previous recording never reaches the next one,
    // even when the paragraph ids repeat.
    void lateAnswerOfAnOldRecordingDropped()
    {
        FakeTranslate fake;
        // Keeps call 0 unanswered until the new recording has its translation, which forces the
        // late order instead of hoping for it.
        std::atomic<int> slow{0};
        fake.answer = [&slow](const Request &r, int call) {
            if (call == 0) {
                while (slow.load() == 0)
                    QThread::msleep(1);
            }
            return Answer(u"T:"_qs + r.text);
        };
        LiveTranslator t(10, fake.send());
        t.begin(u"lecture"_qs);
        t.setTarget(u"en"_qs);
        t.update({para(u"p-1"_qs, u"old"_qs)});
        QTRY_COMPARE(fake.count(), 1);
        t.reset();
        t.begin(u"lecture"_qs);
        // No setTarget here: the target outlives reset and begin.
        t.update({para(u"p-1"_qs, u"new"_qs)});
        QTRY_COMPARE(t.state().items.value(u"p-1"_qs), done(u"T:new"_qs));
        slow = 1;
        // Waits until the old request has ended; checking before that would prove nothing about
        // its answer.
        QTRY_COMPARE(t.activeRequests(), 0);
        QCOMPARE(t.state().items.value(u"p-1"_qs), done(u"T:new"_qs));
    }

    void retryWaitEndsOnReset()
    {
        FakeTranslate fake;
        fake.answer = [](const Request &, int) { return Answer(serverError(500, u"error"_qs)); };
        LiveTranslator t(60'000, fake.send());
        t.begin(u"lecture"_qs);
        t.setTarget(u"en"_qs);
        t.update({para(u"a"_qs, u"x"_qs)});
        // The count rises when the request arrives, before its answer, so the reset may land just
        // before the retry wait or inside it. Both must end without a second request.
        QTRY_COMPARE(fake.count(), 1);
        t.reset();
        // The cancelled wait ends at once, not after the minute.
        QTRY_COMPARE(t.activeRequests(), 0);
        QCOMPARE(fake.count(), 1);
    }
};

OSTREL_TEST(LiveTranslatorTest)
#include "LiveTranslatorTest.moc"
