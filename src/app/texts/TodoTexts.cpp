/*
 * Turns a to-do's status, owner, due text and recording title into the symbol and words of its
 * row. Nothing is kept between calls, and an empty owner or due text falls back to one shared
 * placeholder.
 */
#include "texts/TodoTexts.h"

#include "text/Lang.h"

namespace {

QString tbd()
{
    return T(u"미정"_qs, u"TBD"_qs);
}

} // namespace

TodoStatusLook todoStatusLook(const QString &status)
{
    TodoStatusLook look;
    if (status == QLatin1String("done"))
        look.symbol = QStringLiteral("checkmark.circle.fill");
    else if (status == QLatin1String("dropped"))
        look.symbol = QStringLiteral("minus.circle");
    else
        look.symbol = QStringLiteral("circle");
    // Worked out for "dropped": no accent, no toggle, struck. For "open", canToggle alone is true.
    look.accent = status == QLatin1String("done");
    look.canToggle = status != QLatin1String("dropped");
    look.struck = status != QLatin1String("open");
    return look;
}

QString todoOwnerText(const QString &owner)
{
    return T(u"담당 "_qs, u"Owner "_qs) + (owner.isEmpty() ? tbd() : owner);
}

QString todoDueText(const QString &due)
{
    return T(u"기한 "_qs, u"Due "_qs) + (due.isEmpty() ? tbd() : due);
}

QString todoReviewText()
{
    return T(u"담당자 확인 필요"_qs, u"Check owner"_qs);
}

QString todoRecordingButton(const QString &recordingTitle)
{
    return recordingTitle.isEmpty() ? T(u"녹음 열기"_qs, u"Open recording"_qs) : recordingTitle;
}
