/*
 * Works out the sliding panel's width and hands the row texts on to the shared text functions,
 * turning QML's empty time string into an absent value on the way. It keeps no state, so calls can
 * come in any order.
 */
#include "views/library/NoteRows.h"

#include "texts/RecordingTexts.h"
#include "texts/TimeTexts.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

#include <algorithm>

qreal NoteRows::panelWidth(qreal columnWidth, bool expanded)
{
    if (expanded)
        return columnWidth;
    // A column of 1000 gives 936, one of 1300 stops at 1120, one of 600 is held at 560, and one of
    // 500 is filled whole.
    return std::max(std::min(columnWidth - pageStrip, panelMax), std::min(columnWidth, panelMin));
}

QString NoteRows::timeOfDay(const std::optional<QString> &iso, const QTimeZone &zone)
{
    // Without the leading "::" the name would find this class's own overload and the call would
    // never end.
    return ::timeOfDay(iso, zone);
}

QString NoteRows::timeOfDay(const QString &iso)
{
    return timeOfDay(iso.isEmpty() ? std::nullopt : std::optional(iso), QTimeZone::systemTimeZone());
}

NoteRows::State NoteRows::state(const QString &progress, qint64 reviewCount)
{
    const RowState row = rowState(progress, reviewCount);
    // The tone is converted by its number, so both sets of tones must keep matching values.
    return {row.text, Tone(row.tone), row.busy};
}

QString NoteRows::title(const QString &title, const QString &kind)
{
    return shownTitle(title, kind);
}

QString NoteRows::kindLabel(const QString &kind)
{
    return ::kindLabel(kind);
}

QString NoteRows::pageTitle(const QString &folderFilter)
{
    return folderFilter.isEmpty() ? T(u"모든 노트"_qs, u"All notes"_qs) : folderFilter;
}

QString NoteRows::waitingTitle(const QString &title, const QString &kind)
{
    return ::waitingTitle(title, kind);
}

QString NoteRows::waitingStatus(bool signedOut, const QString &lastError, bool canUpload)
{
    return ::waitingStatus(signedOut, lastError, canUpload);
}
