#pragma once

#include "records/JsonReading.h"
#include "text/TextTrim.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

// One free-form JSON value, as the server sends it inside a record (a document
// item's `fields`). Every number is a double; object keys are kept exactly as sent.
// Arrays and objects are shared and never changed in place, so copies are cheap and
// may be read from any thread.
class JSONValue
{
public:
    enum class Kind { string, number, boolean, array, object, null };
    using Array = QList<JSONValue>;
    using Object = QMap<QString, JSONValue>;

    JSONValue() = default; // null
    static JSONValue fromString(QString text);
    static JSONValue fromNumber(double number);
    static JSONValue fromBool(bool value);
    static JSONValue fromArray(Array values);
    static JSONValue fromObject(Object members);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::null; }

    // The payload of the matching kind; otherwise the empty/zero value.
    QString string() const { return m_kind == Kind::string ? m_string : QString(); }
    double number() const { return m_kind == Kind::number ? m_number : 0.0; }
    bool boolean() const { return m_kind == Kind::boolean && m_bool; }
    const Array &array() const;
    const Object &object() const;

    // A string that is not blank, exactly as stored (not trimmed); absent for a blank
    // string and every other kind.
    std::optional<QString> text() const;

    bool operator==(const JSONValue &other) const;

    // Never fails on valid JSON: every JSON value has a case here.
    static JSONValue fromJsonValue(const QJsonValue &json);
    QJsonValue toJson() const;

    static bool readJson(const QJsonValue &json, JSONValue &out, Json::Reader &reader);

private:
    Kind m_kind = Kind::null;
    QString m_string;
    double m_number = 0.0;
    bool m_bool = false;
    std::shared_ptr<const Array> m_array;
    std::shared_ptr<const Object> m_object;
};
