#pragma once

#include "live/LiveText.h"
#include "live/TopicRecords.h"
#include "records/TranscriptRecords.h"

#include <QList>
#include <QSet>

#include <optional>

// Topic blocks of a finished transcript and topics from live sections.
namespace TopicRules {

inline constexpr qint64 blockMinMs = 120000;
inline constexpr int blockMinChars = 400;
inline constexpr int blockForceChars = 1600; // closes a long block without a sentence end
inline constexpr int tailMergeChars = 200;   // a shorter last block joins the one before

// A stretch of transcript summarised as one topic.
struct Block
{
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;

    bool operator==(const Block &) const = default;
};

QList<Block> blocks(const QList<Segment> &segments);

// The summarised sections of a live run as topics (source "live"); none when no
// section has a finished summary with a title or bullets.
std::optional<TopicSummary> fromLive(const LiveUi &ui);

} // namespace TopicRules

// Where the transcript pane starts a new paragraph.
namespace ScriptRules {

inline constexpr qint64 pauseMs = 3000;
inline constexpr qint64 paragraphMs = 30000;

// The idx values of the segments that begin a paragraph.
QSet<qint64> paragraphStarts(const QList<Segment> &segments);

} // namespace ScriptRules
