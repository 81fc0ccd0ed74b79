#pragma once

#include "model/lists/KeyedListModel.h"

#include "records/LibraryRecords.h"
#include "texts/RecordingTexts.h"

#include <QDateTime>
#include <QTimeZone>

#include <functional>

// Recordings as a view list: the notes list of the current folder (grouped by
// day) or the search results (not grouped). Rows follow each fetched list by id
// (see KeyedListModel). Main thread only.
class RecordingListModel : public KeyedListModel<Recording>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,      // the server's title; empty when it has none
        ProgressRole,
        TranscriptReadyRole,
        StartedAtRole,
        DurationRole,   // "m:ss", empty when unknown
        ReviewCountRole,
        FolderRole,     // empty when none
        SnippetRole,
        SnippetMsRole,  // -1 when none
        DayLabelRole,   // the header of the row's day group
        DayStartRole,   // whether the row opens a day group (always false when not grouped)
        DurationMsRole, // -1 when unknown
        // What a row shows, in the UI language (see retranslate()).
        ShownTitleRole, // the title, else the kind's untitled name
        StateTextRole,  // processing or review; empty: no state part
        StateToneRole,  // RowState::Tone
        StateBusyRole,  // a spinner before the state
        TimeTextRole,   // the start's time of day
        KindTextRole,   // the kind's word; empty for another kind
        MetaTextRole,   // date, duration and folder (a search result's line)
        SnippetTextRole, // the match's time and snippet
    };
    Q_ENUM(Role)

    using Clock = std::function<QDateTime()>;

    // `now` is read for the day labels (today, yesterday); the local time zone by default.
    explicit RecordingListModel(bool groupByDay, QObject *parent = nullptr, Clock now = {},
                                QTimeZone zone = QTimeZone::systemTimeZone());

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRecordings(const QList<Recording> &recordings);
    // The day labels say "today" and "yesterday": call when the date may have
    // changed (the labels are re-read, the groups stay as they are).
    void relabelDays();
    // The UI language changed: the rows' texts are announced again.
    void retranslate();

protected:
    QString keyOf(const Recording &r) const override { return r.id; }
    void afterUpdate(const QSet<QString> &changedKeys) override;

private:
    QDate dayAt(qsizetype row) const;
    bool startsAt(qsizetype row) const;
    void rememberGroups();
    // The row's state part, worked out once for each progress and review count
    // in the current language (three roles read it).
    const RowState &stateOf(const Recording &r) const;

    bool m_grouped;
    Clock m_now;
    QTimeZone m_zone;
    // Each row's day and group start as last announced, by id: what a view shows.
    QHash<QString, std::pair<QDate, bool>> m_shownGroups;
    mutable QHash<std::pair<QString, qint64>, RowState> m_states;
};
