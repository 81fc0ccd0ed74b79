#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QMap>
#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

// Reading JSON into value records. One set of rules for every record:
// - a record is read from a JSON object; fields are matched by name after the key
//   conversion (snake_case wire keys to camelCase), or by exact key for local files;
// - a required field must be present, non-null and of its type; an optional field may
//   be missing or null (absent) but a present value of another type fails;
// - keys that match no field are ignored; keys of free-form maps are kept as sent;
// - integers are read exactly as signed 64-bit values (never through a double); a
//   fraction or a value outside the range fails. When the bytes are at hand their
//   written form decides (5.0 and 1e3 are whole; 1000000000000000000.5 is not, though
//   its double is); a value handed over as QJsonValue has lost that form, so there
//   -2^63, which out-of-range values round to, is refused;
// - the first failure anywhere fails the whole read; nothing is partly kept and
//   nothing is filled in.
// The reader keeps no state between reads and may be used from any thread.
//
// A record takes part by declaring `bool readFields(Json::Fields &f)`, which asks for
// each field in turn (`f.required("atMs", atMs) && f.optional("text", text)`). A type
// with a reader of its own declares `static bool readJson(const QJsonValue &, T &,
// Json::Reader &)`.

// Why a read failed: where and how. `message()` is ready to show, made in the UI
// language of the moment the read failed.
struct DecodeError
{
    enum class Kind {
        notJson,   // the bytes are not one JSON object or array
        missing,   // a required field is not there
        null,      // a required field is null
        wrongType, // a value of another JSON type
        badNumber, // a number with a fraction, or outside the 64-bit range
    };

    DecodeError() = default;
    DecodeError(Kind kind, QString path, QString message)
        : kind(kind), path(std::move(path)), m_message(std::move(message))
    {
    }

    Kind kind = Kind::notJson;
    QString path; // "recordings[2].progress"; empty for the whole value

    const QString &message() const { return m_message; }
    bool operator==(const DecodeError &) const = default;

private:
    QString m_message;
};

// The outcome of a read: the value, or the error that stopped it.
template <class T>
using Decoded = Result<T, DecodeError>;

namespace Json {

// How object keys are matched to field names.
enum class Keys {
    snakeCase, // server answers: each key is converted (convertKey) before matching
    exact,     // local files: keys are the field names themselves
};

// The conversion of an object key before it is matched to a field name:
// "transcript_ready", "Transcript_Ready" and "TRANSCRIPT_READY" become "transcriptReady";
// a key without an inner underscore stays as it is ("canUpload", "_id_");
// underscores at the start and end are kept ("_safe_to_delete" → "_safeToDelete").
QString convertKey(const QString &key);

class Fields;

// The state of one read: the key mode, where the reader is, and the first failure.
class Reader
{
public:
    explicit Reader(Keys keys) : m_keys(keys) {}

    Keys keys() const { return m_keys; }

    // Records the failure at the current place (only the first one counts) and
    // returns false, so readers can `return r.fail(...)`.
    bool fail(DecodeError::Kind kind);
    const std::optional<DecodeError> &error() const { return m_error; }

    // The place being read, for the error path. Pushed and popped around each step.
    // `key` is the object key as sent, which the written numbers are found by.
    void enterField(QLatin1StringView name, const QString &key) { m_path.push_back({name, key, -1}); }
    void enterKey(const QString &key) { m_path.push_back({{}, key, -1}); }
    void enterIndex(qsizetype index) { m_path.push_back({{}, {}, index}); }
    void leave() { m_path.pop_back(); }

    // The numbers whose written form the parsed value does not carry faithfully, by
    // place (see writtenIntegers()); set when the reader starts from bytes.
    void setWrittenIntegers(QHash<QString, std::optional<qint64>> numbers)
    {
        m_written = std::move(numbers);
        m_fromBytes = true;
    }
    bool fromBytes() const { return m_fromBytes; }
    // The exact integer written at the current place (none when what is written there
    // is no 64-bit integer), or no entry when the parsed value is faithful.
    std::optional<std::optional<qint64>> writtenIntegerHere() const;

private:
    struct Step
    {
        QLatin1StringView field;
        QString key;
        qsizetype index;
    };

    QString pathText() const;

