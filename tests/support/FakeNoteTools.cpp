/*
 * Registers handlers on a given FakeServer that answer summaries, names checks, questions and
 * profile requests from scripted data. The handlers and the FakeNoteTools object share one State,
 * which the setters fill in under its mutex. A request first passes the gate and then the fault,
 * both run without the lock, and only then reads or changes the state under it. Summaries follow
 * the same path in a handler of their own, which also counts the requests held at the gate.
 */
#include "support/FakeNoteTools.h"

#include <QJsonArray>

#include <atomic>
#include <mutex>

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

// Held by shared pointer in each handler as well as in the object, so a handler that runs after
// the object is gone still finds its data.
struct FakeNoteTools::State
{
    mutable std::mutex mutex;
    QMap<QString, QJsonObject> names;
    QMap<QString, QJsonObject> answers;
    QList<std::pair<QString, QJsonObject>> summaries; // by a phrase of the block
    QStringList vocabulary;
    Fault fault;
    Gate gate;
    // Atomic, so that counting and reading need no lock, even while requests are blocked in the
    // gate.
    std::atomic<int> inFlight{0};
    std::atomic<int> mostInFlight{0};

    // Reads the vocabulary without locking; the caller must hold the mutex.
    QJsonObject me() const
    {
        return {{u"id"_qs, u"u1"_qs}, {u"can_upload"_qs, true}, {u"vocabulary"_qs, QJsonArray::fromStringList(vocabulary)}};
    }
};

FakeNoteTools::FakeNoteTools(FakeServer &http) : m_state(std::make_shared<State>())
{
    const std::shared_ptr<State> state = m_state;
    // Every handler: the gate, then the fault, then the work under the lock.
    auto route = [&http, state](const QByteArray &method, const QString &pattern,
                                std::function<Reply(State &, const Request &)> work) {
        http.on(method, pattern, [state, work](const Request &request) {
            Gate gate;
            Fault fault;
            {
                // Both functions are copied under the lock and called outside it. A gate that
                // blocks then holds up neither other requests nor the setters. The fault is fixed
                // at this point, so one set while a request waits at the gate does not touch that
                // request.
                std::lock_guard lock(state->mutex);
                gate = state->gate;
                fault = state->fault;
            }
            if (gate)
                gate(request);
            if (fault) {
                if (std::optional<Reply> reply = fault(request))
                    return *reply;
            }
            std::lock_guard lock(state->mutex);
            return work(*state, request);
        });
    };

    // Does not use route(), because the count has to go up before the gate and down after it.
    http.on("POST", u"/v1/live/paragraphs/summary"_qs, [state](const Request &request) {
        const int now = ++state->inFlight;
        // Raises the maximum without a lock. If now is 3 and the maximum 2, it stores 3; if
        // another thread stored 4 first, the failed exchange loads 4 into most and the loop ends.
        for (int most = state->mostInFlight; now > most && !state->mostInFlight.compare_exchange_weak(most, now);)
            ;
        Gate gate;
        Fault fault;
        {
            std::lock_guard lock(state->mutex);
            gate = state->gate;
            fault = state->fault;
        }
        if (gate)
            gate(request);
        // Counted down before the fault is asked, so a request that gets a fault's reply is not
        // left in the count.
        --state->inFlight;
        if (fault) {
            if (std::optional<Reply> reply = fault(request))
                return *reply;
        }
        const QString text = request.json().value(u"text"_qs).toString();
        {
            std::lock_guard lock(state->mutex);
            // The scripted summary whose phrase comes first in the block.
            qsizetype first = -1;
            QJsonObject scripted;
            for (const auto &[phrase, summary] : std::as_const(state->summaries)) {
                const qsizetype at = text.indexOf(phrase);
                // With "budget" at position 40 and "launch" at 8, "launch" wins whatever the order
                // of scripting. At equal positions the one scripted earlier stays.
                if (at >= 0 && (first < 0 || at < first)) {
                    first = at;
                    scripted = summary;
                }
            }
            if (first >= 0)
                return Reply::json(scripted);
        }
        // Unscripted text of 30 characters gets its first 12 as title and "30 chars" as its one
        // bullet.
        return Reply::json(QJsonObject{{u"title"_qs, text.left(12)},
                                       {u"bullets"_qs, QJsonArray{u"%1 chars"_qs.arg(text.size())}}});
    });
    route("POST", u"/v1/recordings/{id}/names"_qs, [](State &s, const Request &r) {
        return Reply::json(s.names.value(r.params.value(u"id"_qs), QJsonObject{{u"names"_qs, QJsonArray()}}));
    });
    // Questions are matched by their exact text; others are echoed after "Re: ".
    route("POST", u"/v1/recordings/{id}/ask"_qs, [](State &s, const Request &r) {
        const QString question = r.json().value(u"question"_qs).toString();
        return Reply::json(s.answers.value(question, QJsonObject{{u"answer"_qs, u"Re: "_qs + question}}));
    });
    route("GET", u"/v1/me"_qs, [](State &s, const Request &) { return Reply::json(s.me()); });
    route("PUT", u"/v1/me/vocabulary"_qs, [](State &s, const Request &r) {
        // The new terms replace the whole list, so a body without "terms" empties it.
        s.vocabulary.clear();
        for (const QJsonValue &v : r.json().value(u"terms"_qs).toArray())
            s.vocabulary.append(v.toString());
        return Reply::json(s.me());
    });
}

