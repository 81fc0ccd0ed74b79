#pragma once

#include "model/lists/KeyedListModel.h"

#include "audio/gaps/InputGap.h"
#include "records/TranscriptRecords.h"

#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>
#include <vector>

// One segment of the transcript pane with what its row shows beside the text:
// whether it opens a paragraph, the paragraph head's time and speaker, and the
// input gaps shown just above it.
struct TranscriptRow
{
    Segment segment;
    bool paragraphStart = false;
    bool first = false;    // the transcript's first segment: its head has no space above
    QString headTime;      // wall clock, or the position without a start time
    QString speakerName;   // empty when the speaker has no display name
    bool showSpeaker = false;
    QList<InputGap> gapsBefore;
    QString gapBase;       // the base time the gap texts were made with (for row equality)

    bool operator==(const TranscriptRow &) const = default;
};

// The transcript pane's rows. The transcript, gaps and start time come in as a
// whole and are diffed by segment idx; the play position and the focus come in
// often and touch only the rows whose highlight changes: the segment under the
// position is found by binary search over the start times, so a position update
// costs O(log n) and announces at most two rows. Main thread only.
class TranscriptListModel : public KeyedListModel<TranscriptRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the note state")

    Q_PROPERTY(bool hasTranscript READ hasTranscript NOTIFY contentChanged)
    // The gaps after the last line: a handful of lines in the list's footer,
    // changed only with the content, so not a list model of their own.
    Q_PROPERTY(QVariantList gapsAfter READ gapsAfter NOTIFY contentChanged)
    // The row of the focus's lower end, -1 without a focus; changes only when the
    // focus does, so a view scrolls once per new focus.
    Q_PROPERTY(int focusRow READ focusRow NOTIFY focusRowChanged)
    Q_PROPERTY(int playingRow READ playingRow NOTIFY playingRowChanged)

public:
    enum Role {
        IdxRole = Qt::UserRole + 1,
        TextRole,
        StartMsRole,
        ParagraphStartRole,
        FirstRole,
        HeadTimeRole,
        PlayHelpRole,
        SpeakerNameRole,
        ShowSpeakerRole,
        CorrectionRole,     // empty without an original text
        CorrectionHelpRole,
        GapsBeforeRole,     // list of {symbol, time, line}
        PlayingRole,
        FocusedRole,
        EditKeyRole,
    };
    Q_ENUM(Role)

    explicit TranscriptListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The open note's transcript (none while it is not loaded), its input gaps and
    // its start time (ISO text; none or unreadable falls back to positions).
    void setContent(const std::optional<Transcript> &transcript, const QList<InputGap> &gaps,
                    const std::optional<QString> &startedAt);
    // The play position while the player is loaded and playing; none otherwise.
    void setPosition(std::optional<qint64> positionMs);
    // The focused closed range of segment idx values, either order; none clears.
    void setFocus(std::optional<std::pair<qint64, qint64>> range);
    // The zone wall-clock times are shown in (the system's by default; tests).
    void setTimeZone(const QTimeZone &zone) { m_zone = zone; }

    bool hasTranscript() const { return m_hasTranscript; }
    QVariantList gapsAfter() const { return m_gapsAfter; }
    int focusRow() const { return m_focusRow; }
    int playingRow() const { return m_playingRow; }
    const Segment *segment(qint64 idx) const;
    // Rows announced by the last setPosition (tests and the benchmark).
    int lastTouchedRows() const { return m_lastTouched; }

    // The row holding `positionMs` (start included, end excluded) among segments
    // ordered by start; -1 for none. Pure; exposed for the tests.
    static int rowAt(const std::vector<qint64> &starts, const std::vector<qint64> &ends, qint64 positionMs);

Q_SIGNALS:
    void contentChanged();
    void focusRowChanged();
    void playingRowChanged();
    // A new focus whose lower end is a row: the view scrolls it to the centre.
    void scrollRequested(int row);

protected:
    QString keyOf(const TranscriptRow &row) const override { return QString::number(row.segment.idx); }

private:
    QVariantList gapList(const QList<InputGap> &gaps) const;
    bool focused(qint64 idx) const;
    void rebuildIndex();
    void announceFocus(const std::optional<std::pair<qint64, qint64>> &range);

    bool m_hasTranscript = false;
    QVariantList m_gapsAfter;
    std::optional<QDateTime> m_base;
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    std::vector<qint64> m_starts; // by row
    std::vector<qint64> m_ends;
    bool m_ordered = true;        // starts never decrease: binary search holds
    std::optional<qint64> m_position;
    int m_playingRow = -1;
    std::optional<std::pair<qint64, qint64>> m_focus;
    int m_focusRow = -1;
    int m_lastTouched = 0;
};
