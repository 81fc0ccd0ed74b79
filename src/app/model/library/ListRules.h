#pragma once

#include "records/LibraryRecords.h"
#include "store/LocalRecording.h"

#include <QList>
#include <QString>

#include <optional>

// What a list refresh and an edit's answer do to the open note and the local
// records, as pure functions. Any thread.
namespace ListRules {

// After a list refresh: the open note is read again when the fetched list holds
// it and its progress or its transcript-ready flag (absent, false and true are
// three values) moved on from the shown record. Nothing while the note's first
// load has not given a record yet.
bool reloadsOpenNote(const QList<Recording> &fetched, const std::optional<QString> &selection,
                     const std::optional<Recording> &shown);

// A recording returned by an edit, with the speakers and the memo of the shown
// record where the answer leaves them out (an empty list is no leaving out).
Recording merged(Recording answer, const std::optional<Recording> &shown);

// How long after its end each recent upload's transcript and document became
// ready, as the list shows them now: the records whose timings change, with their
// new timings. Only uploaded records with a server id and no document time yet,
// ended less than six hours ago.
struct TimingUpdate
{
    QString clientId;
    Timings timings;

    bool operator==(const TimingUpdate &) const = default;
};
QList<TimingUpdate> timingUpdates(const QList<LocalRecording> &local, const QList<Recording> &list, qint64 nowMs);

} // namespace ListRules
