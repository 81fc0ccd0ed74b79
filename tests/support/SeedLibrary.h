#pragma once

#include "support/FakeLibrary.h"
#include "support/FakeNoteTools.h"
#include "live/TopicRecords.h"

#include <QDateTime>
#include <QJsonObject>

// A library of real shape for view tests and the screenshot runs: Korean,
// English and Japanese lectures and meetings over a week, newest first, with
// titles and folder names long enough to test every place that shows them,
// eighteen templates, and the demo search word in more than one note. The newest
// note is a
// finished economics lecture with a long transcript (three speakers, a stretch
// where nothing was heard), a document with a section of every type, evidence
// into the transcript, to-dos and names the recogniser got wrong. Around it:
// meetings with to-dos, notes in folders, one still being organised and one that
// failed. It also serves the to-dos list the notes' action items make, and the
// note tools (names check, an answer to the demo question, the vocabulary).
class SeedLibrary
{
public:
    // Plants the notes into `library`, started relative to `now`, and serves
    // /v1/todos and the note tools on `http` (the same server as the library).
    SeedLibrary(FakeServer &http, FakeLibrary &library, const QDateTime &now);
    ~SeedLibrary();
    SeedLibrary(const SeedLibrary &) = delete;
    SeedLibrary &operator=(const SeedLibrary &) = delete;

    // The lecture the screenshot scripts open first.
    static QString lectureId() { return QStringLiteral("rec-econ-07"); }
    // Its title and folder: long, as real ones get.
    static QString lectureTitle();
    static QString lectureFolder();
    static FakeLibrary::Note lecture(const QDateTime &startedAt);
    // The names check the server answers for the lecture (snake_case, as sent):
    // high- and low-confidence suggestions, a term and one without a suggestion.
    static QJsonObject lectureNames();
    // The vocabulary of the seeded profile.
    static QStringList vocabulary();
    // The lecture's answer to "탄력성이 무엇인가요?".
    static QJsonObject lectureAnswer();

    // The topic summary a note has once it was made (the lecture has none at
    // first), and its entry in the local cache under `storeRoot`.
    static TopicSummary topicsOf(const QString &id);
    static void storeTopics(const QString &storeRoot, const QString &id);

    FakeNoteTools &tools() { return m_tools; }

private:
    struct State;
    std::shared_ptr<State> m_state;
    FakeNoteTools m_tools;
};
