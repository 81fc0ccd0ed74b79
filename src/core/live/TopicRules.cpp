/*
 * Groups timed segments into larger units and turns finished live sections into topics. Both
 * groupings walk the segments once in the given order, so they expect them sorted by time; blocks
 * joins the texts, while paragraphStarts only reports where paragraphs begin.
 */
#include "live/TopicRules.h"

#include "base/Saturating.h"
#include "text/Graphemes.h"

namespace TopicRules {

QList<Block> blocks(const QList<Segment> &segments)
{
    QList<Block> result;
    std::optional<Block> open;
    for (const Segment &segment : segments) {
        const QString text = segment.text.trimmed();
        if (text.isEmpty())
            continue;
        if (!open) {
            open = Block{segment.startMs, segment.endMs, text};
        } else {
            open->text += u' ' + text;
        }
        const qsizetype openChars = Graphemes::count(open->text);
        // The span runs from the block's start to this segment's end, so pauses count towards it.
        // Reaching blockForceChars closes a block without a sentence end, but not before
        // blockMinMs has passed.
        const qint64 span = Saturating::sub(segment.endMs, open->startMs);
        if (span >= blockMinMs && openChars >= blockMinChars
            && (endsSentence(text) || openChars >= blockForceChars)) {
            open->endMs = segment.endMs;
            result.append(*open);
            open.reset();
            continue;
        }
        open->endMs = segment.endMs;
    }
    if (open) {
        // A short remainder joins the block before it and extends its end time; when it is the
        // only block, it stands alone however short.
        if (!result.isEmpty() && Graphemes::count(open->text) < tailMergeChars) {
            Block &last = result.last();
            last.text += u' ' + open->text;
            last.endMs = open->endMs;
        } else {
            result.append(*open);
        }
    }
    return result;
}

std::optional<TopicSummary> fromLive(const LiveUi &ui)
{
    QList<Topic> topics;
    for (const LiveSection &s : ui.sections) {
        // A finished section with either a title or bullets is enough for a topic.
        if (s.summaryState != SummaryState::done || (s.title.isEmpty() && s.bullets.isEmpty()))
            continue;
        topics.append(Topic(s.id, s.startMs, s.endMs, s.title, s.bullets));
    }
    if (topics.isEmpty())
        return std::nullopt;
    return TopicSummary(QStringLiteral("live"), topics);
}

} // namespace TopicRules

namespace ScriptRules {

QSet<qint64> paragraphStarts(const QList<Segment> &segments)
{
    QSet<qint64> starts;
    if (segments.isEmpty())
        return starts;
    starts.insert(segments.first().idx);
    qint64 paragraphStart = segments.first().startMs;
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const Segment &p = segments.at(i - 1);
        const Segment &s = segments.at(i);
        // A speaker change or a long pause splits at once, while length alone waits until the
        // previous segment ends a sentence.
        const bool begins = p.speakerId != s.speakerId || Saturating::sub(s.startMs, p.endMs) >= pauseMs
            || (Saturating::sub(s.startMs, paragraphStart) >= paragraphMs && endsSentence(p.text));
        if (begins) {
            starts.insert(s.idx);
            // Length is measured from the newest paragraph, so each split restarts the count.
            paragraphStart = s.startMs;
        }
    }
    return starts;
}

} // namespace ScriptRules
