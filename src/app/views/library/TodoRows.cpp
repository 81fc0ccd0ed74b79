/*
 * Gives the to-dos page its filter values and texts; the wording of a single to-do comes from the
 * shared to-do texts. The values from filters() come back as the argument of filterTitle() and
 * emptyText().
 */
#include "views/library/TodoRows.h"

#include "text/Lang.h"

#include <QStringList>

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
    // "open" ends here, and so does any value that filters() does not list.
    return T(u"남은 일"_qs, u"Open"_qs);
}

QString TodoRows::emptyText(const QString &filter)
{
    if (filter == QLatin1String("done"))
        return T(u"끝낸 일이 없습니다."_qs, u"Nothing done yet."_qs);
    // "open" and "all" share this hint on where to-dos come from.
    return T(u"회의 문서의 '할 일' 항목이 여기에 모입니다."_qs, u"To-do items from meeting documents appear here."_qs);
}

QString TodoRows::ownerText(const QString &owner)
{
    return todoOwnerText(owner);
}

QString TodoRows::dueText(const QString &due)
{
    return todoDueText(due);
}

QString TodoRows::reviewText()
{
    return todoReviewText();
}

QString TodoRows::recordingButton(const QString &recordingTitle)
{
    return todoRecordingButton(recordingTitle);
}
