/*
 * Converts between Qt's JSON values and JSONValue, with access checked by kind. fromJsonValue
 * descends through arrays and objects and builds each level with the factories; toJson walks the
 * same tree back. The factories set the kind and its payload together, so an array or object kind
 * has its shared pointer set. The accessors, the comparison and toJson rely on that when they
 * dereference it without a test.
 */
#include "records/JSONValue.h"

#include <QJsonArray>
#include <QJsonObject>

JSONValue JSONValue::fromString(QString text)
{
    JSONValue v;
    v.m_kind = Kind::string;
    v.m_string = std::move(text);
    return v;
}

JSONValue JSONValue::fromNumber(double number)
{
    JSONValue v;
    v.m_kind = Kind::number;
    v.m_number = number;
    return v;
}

JSONValue JSONValue::fromBool(bool value)
{
    JSONValue v;
    v.m_kind = Kind::boolean;
    v.m_bool = value;
    return v;
}

JSONValue JSONValue::fromArray(Array values)
{
    JSONValue v;
    v.m_kind = Kind::array;
    // The list is moved into a shared constant, so copies of this value point to the same list and
    // none of them can alter it.
    v.m_array = std::make_shared<const Array>(std::move(values));
    return v;
}

JSONValue JSONValue::fromObject(Object members)
{
    JSONValue v;
    v.m_kind = Kind::object;
    v.m_object = std::make_shared<const Object>(std::move(members));
    return v;
}

const JSONValue::Array &JSONValue::array() const
{
    // A static empty list lets the method return a reference for the other kinds too. The
    // reference to a real payload lasts only as long as some JSONValue still holds that payload.
    static const Array empty;
    return m_kind == Kind::array ? *m_array : empty;
}

const JSONValue::Object &JSONValue::object() const
{
    static const Object empty;
    return m_kind == Kind::object ? *m_object : empty;
}

std::optional<QString> JSONValue::text() const
{
    if (m_kind != Kind::string || isBlankText(m_string))
        return std::nullopt;
    return m_string;
}

bool JSONValue::operator==(const JSONValue &other) const
{
    // Different kinds are never equal, so the number 1 and the string "1" differ. Past this test
    // both sides have the same kind, which makes it valid to dereference both pointers below.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::string:
        return m_string == other.m_string;
    case Kind::number:
        return m_number == other.m_number;
    case Kind::boolean:
        return m_bool == other.m_bool;
    case Kind::array:
        // Copies share one pointer and compare equal at once; only separately built lists are
        // compared element by element, which recurses into nested values.
        return m_array == other.m_array || *m_array == *other.m_array;
    case Kind::object:
        return m_object == other.m_object || *m_object == *other.m_object;
    case Kind::null:
        return true;
    }
    return false;
}

JSONValue JSONValue::fromJsonValue(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return fromBool(json.toBool());
    case QJsonValue::Double:
        // Integers become doubles too (beyond 2^53 rounded): these values are shown,
        // never counted.
        return fromNumber(json.toDouble());
    case QJsonValue::String:
        return fromString(json.toString());
    case QJsonValue::Array: {
        const QJsonArray source = json.toArray();
        Array values;
        values.reserve(source.size());
        for (const QJsonValue &element : source)
            values.append(fromJsonValue(element));
        return fromArray(std::move(values));
    }
    case QJsonValue::Object: {
        const QJsonObject source = json.toObject();
        Object members;
        for (auto it = source.constBegin(); it != source.constEnd(); ++it)
            members.insert(it.key(), fromJsonValue(it.value()));
        return fromObject(std::move(members));
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    // Undefined ends up as null too, and toJson then writes it as an explicit null.
    return JSONValue();
}

QJsonValue JSONValue::toJson() const
{
    switch (m_kind) {
    case Kind::string:
        return m_string;
    case Kind::number:
        return m_number;
    case Kind::boolean:
        return m_bool;
    case Kind::array: {
        QJsonArray values;
        for (const JSONValue &element : *m_array)
            values.append(element.toJson());
        return values;
    }
    case Kind::object: {
        QJsonObject members;
        for (auto it = m_object->constBegin(); it != m_object->constEnd(); ++it)
            members.insert(it.key(), it.value().toJson());
        return members;
    }
    case Kind::null:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

// The hook through which a record's free-form fields are read. It accepts any value, JSON null
// included, and so has nothing to tell the reader.
bool JSONValue::readJson(const QJsonValue &json, JSONValue &out, Json::Reader &)
{
    out = fromJsonValue(json);
    return true;
}
