/*
 * Converts an InputGap to and from its JSON object. readFields and toJson each spell out the keys,
 * so a key changed in one must change in the other or saved gaps stop loading.
 */
#include "audio/gaps/InputGap.h"

#include "records/JsonReading.h"

bool InputGap::readFields(Json::Fields &f)
{
    // The chain stops at the first field that fails, and its false result reports the failure.
    return f.required(QLatin1StringView("source"), source) && f.required(QLatin1StringView("reason"), reason)
           && f.required(QLatin1StringView("startMs"), startMs) && f.optional(QLatin1StringView("endMs"), endMs)
           && f.required(QLatin1StringView("wallMs"), wallMs)
           && f.required(QLatin1StringView("otherHeard"), otherHeard);
}

std::optional<InputGap> InputGap::fromJson(const QJsonObject &object)
{
    return Json::fromJson<InputGap>(QJsonValue(object), Json::Keys::exact).toOptional();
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
