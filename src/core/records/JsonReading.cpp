/*
 * Turns JSON bytes or parsed values into typed records and reports the first thing that does not
 * fit. In Json::decode, parse() makes the value, writtenIntegers() scans the same bytes for
 * numbers whose written form matters, and a Reader carries both that table and the current path
 * through the nested reads. Fields looks up an object's members by field name, and the readText,
 * readBool and readInteger leaves do the type checks. The scan and the Reader must build place
 * keys the same way, through placeKey(), or the exact numbers are not found.
 */
#include "records/JsonReading.h"

#include "text/Lang.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cctype>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace Json {

// For "_safe_to_delete", first is 1 and last is 14, so the inner text "safe_to_delete" becomes
// "safeToDelete" and the leading underscore is put back in front.
QString convertKey(const QString &key)
{
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == u'_')
        ++first;
    if (first == key.size())
        return key; // empty, or underscores only
    qsizetype last = key.size() - 1;
    // Needs no bounds check: the return above guarantees a character other than an underscore,
    // where this stops at the latest.
    while (key.at(last) == u'_')
        --last;

    const QString inner = key.mid(first, last - first + 1);
    // Empty parts are dropped, so a doubled underscore inside a key counts as one: "a__b" gives
    // "aB".
    const QStringList parts = inner.split(u'_', Qt::SkipEmptyParts);
    // A single word returns before any case change, which is what keeps the capital in
    // "canUpload".
    if (parts.size() < 2)
        return key;

    QString joined = parts.first().toLower();
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        joined += part.left(1).toUpper() + part.mid(1).toLower();
    }
    return key.left(first) + joined + key.mid(last + 1);
}

bool Reader::fail(DecodeError::Kind kind)
{
    // Later calls leave the stored error alone, so the innermost failure survives while the
    // callers pass false upwards. The path is taken at this moment, so fail() has to run before
    // the matching leave().
    if (!m_error) {
        const QString path = pathText();
        m_error = DecodeError(kind, path,
                              path.isEmpty()
                                  ? T(u"서버의 답을 읽지 못했습니다."_s, u"Couldn't read the server response."_s)
                                  : T(u"서버의 답을 읽지 못했습니다(%1)."_s, u"Couldn't read the server response (%1)."_s)
                                        .arg(path));
    }
    return false;
}

QString Reader::pathText() const
{
    QString text;
    for (const Step &step : m_path) {
        // Field and key steps carry index -1, so zero or more means an array element. Fields
        // appear under the name the record asked for, not the key as sent, as in
        // "recordings[2].progress".
        if (step.index >= 0) {
            text += u'[' + QString::number(step.index) + u']';
        } else if (!step.field.isEmpty()) {
            if (!text.isEmpty())
                text += u'.';
            text += step.field;
        } else {
            // A free-form key may hold anything, so it is quoted.
            text += u"[\""_s + step.key + u"\"]"_s;
        }
    }
    return text;
}

bool readText(const QJsonValue &v, QString &out, Reader &r)
{
    if (!v.isString())
        return r.fail(DecodeError::Kind::wrongType);
    out = v.toString();
    return true;
}

bool readBool(const QJsonValue &v, bool &out, Reader &r)
{
    if (!v.isBool())
        return r.fail(DecodeError::Kind::wrongType);
    out = v.toBool();
    return true;
}

// The outer optional of writtenIntegerHere() says whether the scan listed this place, the inner
// one whether a 64-bit integer was written there. A listed place is decided by the scan alone; the
// parsed value is used just for places that are not listed.
bool readInteger(const QJsonValue &v, qint64 &out, Reader &r)
{
    if (!v.isDouble())
        return r.fail(DecodeError::Kind::wrongType);
    // The parser keeps a number written as a plain integer inside the 64-bit range as
    // that exact integer. Any other number goes through a double, which it turns back
    // into an integer when whole; the written form (writtenIntegers) overrides those.
    // Without the bytes, -2^63 cannot be told from the values below the range that
    // round to it, so it is refused.
    if (const std::optional<std::optional<qint64>> written = r.writtenIntegerHere()) {
        if (!*written)
            return r.fail(DecodeError::Kind::badNumber);
        out = **written;
        return true;
    }
    const QCborValue exact = QCborValue::fromJsonValue(v);
    if (!exact.isInteger())
        return r.fail(DecodeError::Kind::badNumber);
    // With bytes at hand, an unlisted -2^63 was written as that plain integer, so it is accepted.
    if (!r.fromBytes() && exact.toInteger() == std::numeric_limits<qint64>::min())
        return r.fail(DecodeError::Kind::badNumber);
    out = exact.toInteger();
    return true;
}

