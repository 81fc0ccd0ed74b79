#include "views/library/NoteRows.h"

#include "texts/RecordingTexts.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

#include <algorithm>

qreal NoteRows::panelWidth(qreal columnWidth, bool expanded)
{
    if (expanded)
        return columnWidth;
    return std::max(std::min(columnWidth - pageStrip, panelMax), std::min(columnWidth, panelMin));
}

QString NoteRows::timeOfDay(const std::optional<QString> &iso, const QTimeZone &zone)
{
    const std::optional<QDateTime> instant = parseISO(iso);
    if (!instant)
        return {};
    // Korean puts the day period first.
    return Lang::locale().toString(instant->toTimeZone(zone),
                                   Lang::isEnglish() ? QStringLiteral("h:mm AP") : QStringLiteral("AP h:mm"));
}

QString NoteRows::timeOfDay(const QString &iso)
{
    return timeOfDay(iso.isEmpty() ? std::nullopt : std::optional(iso), QTimeZone::systemTimeZone());
}

NoteRows::State NoteRows::state(const QString &progress, qint64 reviewCount)
{
    const QString label = progressLabels().value(progress);
    if (!label.isEmpty()) {
        const bool failed = progress == QLatin1String("failed");
        return {label, failed ? DangerTone : AccentTone, !failed};
    }
    if (reviewCount >= 1)
        return {T(u"확인 필요 "_qs, u"Needs review "_qs) + QString::number(reviewCount), CautionTone, false};
    return {};
}

QString NoteRows::title(const QString &title, const QString &kind)
{
    return title.isEmpty() ? untitledName(kind) : title;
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
    return title.isEmpty() ? recordingName(kind) : title;
}

QString NoteRows::waitingStatus(bool signedOut, const QString &lastError, bool canUpload)
{
    if (signedOut)
        return T(u"로그인하면 올라갑니다"_qs, u"Uploads after you sign in"_qs);
    if (!lastError.isEmpty())
        return lastError;
    if (canUpload)
        return T(u"올리는 중"_qs, u"Uploading"_qs);
    return T(u"동의하면 올립니다"_qs, u"Uploads after consent"_qs);
}
