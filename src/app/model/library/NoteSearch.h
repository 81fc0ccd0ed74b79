#pragma once

#include "model/library/RecordingListModel.h"

#include "records/TranscriptRecords.h"
#include "base/CancelToken.h"
#include "server/NotesAPI.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QThreadPool;

// The search across all folders while the user types. A request goes out only
// after 250 ms without a further keystroke; every keystroke starts a new
// generation, and an answer is shown only while its generation is the newest,
// so a slow answer for an older text never replaces a newer one (its request is
// also cancelled). A failed search shows no results and no message.
// Main thread only; the request runs on `pool`.
class NoteSearch : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(RecordingListModel *results READ results CONSTANT)

public:
    static constexpr int debounceMs = 250;

    NoteSearch(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, QObject *parent = nullptr);

    // The search field's text changed. Returns at once.
    Q_INVOKABLE void search(const QString &text);

    bool searching() const { return m_searching; }
    RecordingListModel *results() { return &m_results; }
    const QList<Recording> &resultList() const { return m_results.items(); }
    quint64 generation() const { return m_generation; }
    bool pending() const { return m_debounce.isActive(); } // waiting out the pause after a keystroke

Q_SIGNALS:
    void searchingChanged();

private:
    void setSearching(bool searching);
    QCoro::Task<> run(quint64 generation, QString query, CancelToken cancel);

    std::shared_ptr<const NotesAPI> m_api;
    QThreadPool *m_pool;
    RecordingListModel m_results;
    QTimer m_debounce;
    QString m_query;
    CancelToken m_cancel;
    quint64 m_generation = 0;
    bool m_searching = false;
};

// Opening a search result.
namespace SearchJump {

// Whether a folder filter must be left so that the list shows the result.
bool leavesFilter(const std::optional<QString> &folderFilter, const std::optional<QString> &resultFolder);

// The transcript line to mark for a match at `snippetMs`: the last segment, in
// transcript order, that starts at or before it; none when no segment does.
std::optional<qint64> segmentFor(const QList<Segment> &segments, qint64 snippetMs);

// How often and how far apart the jump looks for the loaded transcript.
constexpr int tries = 40;
constexpr int retryMs = 150;

// After a result opened: looks for its transcript at once and then every
// `pauseMs`, `tries` times at most. `segmentsIfOpen` gives the open transcript's
// segments only while note `id` is the open one and its transcript is loaded.
// The first look that finds them ends the task: it calls `mark` with the line
// for `snippetMs` when there is one. Returns the number of looks. Ends early when
// `context` goes. Main thread.
using SegmentsIfOpen = std::function<std::optional<QList<Segment>>(const QString &id)>;
QCoro::Task<int> markWhenLoaded(QPointer<QObject> context, QString id, qint64 snippetMs, SegmentsIfOpen segmentsIfOpen,
                                std::function<void(qint64 segmentIdx)> mark, int pauseMs = retryMs);

} // namespace SearchJump