// Walks the path by the keys as sent, not by field names, because the scan knows nothing of the
// conversion. An empty table returns early and saves building the place for each integer.
std::optional<std::optional<qint64>> Reader::writtenIntegerHere() const
{
    if (m_written.isEmpty())
        return std::nullopt;
    QString place;
    for (const Step &step : m_path)
        place = step.index >= 0 ? placeKey(place, step.index) : placeKey(place, step.key);
    const auto it = m_written.constFind(place);
    if (it == m_written.constEnd())
        return std::nullopt;
    return *it;
}

QString placeKey(const QString &previous, const QString &objectKey)
{
    // The length keeps keys containing brackets apart: "a" holding "b" gives "{1:a{1:b", while the
    // single key "a{1:b" gives "{5:a{1:b".
    return previous + u'{' + QString::number(objectKey.size()) + u':' + objectKey;
}

QString placeKey(const QString &previous, qsizetype arrayIndex)
{
    return previous + u'[' + QString::number(arrayIndex) + u']';
}

namespace {

// The exact value of a JSON number token when it is an integer within 64 bits.
std::optional<qint64> exactInteger(QByteArrayView token)
{
    qsizetype i = 0;
    const bool negative = i < token.size() && token[i] == '-';
    if (negative)
        ++i;
    // The number is held as digits times ten to the exponent, without a double: "5.0" becomes "50"
    // with exponent -1, and "1e3" becomes "1" with exponent 3.
    QByteArray digits;
    qint64 exponent = 0;
    for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
        digits += token[i];
    if (i < token.size() && token[i] == '.') {
        for (++i; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
            digits += token[i];
            --exponent;
        }
    }
    if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < token.size() && (token[i] == '+' || token[i] == '-'))
            negativeExponent = token[i++] == '-';
        qint64 written = 0;
        // The cap keeps a very long exponent from overflowing qint64.
        for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i)
            written = std::min<qint64>(written * 10 + (token[i] - '0'), 1'000'000'000); // saturates
        exponent += negativeExponent ? -written : written;
    }

    qsizetype first = 0;
    while (first < digits.size() && digits[first] == '0')
        ++first;
    digits = digits.mid(first);
    // Zero in any spelling, such as "-0.0" or "0e99", ends here, before the exponent can reject
    // it.
    if (digits.isEmpty())
        return 0;
    // Trailing zeros cancel a negative exponent: "50" with -1 becomes "5" with 0. In
    // "1000000000000000000.5" the last digit is 5, so the exponent stays negative and the number
    // is refused as a fraction.
    while (exponent < 0 && digits.endsWith('0')) {
        digits.chop(1);
        ++exponent;
    }
    if (exponent < 0 || digits.size() + exponent > 19)
        return std::nullopt; // a fraction, or more than 19 digits
    quint64 magnitude = 0;
    for (const char digit : std::as_const(digits))
        magnitude = magnitude * 10 + quint64(digit - '0'); // at most 19 digits: fits
    for (qint64 k = 0; k < exponent; ++k) {
        if (__builtin_mul_overflow(magnitude, quint64(10), &magnitude))
            return std::nullopt;
    }
    constexpr quint64 limit = quint64(std::numeric_limits<qint64>::max());
    // The negative side reaches one further than the positive. 2^63 itself has no positive qint64
    // to negate, so the minimum is returned directly.
    if (negative) {
        if (magnitude > limit + 1)
            return std::nullopt;
        return magnitude == limit + 1 ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    }
    if (magnitude > limit)
        return std::nullopt;
    return qint64(magnitude);
}

// Whether the parser may have stored this token as an integer other than the exact
// value written: every plain integer beyond 64 bits, and every fraction or exponent
// whose double is whole and in range.
bool parsedMayMislead(QByteArrayView token)
{
    const bool plain = !token.contains('.') && !token.contains('e') && !token.contains('E');
    if (plain) {
        bool ok = false;
        static_cast<void>(token.toLongLong(&ok));
        return !ok;
    }
    bool ok = false;
    const double d = token.toDouble(&ok);
    return !ok || (d == std::floor(d) && std::fabs(d) <= 9223372036854775808.0);
}

