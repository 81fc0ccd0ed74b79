/*
 * Shows the topic summary of a note, makes a new one from its transcript and applies the user's
 * edits. makeTask() asks the server about each transcript block, runResult() merges the answers
 * with the earlier summary, and the result goes to the cache and, if the note is still selected,
 * to the list. m_summaryNote ties the shown summary to its note so that edits reach the right one.
 * m_workingRun ties the working flag to one run, so a run left behind by a change of note cannot
 * alter it.
 */
#include "model/topics/NoteTopics.h"

#include "live/TopicRules.h"
#include "live/TopicsCache.h"
#include "server/NotesAPI.h"
#include "text/Graphemes.h"
#include "text/Lang.h"

#include <QCoroFuture>
#include <QPointer>
#include <QThread>
#include <QtConcurrent>

NoteTopics::NoteTopics(std::shared_ptr<const NotesAPI> api, QString cacheRoot, Hooks hooks, QObject *parent)
    : KeyedListModel<Topic>(parent), m_api(std::move(api)), m_root(std::move(cacheRoot)), m_hooks(std::move(hooks))
{
    Q_ASSERT(m_api && m_hooks.selection && m_hooks.notice);
    m_pool.setMaxThreadCount(maxInFlight);
}

NoteTopics::~NoteTopics()
{
    // Calls handed to the pool are waited for, so destruction can take as long as the requests
    // still out.
    m_pool.waitForDone();
}

QVariant NoteTopics::data(const QModelIndex &index, int role) const
{
    const Topic *topic = at(index.row());
    if (!topic || index.parent().isValid())
        return {};
    switch (role) {
    case IdRole:
        return topic->id;
    case StartMsRole:
        return topic->startMs;
    case EndMsRole:
        return topic->endMs;
    case Qt::DisplayRole:
    case TitleRole:
        return topic->title;
    case BulletsRole:
        return topic->bullets;
    default:
        return {};
    }
}

QHash<int, QByteArray> NoteTopics::roleNames() const
{
    return {{IdRole, "topicId"}, {StartMsRole, "startMs"}, {EndMsRole, "endMs"}, {TitleRole, "title"},
            {BulletsRole, "bullets"}};
}

void NoteTopics::setWorking(bool working)
{
    if (m_working == working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}

// Replaces summary, owner and rows together. The owner is taken from the current selection, so
// callers showing another note's summary must correct it afterwards, as showCached does.
void NoteTopics::show(const std::optional<TopicSummary> &summary)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // Compared before m_summary is replaced. summaryChanged reports a change of source only;
    // changed topics reach the views through setItems.
    const bool sourceChanged = source() != (summary ? summary->source : QString());
    m_summary = summary;
    m_summaryNote = summary ? m_hooks.selection().value_or(QString()) : QString();
    setItems(summary ? summary->topics : QList<Topic>());
    if (sourceChanged)
        Q_EMIT summaryChanged();
}

void NoteTopics::showCached(const QString &id)
{
    show(TopicsCache::load(m_root, id));
    // The id asked for decides the owner, even if the selection hook names another note or none.
    if (m_summary)
        m_summaryNote = id;
}

void NoteTopics::clearForSelection()
{
    // Disowns the run in progress without stopping it: its answers are still saved for its own
    // note, but it no longer touches the working flag or gives a notice.
    m_workingRun = 0;
    setWorking(false);
    show(std::nullopt);
}

// Decides what a run leaves behind; no value means keep what was there. With three blocks and the
// second failed, a matching earlier topic fills the gap and gives three topics. Without a match
// two remain, and they are refused if the note had three before.
std::optional<TopicSummary> NoteTopics::runResult(const QList<std::pair<qint64, qint64>> &spans,
                                                  const QList<std::optional<Topic>> &made,
                                                  const std::optional<TopicSummary> &before)
{
    Q_ASSERT(spans.size() == made.size());
    const qsizetype count = std::count_if(made.cbegin(), made.cend(), [](const auto &t) { return t.has_value(); });
    if (count == 0)
        return std::nullopt;
    QList<Topic> topics;
    for (qsizetype i = 0; i < made.size(); ++i) {
        if (made[i]) {
            topics.append(*made[i]);
            continue;
        }
        // Only summaries made from the transcript are used to fill gaps.
        if (!before || before->source != QLatin1String("transcript"))
            continue;
        // The earlier run's topic of this very block (same id, same stretch) stands in.
        const QString id = u't' + QString::number(i);
        for (const Topic &old : before->topics) {
            if (old.id == id && old.startMs == spans[i].first && old.endMs == spans[i].second) {
                topics.append(old);
                break;
            }
        }
    }
    // Applies to partial runs only. A complete run may replace five old topics with three.
    if (count < made.size() && before && before->topics.size() > topics.size())
        return std::nullopt; // a partial run must not shorten what the note had
    return TopicSummary(QStringLiteral("transcript"), topics);
}

