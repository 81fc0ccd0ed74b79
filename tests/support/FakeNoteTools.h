#pragma once

#include "support/FakeServer.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The note tools of the notes API on a FakeServer: block summaries, the names
// check, questions about a recording, and the profile's vocabulary. Answers are
// scripted by the test; what is not scripted gets a plain answer made from the
// request (a summary titled after the text, an empty names check, an answer that
// echoes the question). Failures and gates are per request, decided by a
// predicate on the request. Routes it does not serve stay free, so it shares a
// FakeServer with FakeLibrary (which does the find-and-replace).
// Everything is guarded by one lock; handlers run on the server's threads.
class FakeNoteTools
{
public:
    // Decides per request: a reply replaces the normal answer.
    using Fault = std::function<std::optional<FakeServer::Reply>(const FakeServer::Request &)>;
    // Called before a request takes effect, outside the lock; it may block.
    using Gate = std::function<void(const FakeServer::Request &)>;

    explicit FakeNoteTools(FakeServer &http);
    ~FakeNoteTools();
    FakeNoteTools(const FakeNoteTools &) = delete;
    FakeNoteTools &operator=(const FakeNoteTools &) = delete;

    // POST /v1/recordings/{id}/names answers this (the server's snake_case form).
    void setNames(const QString &recordingId, const QJsonObject &check);
    // POST /v1/recordings/{id}/ask answers this for the question.
    void setAnswer(const QString &question, const QJsonObject &answer);
    // POST /v1/live/paragraphs/summary answers this ({title, bullets}) for a
    // block holding `phrase`; of several, the phrase that comes first wins.
    void setSummary(const QString &phrase, const QJsonObject &summary);
    // GET /v1/me and PUT /v1/me/vocabulary keep this vocabulary.
    void setVocabulary(const QStringList &terms);
    QStringList vocabulary() const;

    void setFault(Fault fault);
    void setGate(Gate gate);

    // Summary requests out at once now, and the most there ever were.
    int summariesInFlight() const;
    int mostSummariesInFlight() const;

    // A names check in the snake_case form the server sends: one suggestion per
    // (heard, suggestion) pair, confidence high, kind person.
    static QJsonObject namesOf(const QList<std::pair<QString, QString>> &pairs);

private:
    struct State;
    std::shared_ptr<State> m_state;
};
