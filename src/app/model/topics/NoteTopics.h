#pragma once

#include "model/lists/KeyedListModel.h"

#include "live/TopicRecords.h"
#include "records/TranscriptRecords.h"

#include <QCoroTask>
#include <QString>
#include <QThreadPool>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class NotesAPI;

// The topic summary of the open note, one row a topic, and its making from the
// final transcript: the transcript is cut into blocks, each block is summarised by
// the server (never more than three requests out at once), and the topics are kept
// in block order and cached under the note's id.
//
// A run that made only some of its blocks never leaves the note with fewer topics
// than it had: a failed block keeps the earlier topic of the same block, and when
// the result is still shorter than the summary held before, that one stays.
// Results of a run are cached for the note it ran for, but shown only while that
// note is still open.
//
// Main thread only; the summary requests run on a pool of the object's own.
class NoteTopics : public KeyedListModel<Topic>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
    Q_PROPERTY(QString source READ source NOTIFY summaryChanged) // "live", "transcript"; empty: none

public:
    static constexpr int maxInFlight = 3;
    static constexpr qsizetype maxBlockChars = 8000;

    enum Role { IdRole = Qt::UserRole + 1, StartMsRole, EndMsRole, TitleRole, BulletsRole };
    Q_ENUM(Role)

    struct Hooks
    {
        std::function<std::optional<QString>()> selection; // the open note's id
        std::function<void(const QString &)> notice;
    };

    // `cacheRoot`: the local store's folder, where the topics cache lives.
    NoteTopics(std::shared_ptr<const NotesAPI> api, QString cacheRoot, Hooks hooks, QObject *parent = nullptr);
    ~NoteTopics() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool working() const { return m_working; }
    QString source() const { return m_summary ? m_summary->source : QString(); }
    const std::optional<TopicSummary> &summary() const { return m_summary; }

    // Makes the summary of note `id` from its segments; `kind` is sent with each
    // block ("lecture" when empty). Refused while a run for the open note is out,
    // or when the segments give no block.
    void make(const QString &id, const QList<Segment> &segments, const QString &kind);
    QCoro::Task<> makeTask(QString id, QList<Segment> segments, QString kind);
    // Changes a topic's title (`bullet` none) or one bullet (an empty text removes
    // it) of the summary shown for note `noteId` (the note the edit was opened
    // on), and caches it under that note when something changed; nothing when the
    // summary shown is another note's. `position` -1 stands for the title (as the
    // topic block reports it).
    void editTopic(const QString &noteId, const QString &topicId, int position, const QString &text);
    void edit(const QString &noteId, const QString &topicId, std::optional<qint64> bullet, const QString &text);

    // Shows what the cache holds for note `id` (none: nothing).
    void showCached(const QString &id);
    // Shows a summary for the open note (live topics that arrived while it is open).
    void show(const std::optional<TopicSummary> &summary);
    // Another note is open: nothing shown, no run of the old note counts as working.
    void clearForSelection();

    // What a run leaves: the made topics (in block order, `made[i]` none for a
    // failed block; `spans` the blocks' start and end), merged with the summary
    // held before. None: keep `before`.
    // (The blocks come as spans: this header stays clear of the core's TopicRules,
    // whose name the views' rules object shares.)
    static std::optional<TopicSummary> runResult(const QList<std::pair<qint64, qint64>> &spans,
                                                 const QList<std::optional<Topic>> &made,
                                                 const std::optional<TopicSummary> &before);

Q_SIGNALS:
    void workingChanged();
    void summaryChanged();

protected:
    QString keyOf(const Topic &topic) const override { return topic.id; }

private:
    void setWorking(bool working);

    std::shared_ptr<const NotesAPI> m_api;
    QString m_root;
    Hooks m_hooks;
    QThreadPool m_pool; // maxInFlight threads: the cap on requests out, across runs
    std::optional<TopicSummary> m_summary;
    QString m_summaryNote; // the note m_summary belongs to
    bool m_working = false;
    quint64 m_runs = 0;
    quint64 m_workingRun = 0; // the run `working` stands for; 0 after a change of note
};