    Keys m_keys;
    std::vector<Step> m_path;
    std::optional<DecodeError> m_error;
    QHash<QString, std::optional<qint64>> m_written;
    bool m_fromBytes = false;
};

// A place in a JSON value as the key of writtenIntegers(): each object key with its
// length in front, each array index in brackets, so no two places share a key.
QString placeKey(const QString &previous, const QString &objectKey);
QString placeKey(const QString &previous, qsizetype arrayIndex);

// Scans valid JSON bytes for the numbers whose parsed value may stand as an integer
// other than the one written: a fraction or exponent whose double happens to be whole
// (1000000000000000000.5, 9007199254740993.0) and integers written beyond the 64-bit
// range that round into it. Maps each such place to the exact integer written there,
// or none when it is not a 64-bit integer. Plain integers in range parse exactly and
// are not listed.
QHash<QString, std::optional<qint64>> writtenIntegers(const QByteArray &bytes);

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<QList<E>> : std::true_type { using Element = E; };

template <class T>
struct IsTextMap : std::false_type {};
template <class V>
struct IsTextMap<QMap<QString, V>> : std::true_type { using Value = V; };

template <class T>
concept Record = requires(T &t, Fields &f) {
    { t.readFields(f) } -> std::same_as<bool>;
};

template <class T>
concept OwnReader = requires(const QJsonValue &v, T &t, Reader &r) {
    { T::readJson(v, t, r) } -> std::same_as<bool>;
};

bool readText(const QJsonValue &v, QString &out, Reader &r);
bool readBool(const QJsonValue &v, bool &out, Reader &r);
bool readInteger(const QJsonValue &v, qint64 &out, Reader &r);

template <Record T>
bool readRecord(const QJsonObject &object, T &out, Reader &r);

// Reads one JSON value into `out` by its type. Leaves `out` in an unspecified state
// when it fails.
template <class T>
bool read(const QJsonValue &v, T &out, Reader &r)
{
    if constexpr (std::is_same_v<T, QString>) {
        return readText(v, out, r);
    } else if constexpr (std::is_same_v<T, bool>) {
        return readBool(v, out, r);
    } else if constexpr (std::is_same_v<T, qint64>) {
        return readInteger(v, out, r);
    } else if constexpr (IsList<T>::value) {
        if (!v.isArray())
            return r.fail(DecodeError::Kind::wrongType);
        const QJsonArray array = v.toArray();
        out.clear();
        out.reserve(array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            r.enterIndex(i);
            typename IsList<T>::Element element{};
            const bool ok = read(array.at(i), element, r);
            r.leave();
            if (!ok)
                return false;
            out.append(std::move(element));
        }
        return true;
    } else if constexpr (IsTextMap<T>::value) {
        // Keys of free-form maps are data, not field names: never converted.
        if (!v.isObject())
            return r.fail(DecodeError::Kind::wrongType);
        const QJsonObject object = v.toObject();
        out.clear();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            r.enterKey(it.key());
            typename IsTextMap<T>::Value value{};
            const bool ok = read(it.value(), value, r);
            r.leave();
            if (!ok)
                return false;
            out.insert(it.key(), std::move(value));
        }
        return true;
    } else if constexpr (OwnReader<T>) {
        return T::readJson(v, out, r);
    } else if constexpr (Record<T>) {
        if (!v.isObject())
            return r.fail(DecodeError::Kind::wrongType);
        return readRecord(v.toObject(), out, r);
    } else {
        static_assert(Record<T>, "no JSON reading for this type");
        return false;
    }
}

// The fields of one JSON object being read as a record.
class Fields
{
public:
    Fields(const QJsonObject &object, Reader &reader);

    template <class T>
    bool required(QLatin1StringView name, T &out)
    {
        const std::optional<Member> member = find(name);
        m_reader.enterField(name, member ? member->key : QString(name));
        bool ok;
        if (!member)
            ok = m_reader.fail(DecodeError::Kind::missing);
        else if (member->value.isNull())
            ok = m_reader.fail(DecodeError::Kind::null);
        else
            ok = read(member->value, out, m_reader);
        m_reader.leave();
        return ok;
    }

    template <class T>
    bool optional(QLatin1StringView name, std::optional<T> &out)
    {
        const std::optional<Member> member = find(name);
        out.reset();
        if (!member || member->value.isNull())
            return true;
        m_reader.enterField(name, member->key);
        T present{};
        const bool ok = read(member->value, present, m_reader);
        m_reader.leave();
        if (ok)
            out = std::move(present);
        return ok;
    }

    Reader &reader() { return m_reader; }

private:
    struct Member
    {
        QString key; // as sent
        QJsonValue value;
    };

    std::optional<Member> find(QLatin1StringView name) const;

    QJsonObject m_object;
    QMap<QString, Member> m_converted; // filled in Keys::snakeCase mode only
    Reader &m_reader;
};

template <Record T>
bool readRecord(const QJsonObject &object, T &out, Reader &r)
{
    Fields fields(object, r);
    return out.readFields(fields);
}

// Reads one JSON value as T.
template <class T>
Decoded<T> fromJson(const QJsonValue &json, Keys keys = Keys::snakeCase)
{
    Reader reader(keys);
    T value{};
    if (read(json, value, reader))
        return Decoded<T>(std::move(value));
    return Decoded<T>(*reader.error());
}

// Parses bytes as JSON; a failure gives a DecodeError of kind notJson.
Decoded<QJsonValue> parse(const QByteArray &bytes);

// Parses the bytes of an answer or a file and reads them as T:
// `Json::decode<Recording>(body)`. Empty bytes are not JSON.
template <class T>
Decoded<T> decode(const QByteArray &bytes, Keys keys = Keys::snakeCase)
{
    Decoded<QJsonValue> parsed = parse(bytes);
    if (!parsed)
        return Decoded<T>(parsed.error());
    Reader reader(keys);
    reader.setWrittenIntegers(writtenIntegers(bytes));
    T value{};
    if (read(*parsed, value, reader))
        return Decoded<T>(std::move(value));
    return Decoded<T>(*reader.error());
}

} // namespace Json
