/*
 * Supplies a note panel's symbol names and its Korean and English texts; the size button's symbol
 * and tip describe what a press will do, not the current state.
 */
#include "shell/kit/PanelKit.h"

#include "text/Lang.h"

QString PanelKit::sizeSymbol(bool expanded)
{
    return expanded ? QStringLiteral("arrow.down.right.and.arrow.up.left")
                    : QStringLiteral("arrow.up.left.and.arrow.down.right");
}

QString PanelKit::sizeHelp(bool expanded)
{
    return expanded ? T(u"원래 크기로"_qs, u"Restore size"_qs) : T(u"넓게 보기"_qs, u"Expand"_qs);
}

QString PanelKit::closeHelp()
{
    return T(u"노트 창 닫기"_qs, u"Close note"_qs);
}

// Any mode but "script" gets the summary title.
QString PanelKit::modeTitle(const QString &mode)
{
    if (mode == QLatin1String("script"))
        return T(u"스크립트"_qs, u"Transcript"_qs);
    return T(u"요약"_qs, u"Summary"_qs);
}
