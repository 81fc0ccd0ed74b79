/*
 * Each call of search() raises m_generation, cancels the previous request and restarts the
 * m_debounce timer. When the timer fires, run() sends the query on m_pool and fills m_results,
 * provided its generation is still current.
 */
#include "model/library/NoteSearch.h"

#include "text/TextTrim.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QThreadPool>
#include <QtConcurrent>

NoteSearch::NoteSearch(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, QObject *parent)
    : QObject(parent), m_api(std::move(api)), m_pool(pool), m_results(false)
{
    m_debounce.setSingleShot(true);
    m_debounce.setInterval(debounceMs);
    connect(&m_debounce, &QTimer::timeout, this, [this] {
        // A cancelled token can't serve the next request, so each one gets its own. search()
        // cancels whichever is stored here.
        m_cancel = CancelToken::create();
        run(m_generation, m_query, m_cancel);
    });
}

void NoteSearch::search(const QString &text)
{
    // Needed for empty text too, where no new run follows: if generation 1 is under way and the
    // field is cleared, its answer finds 2 and is dropped.
    ++m_generation;
    m_cancel.cancel();
    m_debounce.stop();
    m_query = trimEditText(text);
    if (m_query.isEmpty()) {
        m_results.setRecordings({});
        setSearching(false);
        return;
    }
    setSearching(true);
    m_debounce.start();
}

QCoro::Task<> NoteSearch::run(quint64 generation, QString query, CancelToken cancel)
{
    const QPointer<NoteSearch> self(this);
    const std::shared_ptr<const NotesAPI> api = m_api;
    // Made before the co_await: GCC 12 destroys a lambda temporary of a co_await
    // expression twice.
    QFuture<Result<QList<Recording>, APIError>> call =
        QtConcurrent::run(m_pool, [api, query, cancel] { return api->recordings(query, std::nullopt, cancel); });
    const Result<QList<Recording>, APIError> answer = co_await call;
    // An outdated run also leaves `searching` alone, since that now belongs to the newer search.
    if (!self || generation != m_generation)
        co_return;
    m_results.setRecordings(answer ? answer.value() : QList<Recording>());
    setSearching(false);
}

void NoteSearch::setSearching(bool searching)
{
    if (m_searching == searching)
        return;
    m_searching = searching;
    Q_EMIT searchingChanged();
}

namespace SearchJump {

bool leavesFilter(const std::optional<QString> &folderFilter, const std::optional<QString> &resultFolder)
{
    return folderFilter && (!resultFolder || *resultFolder != *folderFilter);
}

std::optional<qint64> segmentFor(const QList<Segment> &segments, qint64 snippetMs)
{
    std::optional<qint64> found;
    // No early exit, so the last match wins: with starts 0, 5000 and 9000, a snippet at 6000 gives
    // the segment at 5000.
    for (const Segment &segment : segments)
        if (segment.startMs <= snippetMs)
            found = segment.idx;
    return found;
}

QCoro::Task<int> markWhenLoaded(QPointer<QObject> context, QString id, qint64 snippetMs,
                                SegmentsIfOpen segmentsIfOpen, std::function<void(qint64 segmentIdx)> mark,
                                int pauseMs)
{
    for (int look = 1; look <= tries; ++look) {
        if (!context)
            co_return look - 1;
        if (const std::optional<QList<Segment>> segments = segmentsIfOpen(id)) {
            if (const std::optional<qint64> line = segmentFor(*segments, snippetMs))
                mark(*line);
            co_return look;
        }
        // No pause follows the last look: 40 looks at 150 ms make 39 pauses, about 5.9 seconds.
        if (look < tries)
            co_await QCoro::sleepFor(std::chrono::milliseconds(pauseMs));
    }
    co_return tries;
}

} // namespace SearchJump
