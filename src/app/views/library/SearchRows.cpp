/*
 * Picks what the search panel's body shows and composes the texts of a result row. body() gives
 * the state as a number, and bodyText() turns that number into a message, empty for Results
 * because the list itself is shown then.
 */
#include "views/library/SearchRows.h"

#include "texts/TimeTexts.h"
#include "text/Lang.h"

#include <QStringList>

namespace {

// Spaces and tabs only: a field holding line breaks is not "empty" by this rule.
bool blankBySpaces(const QString &text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    return true;
}

} // namespace

int SearchRows::body(const QString &fieldText, int resultCount, bool searching)
{
    if (blankBySpaces(fieldText))
        return Prompt;
    // No results while searching still gives Results; NoneFound needs a search that has ended with
    // nothing.
    return resultCount > 0 || searching ? Results : NoneFound;
}

QString SearchRows::bodyText(int body)
{
    if (body == Prompt)
        return T(u"찾을 말을 적으세요."_qs, u"Type something to search."_qs);
    if (body == NoneFound)
        return T(u"찾은 녹음이 없습니다."_qs, u"No recordings found."_qs);
    return {};
}

QString SearchRows::meta(const QString &startedAt, qint64 durationMs, const QString &folder)
{
    // Only a negative duration counts as unknown; 0 is passed on as a known one.
    QStringList parts{
        dateText(startedAt.isEmpty() ? std::nullopt : std::optional(startedAt)),
        durationText(durationMs < 0 ? std::nullopt : std::optional(durationMs)),
        folder,
    };
    // A null QString equals an empty one, so this drops both kinds and no separator is left
    // without a neighbour.
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QString SearchRows::snippetLine(const QString &snippet, qint64 snippetMs)
{
    if (snippet.isEmpty())
        return {};
    return snippetMs >= 0 ? clock(snippetMs) + QStringLiteral("  ") + snippet : snippet;
}
