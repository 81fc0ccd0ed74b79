/*
 * These functions compare what the server returned with what is shown or stored and hand back a
 * decision or a new value. They keep no state and change none of their inputs, so applying the
 * result is left to the caller.
 */
#include "model/library/ListRules.h"

#include "model/library/SyncPolicy.h"
#include "text/IsoTime.h"

using namespace Qt::StringLiterals;

namespace ListRules {

bool reloadsOpenNote(const QList<Recording> &fetched, const std::optional<QString> &selection,
                     const std::optional<Recording> &shown)
{
    if (!selection || !shown)
        return false;
    for (const Recording &r : fetched)
        if (r.id == *selection)
            return r.progress != shown->progress || r.transcriptReady != shown->transcriptReady;
    return false;
}

Recording merged(Recording answer, const std::optional<Recording> &shown)
{
    if (!shown)
        return answer;
    if (!answer.speakers)
        answer.speakers = shown->speakers;
    if (!answer.memo)
        answer.memo = shown->memo;
    return answer;
}

QList<TimingUpdate> timingUpdates(const QList<LocalRecording> &local, const QList<Recording> &list, qint64 nowMs)
{
    QList<TimingUpdate> out;
    for (const LocalRecording &rec : local) {
        // A document time marks the record as finished: once set, it is not measured again.
        if (!rec.uploaded || !rec.serverId || rec.timings.documentReadyMs)
            continue;
        const auto listed = std::find_if(list.cbegin(), list.cend(), [&](const Recording &r) { return r.id == *rec.serverId; });
        if (listed == list.cend())
            continue;
        const std::optional<QDateTime> ended = parseISO(rec.endedAt);
        if (!ended)
            continue;
        // Measured up to nowMs, when the list was looked at: an end at 12:00:00 seen at 12:03:20
        // gives 200000 ms.
        const qint64 ms = nowMs - ended->toMSecsSinceEpoch();
        if (ms >= SyncPolicy::timingWindowMs)
            continue;
        Timings timings = rec.timings;
        // An earlier transcript time is kept. If one list shows both as ready for the first time,
        // both get the same ms.
        if (listed->transcriptReady == true && !timings.transcriptReadyMs)
            timings.transcriptReadyMs = ms;
        if (listed->progress == "ready"_L1)
            timings.documentReadyMs = ms;
        if (timings != rec.timings)
            out.append({rec.clientId, timings});
    }
    return out;
}

} // namespace ListRules
