#pragma once

#include "records/LibraryRecords.h"
#include "server/UploadEngine.h"
#include "store/LocalRecording.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What the half-second tick does, decided from plain inputs with the time passed
// in (milliseconds since 1970), so every rule can be checked without a clock.
//
// The tick's slot comes from the wall clock (every 2 s: 0 watches the outside
// apps, 2 syncs or polls). In slot 2 a waiting upload is pushed when the spacing
// since the last sync has passed, else the notes list is polled while something
// listed is still processing or a recent upload is being timed. The spacing is
// 6 s, and doubles after each sync that did not get everything up (up to 5
// minutes), so an upload that keeps failing is not retried every 6 s forever; a
// successful sync or a new recording waiting starts again at 6 s.
// Main thread only (plain state, no locks).
class SyncPolicy
{
public:
    enum class Action {
        none,
        watchApps,       // probe the outside recorder and the meeting apps
        syncThenRefresh, // push waiting uploads, then re-read the list
        refreshList,     // re-read the list
    };

    static constexpr qint64 baseSpacingMs = 6'000;
    static constexpr qint64 maxSpacingMs = 300'000;
    static constexpr qint64 timingWindowMs = 21'600'000; // six hours after a recording ended

    // The slot of the 2 s cycle (0..3) for a wall-clock time.
    static int slotOf(qint64 nowMs);
    // Every listed recording is "ready" or "failed" (an empty list too).
    static bool settled(const QList<Recording> &list);
    // Some uploaded local recording that ended less than six hours ago still lacks
    // its document time, and the list shows it with processing that has not failed:
    // a failed one never gets a document time, and one that the list does not show
    // (another folder) cannot be timed by polling it.
    static bool hasTimingsToWatch(const QList<LocalRecording> &local, const QList<Recording> &list, qint64 nowMs);

    // One tick. `local` are the local records (waiting or not), `activeClientId` the
    // recording being captured (never a reason to sync by itself).
    Action tick(qint64 nowMs, const QList<Recording> &list, const QList<LocalRecording> &local,
                const std::optional<QString> &activeClientId);

    // A sync started (from the tick or from anywhere else) / finished.
    void syncStarted(qint64 nowMs, const QList<LocalRecording> &local);
    void syncFinished(SyncOutcome::Kind outcome);
    // Back to the 6 s spacing (for example after signing in or giving consent).
    void resetBackoff();

    qint64 spacingMs() const { return m_spacingMs; }
    std::optional<qint64> lastSyncMs() const { return m_lastSyncMs; }

private:
    static QSet<QString> waiting(const QList<LocalRecording> &local, const std::optional<QString> &activeClientId);

    std::optional<qint64> m_lastSyncMs; // none: the distant past
    qint64 m_spacingMs = baseSpacingMs;
    QSet<QString> m_waitingAtSync; // what was waiting when the last sync started
};