// The text of an object key as the parser made it.
QString keyText(QByteArrayView quoted)
{
    const QByteArrayView inner = quoted.sliced(1, quoted.size() - 2);
    if (!inner.contains('\\'))
        return QString::fromUtf8(inner);
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + quoted.toByteArray() + "]");
    return wrapped.array().at(0).toString();
}

} // namespace

QHash<QString, std::optional<qint64>> writtenIntegers(const QByteArray &bytes)
{
    // One open object or array; the stack runs from the outermost inwards. The key is a view into
    // the scanned bytes, so it must not outlive the call.
    struct Frame
    {
        bool object;
        bool expectKey;
        qsizetype index;
        QByteArrayView key; // quoted, as written
    };
    std::vector<Frame> frames;
    QHash<QString, std::optional<qint64>> found;

    // In {"a":[5,1e3]} the second number is at "{1:a[1]", which is mapped to 1000.
    const auto placeHere = [&frames] {
        QString place;
        for (const Frame &frame : frames)
            place = frame.object ? placeKey(place, keyText(frame.key)) : placeKey(place, frame.index);
        return place;
    };

    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const char c = bytes[i];
        if (c == '{' || c == '[') {
            frames.push_back({c == '{', c == '{', 0, {}});
            ++i;
        } else if (c == '}' || c == ']') {
            if (!frames.empty())
                frames.pop_back();
            ++i;
        } else if (c == ',') {
            if (!frames.empty()) {
                if (frames.back().object)
                    frames.back().expectKey = true;
                else
                    ++frames.back().index;
            }
            ++i;
        } else if (c == '"') {
            // Strings are skipped whole so that brackets, commas and digits inside them are not
            // taken for structure. A backslash skips the next character too, so an escaped quote
            // does not end the string.
            qsizetype end = i + 1;
            while (end < size && bytes[end] != '"')
                end += bytes[end] == '\\' ? 2 : 1;
            // A backslash at the very end can push the position past the data, hence the clamp.
            end = std::min(end + 1, size);
            // Just the first string after an opening brace or a comma is a key; a string met later
            // in the member is its value.
            if (!frames.empty() && frames.back().object && frames.back().expectKey) {
                frames.back().key = QByteArrayView(bytes).sliced(i, end - i);
                frames.back().expectKey = false;
            }
            i = end;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            qsizetype end = i;
            while (end < size && (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == '-'
                                  || bytes[end] == '+' || bytes[end] == '.' || bytes[end] == 'e'
                                  || bytes[end] == 'E'))
                ++end;
            const QByteArrayView token = QByteArrayView(bytes).sliced(i, end - i);
            if (parsedMayMislead(token))
                found.insert(placeHere(), exactInteger(token));
            else if (!found.isEmpty())
                found.remove(placeHere()); // a repeated key: the parser keeps the last
            i = end;
        } else {
            // Passes over whitespace, colons and the letters of true, false and null.
            ++i;
        }
    }
    return found;
}

Fields::Fields(const QJsonObject &object, Reader &reader) : m_object(object), m_reader(reader)
{
    if (reader.keys() != Keys::snakeCase)
        return;
    // Two keys may convert to the same field name: the key that already is that name
    // wins, otherwise the first in key order. (The server never sends both.)
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString name = convertKey(it.key());
        // The key as sent is stored beside the value, because the written integers are looked up
        // by it. With "a_b" and "aB" both present, the value of "aB" is kept.
        if (name == it.key() || !m_converted.contains(name))
            m_converted.insert(name, Member{it.key(), it.value()});
    }
}

// A member whose value is null still counts as found; required() and optional() decide what null
// means.
std::optional<Fields::Member> Fields::find(QLatin1StringView name) const
{
    if (m_reader.keys() == Keys::exact) {
        const auto it = m_object.constFind(name);
        if (it == m_object.constEnd())
            return std::nullopt;
        return Member{it.key(), it.value()};
    }
    const auto it = m_converted.constFind(QString(name));
    if (it == m_converted.constEnd())
        return std::nullopt;
    return it.value();
}

Decoded<QJsonValue> parse(const QByteArray &bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || document.isNull()) {
        // This reader has entered no step, so the path is empty and the message names no place.
        Reader reader(Keys::exact);
        reader.fail(DecodeError::Kind::notJson);
        return Decoded<QJsonValue>(*reader.error());
    }
    if (document.isArray())
        return Decoded<QJsonValue>(QJsonValue(document.array()));
    return Decoded<QJsonValue>(QJsonValue(document.object()));
}

} // namespace Json
