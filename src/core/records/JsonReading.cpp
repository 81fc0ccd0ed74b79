#include "records/JsonReading.h"

#include "text/Lang.h"

#include <QCborValue>
#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

using namespace Qt::StringLiterals;

namespace Json {

QString convertKey(const QString &key)
{
    qsizetype first = 0;
    while (first < key.size() && key.at(first) == u'_')
        ++first;
    if (first == key.size())
        return key; // empty, or underscores only
    qsizetype last = key.size() - 1;
    while (key.at(last) == u'_')
        --last;

    const QString inner = key.mid(first, last - first + 1);
    const QStringList parts = inner.split(u'_', Qt::SkipEmptyParts);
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
    if (!m_error) {
        DecodeError error;
        error.kind = kind;
        error.path = pathText();
        error.message = error.path.isEmpty()
            ? T(u"서버의 답을 읽지 못했습니다."_s, u"Couldn't read the server response."_s)
            : T(u"서버의 답을 읽지 못했습니다(%1)."_s, u"Couldn't read the server response (%1)."_s)
                  .arg(error.path);
        m_error = std::move(error);
    }
    return false;
}

QString Reader::pathText() const
{
    QString text;
    for (const Step &step : m_path) {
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

bool readInteger(const QJsonValue &v, qint64 &out, Reader &r)
{
    if (!v.isDouble())
        return r.fail(DecodeError::Kind::wrongType);
    // The parser keeps a number written as a plain integer inside the 64-bit range as
    // that exact integer; a whole value written with a fraction or exponent (5.0, 1e3)
    // goes through its double first. Anything else is held as a double and refused, so
    // no plain integer passes through a double here.
    // The one value that cannot be trusted is -2^63: integers written just below the
    // range round to it as doubles and come back as it, so it is refused too.
    const QCborValue exact = QCborValue::fromJsonValue(v);
    if (!exact.isInteger() || exact.toInteger() == std::numeric_limits<qint64>::min())
        return r.fail(DecodeError::Kind::badNumber);
    out = exact.toInteger();
    return true;
}

Fields::Fields(const QJsonObject &object, Reader &reader) : m_object(object), m_reader(reader)
{
    if (reader.keys() != Keys::snakeCase)
        return;
    // Two keys may convert to the same field name: the key that already is that name
    // wins, otherwise the first in key order. (The server never sends both.)
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        const QString name = convertKey(it.key());
        if (name == it.key())
            m_converted.insert(name, it.value());
        else if (!m_converted.contains(name))
            m_converted.insert(name, it.value());
    }
}

std::optional<QJsonValue> Fields::find(QLatin1StringView name) const
{
    if (m_reader.keys() == Keys::exact) {
        const auto it = m_object.constFind(name);
        if (it == m_object.constEnd())
            return std::nullopt;
        return it.value();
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
        Reader reader(Keys::exact);
        reader.fail(DecodeError::Kind::notJson);
        return Decoded<QJsonValue>(*reader.error());
    }
    if (document.isArray())
        return Decoded<QJsonValue>(QJsonValue(document.array()));
    return Decoded<QJsonValue>(QJsonValue(document.object()));
}

} // namespace Json
