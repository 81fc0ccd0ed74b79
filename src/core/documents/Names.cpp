#include "documents/Names.h"

#include "documents/TextChars.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>


namespace {

enum class Keys { exact, server };

// A server key in snake_case to its field name (the request layer's rule):
// keys without an inner underscore stay as they are; otherwise the parts
// between underscores are joined in camelCase and any leading and trailing
// underscores are kept.
QString fieldName(const QString &key)
{
    qsizetype lead = 0;
    while (lead < key.size() && key.at(lead) == u'_')
        ++lead;
    qsizetype end = key.size();
    while (end > lead && key.at(end - 1) == u'_')
        --end;
    const QString core = key.mid(lead, end - lead);
    if (!core.contains(u'_'))
        return key;
    const QStringList parts = core.split(u'_', Qt::SkipEmptyParts);
    QString out = parts.first().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i)
        out += parts[i].left(1).toUpper() + parts[i].mid(1).toLower();
    return key.left(lead) + out + key.mid(end);
}

// Reads one record's members; `ok` turns false on any missing required key or
// wrong type, and stays false.
class Reader
{
public:
    Reader(const QJsonValue &value, Keys keys, bool &ok)
        : m_ok(ok)
    {
        if (!value.isObject()) {
            m_ok = false;
            return;
        }
        const QJsonObject object = value.toObject();
        if (keys == Keys::exact) {
            m_object = object;
        } else {
            for (auto it = object.begin(); it != object.end(); ++it)
                m_object.insert(fieldName(it.key()), it.value());
        }
    }

    QJsonValue required(const char *key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            m_ok = false;
        return v;
    }
    // Undefined for a missing or null member.
    QJsonValue optional(const char *key)
    {
        const QJsonValue v = m_object.value(QLatin1String(key));
        return v.isNull() ? QJsonValue(QJsonValue::Undefined) : v;
    }

    QString string(const QJsonValue &v)
    {
        if (!v.isString())
            m_ok = false;
        return v.toString();
    }
    qint64 integer(const QJsonValue &v)
    {
        // A whole number that fits in 64 bits; toInteger() gives its default
        // for anything else, so two different defaults tell the cases apart.
        const qint64 value = v.toInteger(0);
        if (!v.isDouble() || value != v.toInteger(1))
            m_ok = false;
        return value;
    }
    QJsonArray array(const QJsonValue &v)
    {
        if (!v.isArray())
            m_ok = false;
        return v.toArray();
    }

    std::optional<QString> optionalString(const char *key)
    {
        const QJsonValue v = optional(key);
        if (v.isUndefined())
            return std::nullopt;
        return string(v);
    }
    std::optional<bool> optionalBool(const char *key)
    {
        const QJsonValue v = optional(key);
        if (v.isUndefined())
            return std::nullopt;
        if (!v.isBool())
            m_ok = false;
        return v.toBool();
    }

private:
    QJsonObject m_object;
    bool &m_ok;
};

NameSpot readSpot(const QJsonValue &value, Keys keys, bool &ok)
{
    Reader r(value, keys, ok);
    NameSpot spot;
    spot.idx = r.integer(r.required("idx"));
    spot.startMs = r.integer(r.required("startMs"));
    spot.quote = r.string(r.required("quote"));
    return spot;
}

NameSuggestion readSuggestion(const QJsonValue &value, Keys keys, bool &ok)
{
    Reader r(value, keys, ok);
    NameSuggestion s;
    s.heard = r.string(r.required("heard"));
    s.suggestion = r.string(r.required("suggestion"));
    s.kind = r.string(r.required("kind"));
    s.confidence = r.string(r.required("confidence"));
    s.reason = r.string(r.required("reason"));
    s.count = r.integer(r.required("count"));
    for (const QJsonValue &spot : r.array(r.required("segments"))) {
        if (!ok)
            break;
        s.segments.append(readSpot(spot, keys, ok));
    }
    s.state = r.optionalString("state");
    return s;
}

std::optional<NameCheck> readCheck(const QJsonValue &value, Keys keys)
{
    bool ok = true;
    Reader r(value, keys, ok);
    NameCheck check;
    for (const QJsonValue &name : r.array(r.required("names"))) {
        if (!ok)
            break;
        check.names.append(readSuggestion(name, keys, ok));
    }
    check.model = r.optionalString("model");
    check.partial = r.optionalBool("partial");
    if (!ok)
        return std::nullopt;
    return check;
}

} // namespace

bool NameSuggestion::sure() const
{
    return confidence == QLatin1String("high") && !suggestion.isEmpty();
}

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
    return T(QStringLiteral("용어"), QStringLiteral("Term"));
}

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
        if (s.pending() && text.contains(s.heard))
            out.append(s);
    }
    return out;
}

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

std::optional<NameCheck> NameCheck::fromJson(const QJsonValue &json)
{
    return readCheck(json, Keys::exact);
}

std::optional<NameCheck> NameCheck::fromServerJson(const QJsonValue &json)
{
    return readCheck(json, Keys::server);
}

VocabularyMerge mergeVocabulary(const QStringList &current, const QStringList &adding)
{
    VocabularyMerge merge;
    merge.terms = current;
    for (const QString &raw : adding) {
        const QString term = TextChars::trimSpacesTabs(raw);
        if (term.isEmpty() || merge.terms.contains(term))
            continue;
        if (TextChars::count(term) > Vocabulary::maxTermChars) {
            if (!merge.tooLong.contains(term))
                merge.tooLong.append(term);
            continue;
        }
        merge.terms.append(term);
    }
    if (merge.terms.size() > Vocabulary::maxTerms) {
        merge.cutOff = merge.terms.mid(Vocabulary::maxTerms);
        merge.terms.resize(Vocabulary::maxTerms);
    }
    return merge;
}

QStringList mergedVocabulary(const QStringList &current, const QStringList &adding)
{
    return mergeVocabulary(current, adding).terms;
}

QString VocabularyMerge::notice() const
{
    QStringList parts;
    if (!cutOff.isEmpty()) {
        parts.append(T(QStringLiteral("어휘 목록은 %1개까지만 저장되어 %2개를 넣지 못했습니다: %3"),
                       QStringLiteral("The vocabulary keeps at most %1 terms, so %2 weren't added: %3"))
                         .arg(Vocabulary::maxTerms)
                         .arg(cutOff.size())
                         .arg(cutOff.join(QStringLiteral(", "))));
    }
    if (!tooLong.isEmpty()) {
        parts.append(T(QStringLiteral("%1자가 넘는 용어는 넣지 못했습니다: %2"),
                       QStringLiteral("Terms longer than %1 characters weren't added: %2"))
                         .arg(Vocabulary::maxTermChars)
                         .arg(tooLong.join(QStringLiteral(", "))));
    }
    return parts.join(u'\n');
}

namespace NamesCache {

QString filePath(const QString &storeRoot, const QString &recordingId)
{
    QString name = recordingId;
    name.replace(u'/', u'_');
    return QDir(storeRoot).filePath(QStringLiteral("names/") + name + QStringLiteral(".json"));
}

std::optional<NameCheck> load(const QString &storeRoot, const QString &recordingId)
{
    QFile file(filePath(storeRoot, recordingId));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return NameCheck::fromJson(doc.isObject() ? QJsonValue(doc.object()) : QJsonValue());
}

void save(const QString &storeRoot, const NameCheck &check, const QString &recordingId)
{
    QDir(storeRoot).mkpath(QStringLiteral("names"));
    QSaveFile file(filePath(storeRoot, recordingId));
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(check.toJson()).toJson(QJsonDocument::Compact));
    file.commit();
}

} // namespace NamesCache
