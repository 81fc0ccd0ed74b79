/*
 * Two coroutines fetch a note's parts on m_pool and write them into the shared DetailState.
 * loadDetail needs the record first, because it decides which other parts are worth asking for;
 * reloadContent skips the record. Both take a stamp before their first request, and after waiting
 * they check that the loader exists and the note is still open before they write. The transcript,
 * document and record are also checked against the stamp.
 */
#include "model/library/NoteLoader.h"

#include "model/library/Running.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThreadPool>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

NoteLoader::NoteLoader(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, DetailState *detail, Hooks hooks,
                       QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_pool(pool), m_detail(detail), m_hooks(std::move(hooks))
{
}

QCoro::Task<> NoteLoader::loadDetail(QString id)
{
    using Part = DetailState::Part;
    const QPointer<NoteLoader> self(this);
    // Lives in the coroutine frame, so the load is tied to m_running until the coroutine ends,
    // whichever co_return it takes.
    const Running running(self, m_running);
    // Has to be taken before the first request. Taken later, it would miss a write made while the
    // request was under way, and an older answer could replace that write.
    const quint64 since = m_detail->stamp();
    const std::shared_ptr<const NotesAPI> api = m_api;

    // Futures are made before their co_await: GCC 12 destroys a lambda temporary
    // of a co_await expression twice.
    QFuture<Result<Recording, APIError>> recordingCall = QtConcurrent::run(m_pool, [api, id] { return api->recording(id); });
    const Result<Recording, APIError> recording = co_await recordingCall;
    // `self` comes first because isOpen() reads a member.
    if (!self || !isOpen(id))
        co_return;
    // Without the record the load ends with an error and `loaded` isn't called. A failed
    // transcript or document further down sets no error and doesn't stop the load.
    if (!recording) {
        m_detail->setError(recording.error().message());
        co_return;
    }
    if (m_detail->untouchedSince(Part::recording, since)) {
        m_detail->setRecording(recording.value());
        m_detail->setError({});
    }

    // Only what the note lacks, both at once; each is shown as it arrives.
    const Recording &r = recording.value();
    // An absent `transcriptReady` counts as not ready. What the note lacks is judged only now, so
    // a part that a reload filled in during the wait isn't fetched again.
    const bool wantTranscript = r.transcriptReady.value_or(false) && !m_detail->hasTranscript();
    const bool wantDocument = r.progress == "ready"_L1 && !m_detail->hasDocument();
    QFuture<Result<Transcript, APIError>> transcriptCall;
    QFuture<Result<NoteDocument, APIError>> documentCall;
    if (wantTranscript)
        transcriptCall = QtConcurrent::run(m_pool, [api, id] { return api->transcript(id); });
    if (wantDocument)
        documentCall = QtConcurrent::run(m_pool, [api, id] { return api->document(id); });

    if (wantTranscript) {
        // The answers are taken in a fixed order: a document that finishes first is shown only
        // after the transcript and the marks have been dealt with.
        const Result<Transcript, APIError> transcript = co_await transcriptCall;
        if (!self || !isOpen(id))
            co_return;
        if (transcript && m_detail->untouchedSince(Part::transcript, since)) {
            m_detail->setTranscript(transcript.value());
            m_hooks.contentShown(id);
        }
        // The marks come with a missing transcript only.
        QFuture<Result<QList<Mark>, APIError>> marksCall = QtConcurrent::run(m_pool, [api, id] { return api->marks(id); });
        const Result<QList<Mark>, APIError> marks = co_await marksCall;
        if (!self || !isOpen(id))
            co_return;
        if (marks)
            m_detail->setMarks(marks.value());
    }
    if (wantDocument) {
        const Result<NoteDocument, APIError> document = co_await documentCall;
        if (!self || !isOpen(id))
            co_return;
        if (document && m_detail->untouchedSince(Part::document, since))
            m_detail->setDocument(document.value());
    }
    // Asks the state, not `wantDocument`, so a document that was already there counts too.
    m_hooks.loaded(id, m_detail->hasDocument());
}

QCoro::Task<> NoteLoader::reloadContent(QString id)
{
    using Part = DetailState::Part;
    const QPointer<NoteLoader> self(this);
    const Running running(self, m_running);
    const quint64 since = m_detail->stamp();
    const std::shared_ptr<const NotesAPI> api = m_api;
    // Both whatever the note's state: an edit may have changed either.
    QFuture<Result<Transcript, APIError>> transcriptCall =
        QtConcurrent::run(m_pool, [api, id] { return api->transcript(id); });
    QFuture<Result<NoteDocument, APIError>> documentCall =
        QtConcurrent::run(m_pool, [api, id] { return api->document(id); });
    // Both answers are awaited before anything is written, so transcript and document change
    // together.
    const Result<Transcript, APIError> transcript = co_await transcriptCall;
    const Result<NoteDocument, APIError> document = co_await documentCall;
    if (!self || !isOpen(id))
        co_return;
    // A part that failed keeps what is shown.
    if (transcript && m_detail->untouchedSince(Part::transcript, since))
        m_detail->setTranscript(transcript.value());
    if (document && m_detail->untouchedSince(Part::document, since))
        m_detail->setDocument(document.value());
    // Called even if neither part was replaced.
    m_hooks.contentShown(id);
}

namespace DetailFocus {

std::optional<DetailState::Range> ofItem(const DocItem &item)
{
    if (!item.evidence || item.evidence->isEmpty())
        return std::nullopt;
    return ofEvidence(item.evidence->first());
}

DetailState::Range ofEvidence(const Evidence &evidence)
{
    // An evidence running from segment 9 to 4 gives the range 4 to 9.
    return DetailState::ordered(evidence.segStart, evidence.segEnd);
}

} // namespace DetailFocus