FakeNoteTools::~FakeNoteTools() = default;

void FakeNoteTools::setNames(const QString &recordingId, const QJsonObject &check)
{
    std::lock_guard lock(m_state->mutex);
    // A second script for the same recording replaces the first.
    m_state->names.insert(recordingId, check);
}

void FakeNoteTools::setAnswer(const QString &question, const QJsonObject &answer)
{
    std::lock_guard lock(m_state->mutex);
    m_state->answers.insert(question, answer);
}

void FakeNoteTools::setSummary(const QString &phrase, const QJsonObject &summary)
{
    std::lock_guard lock(m_state->mutex);
    // Appended, not replaced: scripting the same phrase twice leaves the first summary in force.
    m_state->summaries.append({phrase, summary});
}

void FakeNoteTools::setVocabulary(const QStringList &terms)
{
    std::lock_guard lock(m_state->mutex);
    m_state->vocabulary = terms;
}

QStringList FakeNoteTools::vocabulary() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->vocabulary;
}

void FakeNoteTools::setFault(Fault fault)
{
    std::lock_guard lock(m_state->mutex);
    // An empty function turns faults off again, because the handlers test it before calling;
    // setGate() works the same way.
    m_state->fault = std::move(fault);
}

void FakeNoteTools::setGate(Gate gate)
{
    std::lock_guard lock(m_state->mutex);
    m_state->gate = std::move(gate);
}

int FakeNoteTools::summariesInFlight() const
{
    return m_state->inFlight;
}

int FakeNoteTools::mostSummariesInFlight() const
{
    return m_state->mostInFlight;
}

// Builds a value that can go straight into setNames(). The pairs keep their order, and an empty
// list gives an empty names check.
QJsonObject FakeNoteTools::namesOf(const QList<std::pair<QString, QString>> &pairs)
{
    QJsonArray names;
    for (const auto &[heard, suggestion] : pairs)
        names.append(QJsonObject{{u"heard"_qs, heard},
                                 {u"suggestion"_qs, suggestion},
                                 {u"kind"_qs, u"person"_qs},
                                 {u"confidence"_qs, u"high"_qs},
                                 {u"reason"_qs, u"sounds alike"_qs},
                                 {u"count"_qs, 1},
                                 {u"segments"_qs, QJsonArray()}});
    return {{u"names"_qs, names}};
}
