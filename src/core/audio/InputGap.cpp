/*
 * Converts an input gap to and from JSON. fromJson accepts only a complete object: one missing or
 * mistyped field gives nullopt rather than a partly filled gap. endMs alone is optional, and
 * toJson leaves it out when unset, so both directions agree.
 */
#include "audio/InputGap.h"

#include <QJsonValue>

namespace {

// A JSON number that is a whole qint64 (2 and 2.0 both are; 2.5 is not).
std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger returns its default when the number doesn't fit: 2.5 gives 0, then 1, so the two
    // differ, while 2.0 gives 2 both times.
    const qint64 a = value.toInteger(0);
    if (a != value.toInteger(1))
        return std::nullopt;
    return a;
}

} // namespace

std::optional<InputGap> InputGap::fromJson(const QJsonObject &object)
{
    const QJsonValue source = object.value(u"source");
    const QJsonValue reason = object.value(u"reason");
    const QJsonValue wallMs = object.value(u"wallMs");
    const QJsonValue otherHeard = object.value(u"otherHeard");
    const std::optional<qint64> start = wholeNumber(object.value(u"startMs"));
    const std::optional<qint64> wall = wholeNumber(wallMs);
    if (!source.isString() || !reason.isString() || !start || !wall || !otherHeard.isBool())
        return std::nullopt;

    InputGap gap;
    gap.source = source.toString();
    gap.reason = reason.toString();
    gap.startMs = *start;
    gap.wallMs = *wall;
    gap.otherHeard = otherHeard.toBool();
    const QJsonValue end = object.value(u"endMs");
    // A null end counts as missing.
    if (!end.isUndefined() && !end.isNull()) {
        gap.endMs = wholeNumber(end);
        if (!gap.endMs)
            return std::nullopt;
    }
    return gap;
}

QJsonObject InputGap::toJson() const
{
    QJsonObject object{
        {u"source"_qs, source},
        {u"reason"_qs, reason},
        {u"startMs"_qs, startMs},
        {u"wallMs"_qs, wallMs},
        {u"otherHeard"_qs, otherHeard},
    };
    if (endMs)
        object.insert(u"endMs", *endMs);
    return object;
}
