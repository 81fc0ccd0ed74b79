/*
 * Chooses the work for a tick from the time and the lists passed in, and keeps just the retry
 * state between ticks. tick() starts nothing itself: the caller carries out the action and reports
 * it with syncStarted() and then syncFinished(). Without those reports the last sync time and the
 * spacing would not move on, and a waiting upload would be asked for again at each slot 2.
 */
#include "model/library/SyncPolicy.h"

#include "text/IsoTime.h"

#include <QHash>

using namespace Qt::StringLiterals;

int SyncPolicy::slotOf(qint64 nowMs)
{
    // Half-seconds since 1970, floored also for times before it.
    const qint64 halves = nowMs >= 0 ? nowMs / 500 : -((-nowMs + 499) / 500);
    // The remainder of a negative number is negative in C++, hence the second step: -1 ms is
    // half-second -1, which becomes slot 3. 1000 ms is half-second 2, slot 2.
    return int(((halves % 4) + 4) % 4);
}

bool SyncPolicy::settled(const QList<Recording> &list)
{
    for (const Recording &r : list)
        if (r.progress != "ready"_L1 && r.progress != "failed"_L1)
            return false;
    return true;
}

bool SyncPolicy::hasTimingsToWatch(const QList<LocalRecording> &local, const QList<Recording> &list, qint64 nowMs)
{
    QHash<QString, const Recording *> byId;
    for (const Recording &r : list)
        byId.insert(r.id, &r);
    for (const LocalRecording &rec : local) {
        if (!rec.uploaded || !rec.serverId || rec.timings.documentReadyMs)
            continue;
        const std::optional<QDateTime> ended = parseISO(rec.endedAt);
        if (!ended)
            continue;
        // An end time in the future gives a negative span, which counts as inside the window;
        // exactly 21,600,000 ms is already outside.
        const qint64 sinceEnd = nowMs - ended->toMSecsSinceEpoch();
        if (sinceEnd >= timingWindowMs)
            continue;
        // An id that is not listed gives a null pointer.
        const Recording *listed = byId.value(*rec.serverId);
        if (listed && listed->progress != "failed"_L1)
            return true;
    }
    return false;
}

QSet<QString> SyncPolicy::waiting(const QList<LocalRecording> &local, const std::optional<QString> &activeClientId)
{
    QSet<QString> out;
    for (const LocalRecording &rec : local)
        if (!rec.uploaded && (!activeClientId || rec.clientId != *activeClientId))
            out.insert(rec.clientId);
    return out;
}

SyncPolicy::Action SyncPolicy::tick(qint64 nowMs, const QList<Recording> &list, const QList<LocalRecording> &local,
                                    const std::optional<QString> &activeClientId)
{
    switch (slotOf(nowMs)) {
    case 0:
        return Action::watchApps;
    case 2:
        break;
    default:
        return Action::none;
    }
    const QSet<QString> waitingNow = waiting(local, activeClientId);
    if (!waitingNow.isEmpty()) {
        // A recording that was not waiting at the last sync deserves a prompt try.
        if (!(waitingNow - m_waitingAtSync).isEmpty())
            m_spacingMs = baseSpacingMs;
        // The spacing must be exceeded: at 6,000 ms exactly it is still too early. A tick that is
        // too early falls through, so the list can still be polled between tries.
        if (!m_lastSyncMs || nowMs - *m_lastSyncMs > m_spacingMs)
            return Action::syncThenRefresh;
    }
    if (!settled(list) || hasTimingsToWatch(local, list, nowMs))
        return Action::refreshList;
    return Action::none;
}

void SyncPolicy::syncStarted(qint64 nowMs, const QList<LocalRecording> &local)
{
    m_lastSyncMs = nowMs;
    m_waitingAtSync = waiting(local, std::nullopt);
}

void SyncPolicy::syncFinished(SyncOutcome::Kind outcome)
{
    // Failures in a row give 12, 24, 48, 96 and 192 s, then 300 s, where the cap cuts off 384.
    if (outcome == SyncOutcome::Kind::done)
        m_spacingMs = baseSpacingMs;
    else
        m_spacingMs = std::min(m_spacingMs * 2, maxSpacingMs);
}

void SyncPolicy::resetBackoff()
{
    m_spacingMs = baseSpacingMs;
}
