/*
 * Builds a topic block's texts and edit keys from the arguments and the UI language alone. The
 * title and bullet keys extend the block's own edit key, which keeps the fields of one block
 * apart.
 */
#include "views/kit/TopicRules.h"

#include "text/Lang.h"

bool TopicRules::editable(const QString &editKey, bool hasEditAction)
{
    return !editKey.isEmpty() && hasEditAction;
}

QString TopicRules::shownTitle(const QString &title)
{
    return title.isEmpty() ? untitled() : title;
}

QString TopicRules::untitled()
{
    return T(u"제목 없음"_qs, u"Untitled"_qs);
}

QString TopicRules::timeText(double startMs, double endMs, bool playable)
{
    const QString start = clock(qint64(startMs));
    if (playable)
        return start;
    return start + QStringLiteral(" \u2013 ") + clock(qint64(endMs));
}

QString TopicRules::playHelp()
{
    return T(u"여기부터 듣기"_qs, u"Play from here"_qs);
}

QString TopicRules::titleKey(const QString &editKey)
{
    return editKey + QStringLiteral(":title");
}

QString TopicRules::bulletKey(const QString &editKey, int position)
{
    // Position 2 under the key "k" gives "k:b2"; the key follows the position, not the bullet's
    // text.
    return editKey + QStringLiteral(":b") + QString::number(position);
}
