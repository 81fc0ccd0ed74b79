#include "views/library/TodoRows.h"

#include "text/Lang.h"

#include <QStringList>

namespace {

QString tbd()
{
    return T(u"미정"_qs, u"TBD"_qs);
}

} // namespace

QStringList TodoRows::filters()
{
    return {QStringLiteral("open"), QStringLiteral("done"), QStringLiteral("all")};
}

QString TodoRows::filterTitle(const QString &filter)
{
    if (filter == QLatin1String("done"))
        return T(u"끝낸 일"_qs, u"Done"_qs);
    if (filter == QLatin1String("all"))
        return T(u"전체"_qs, u"All"_qs);
    return T(u"남은 일"_qs, u"Open"_qs);
}

QString TodoRows::emptyText(const QString &filter)
{
    if (filter == QLatin1String("done"))
        return T(u"끝낸 일이 없습니다."_qs, u"Nothing done yet."_qs);
    return T(u"회의 문서의 '할 일' 항목이 여기에 모입니다."_qs, u"To-do items from meeting documents appear here."_qs);
}

QString TodoRows::statusSymbol(const QString &status)
{
    if (status == QLatin1String("done"))
        return QStringLiteral("checkmark.circle.fill");
    if (status == QLatin1String("dropped"))
        return QStringLiteral("minus.circle");
    return QStringLiteral("circle");
}

QString TodoRows::ownerText(const QString &owner)
{
    return T(u"담당 "_qs, u"Owner "_qs) + (owner.isEmpty() ? tbd() : owner);
}

QString TodoRows::dueText(const QString &due)
{
    return T(u"기한 "_qs, u"Due "_qs) + (due.isEmpty() ? tbd() : due);
}

QString TodoRows::reviewText()
{
    return T(u"담당자 확인 필요"_qs, u"Check owner"_qs);
}

QString TodoRows::recordingButton(const QString &recordingTitle)
{
    return recordingTitle.isEmpty() ? T(u"녹음 열기"_qs, u"Open recording"_qs) : recordingTitle;
}
