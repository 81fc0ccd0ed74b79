/*
 * Reads a set of name suggestions from JSON, answers questions about them and writes them back.
 * NameCheck holds the suggestions; pending() and flags() return selections from them, and mark()
 * records a decision in place, which toJson() then includes. The words for kind and confidence are
 * compared exactly, case included, and a word outside the known ones is not an error.
 */
#include "records/NameRecords.h"

#include "text/Lang.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

bool NameSpot::readFields(Json::Fields &f)
{
    return f.required("idx"_L1, idx) && f.required("startMs"_L1, startMs) && f.required("quote"_L1, quote);
}

bool NameSuggestion::readFields(Json::Fields &f)
{
    return f.required("heard"_L1, heard) && f.required("suggestion"_L1, suggestion) && f.required("kind"_L1, kind)
        && f.required("confidence"_L1, confidence) && f.required("reason"_L1, reason)
        && f.required("count"_L1, count) && f.required("segments"_L1, segments) && f.optional("state"_L1, state);
}

bool NameCheck::readFields(Json::Fields &f)
{
    return f.required("names"_L1, names) && f.optional("model"_L1, model) && f.optional("partial"_L1, partial);
}

// High confidence is not enough: an empty suggestion offers no replacement text, so it is not
// sure.
bool NameSuggestion::sure() const
{
    return confidence == QLatin1String("high") && !suggestion.isEmpty();
}

// A kind this code does not know also gives true.
bool NameSuggestion::vocabularyByDefault() const
{
    return kind != QLatin1String("term");
}

QString NameSuggestion::kindLabel() const
{
    if (kind == QLatin1String("person"))
        return T(QStringLiteral("사람"), QStringLiteral("Person"));
    if (kind == QLatin1String("work"))
        return T(QStringLiteral("작품"), QStringLiteral("Work"));
    if (kind == QLatin1String("organization"))
        return T(QStringLiteral("기관"), QStringLiteral("Org"));
    if (kind == QLatin1String("place"))
        return T(QStringLiteral("장소"), QStringLiteral("Place"));
    // Reached by "term" and by any kind not listed above.
    return T(QStringLiteral("용어"), QStringLiteral("Term"));
}

// The result holds copies, so changing them leaves the names here untouched; mark() is the way to
// change one.
QList<NameSuggestion> NameCheck::pending() const
{
    QList<NameSuggestion> out;
    for (const NameSuggestion &s : names) {
        if (s.pending())
            out.append(s);
    }
    return out;
}

QList<NameSuggestion> NameCheck::flags(const QString &text) const
{
    QList<NameSuggestion> out;
    for (const NameSuggestion &s : names) {
        // A plain, case-sensitive substring search, so a heard form inside a longer word matches
        // too.
        if (s.pending() && text.contains(s.heard))
            out.append(s);
    }
    return out;
}

// Changes the first entry with this heard text and stops; with no match nothing happens. Without a
// suggestion the existing one stays.
void NameCheck::mark(const QString &heard, const QString &state, const std::optional<QString> &suggestion)
{
    for (NameSuggestion &s : names) {
        if (s.heard != heard)
            continue;
        s.state = state;
        if (suggestion)
            s.suggestion = *suggestion;
        return;
    }
}

// The keys are those readFields() asks for and have no underscores, so the result can be read back
// in either key mode.
QJsonObject NameCheck::toJson() const
{
    QJsonArray list;
    for (const NameSuggestion &s : names) {
        QJsonArray spots;
        for (const NameSpot &spot : s.segments)
            spots.append(QJsonObject{{u"idx"_qs, spot.idx}, {u"startMs"_qs, spot.startMs}, {u"quote"_qs, spot.quote}});
        QJsonObject o{{u"heard"_qs, s.heard},           {u"suggestion"_qs, s.suggestion}, {u"kind"_qs, s.kind},
                      {u"confidence"_qs, s.confidence}, {u"reason"_qs, s.reason},         {u"count"_qs, s.count},
                      {u"segments"_qs, spots}};
        // Tests presence, not content: an absent value is left out, while a present but empty text
        // is written.
        if (s.state)
            o.insert(u"state"_qs, *s.state);
        list.append(o);
    }
    QJsonObject o{{u"names"_qs, list}};
    if (model)
        o.insert(u"model"_qs, *model);
    if (partial)
        o.insert(u"partial"_qs, *partial);
    return o;
}