void NoteTopics::make(const QString &id, const QList<Segment> &segments, const QString &kind)
{
    makeTask(id, segments, kind);
}

// The arguments are copies because the caller's references would not survive the first wait.
QCoro::Task<> NoteTopics::makeTask(QString id, QList<Segment> segments, QString kind)
{
    Q_ASSERT(QThread::currentThread() == thread());
    // A second request during a run is ignored, not queued.
    if (id.isEmpty() || m_working)
        co_return;
    const QList<TopicRules::Block> blocks = TopicRules::blocks(segments);
    if (blocks.isEmpty())
        co_return;
    if (kind.isEmpty())
        kind = QStringLiteral("lecture");
    const quint64 run = ++m_runs;
    m_workingRun = run;
    setWorking(true);

    // All blocks are handed to the pool at once; its three threads keep at most
    // three requests out, and the answers are taken back in block order.
    const std::shared_ptr<const NotesAPI> api = m_api;
    QList<QFuture<Result<ParagraphSummary, APIError>>> calls;
    for (const TopicRules::Block &block : blocks) {
        const QString text = Graphemes::first(block.text, maxBlockChars);
        calls.append(QtConcurrent::run(&m_pool, [api, text, kind] { return api->paragraphSummary(text, kind); }));
    }
    const QPointer<NoteTopics> self(this);
    QList<std::optional<Topic>> made;
    // Waiting in block order does not slow the requests, which are running already; an answer that
    // comes early just waits for its turn.
    for (qsizetype i = 0; i < calls.size(); ++i) {
        QFuture<Result<ParagraphSummary, APIError>> call = calls[i];
        const Result<ParagraphSummary, APIError> answer = co_await call;
        if (!self)
            co_return;
        if (!answer) {
            // A failed block keeps an empty slot, so that position i in `made` still means block i
            // when runResult compares ids and spans.
            made.append(std::nullopt);
            continue;
        }
        made.append(Topic(u't' + QString::number(i), blocks[i].startMs, blocks[i].endMs,
                          answer->title.value_or(QString()), answer->bullets.value_or(QList<QString>())));
    }

    // Asked after the waits, since the user may have opened another note meanwhile. In that case
    // the earlier summary comes from the cache, because m_summary belongs to the other note.
    const bool shown = m_hooks.selection() == id;
    const std::optional<TopicSummary> before = shown ? m_summary : TopicsCache::load(m_root, id);
    QList<std::pair<qint64, qint64>> spans;
    for (const TopicRules::Block &block : blocks)
        spans.append({block.startMs, block.endMs});
    if (const std::optional<TopicSummary> result = runResult(spans, made, before)) {
        // Saved even when the note is no longer shown, so the work is there when it is opened
        // again.
        TopicsCache::save(m_root, *result, id);
        if (shown)
            show(result);
    }
    if (m_workingRun != run)
        co_return; // another note was opened meanwhile: its state is not this run's
    m_workingRun = 0;
    setWorking(false);
    const qsizetype count = std::count_if(made.cbegin(), made.cend(), [](const auto &t) { return t.has_value(); });
    // Told also when runResult kept the old summary. With five blocks and three answers the notice
    // says 3 of 5.
    if (count < blocks.size()) {
        const QString total = QString::number(blocks.size());
        const QString done = QString::number(count);
        m_hooks.notice(T(u"요약을 "_qs + total + u"개 가운데 "_qs + done + u"개만 만들었습니다. 다시 누르면 처음부터 만듭니다."_qs,
                         u"Made only "_qs + done + u" of "_qs + total + u" summaries. Click again to start over."_qs));
    }
}

void NoteTopics::editTopic(const QString &noteId, const QString &topicId, int position, const QString &text)
{
    // A negative position means the title; zero and above number the bullets.
    edit(noteId, topicId, position < 0 ? std::nullopt : std::optional<qint64>(position), text);
}

void NoteTopics::edit(const QString &noteId, const QString &topicId, std::optional<qint64> bullet,
                      const QString &text)
{
    // Only the summary of that very note: an edit that outlived its note changes nothing.
    if (noteId.isEmpty() || noteId != m_summaryNote || !m_summary)
        return;
    // The edit is made on a copy, and a change that is not accepted leaves list and cache as they
    // were.
    TopicSummary copy = *m_summary;
    const bool changed = bullet ? copy.setBullet(text, *bullet, topicId) : copy.setTitle(text, topicId);
    if (!changed)
        return;
    show(copy);
    TopicsCache::save(m_root, copy, noteId);
}
