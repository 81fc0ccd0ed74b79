#include "store/LocalRecording.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

namespace {

// Reads the fields of one JSON object and remembers whether any of them was
// missing (when required) or of the wrong type; the record is readable only
// when `ok` is still true after all reads.
class Fields
{
public:
    explicit Fields(const QJsonObject &object) : m_object(object) {}

    bool ok() const { return m_ok; }

    QString text(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isString())
            return fail<QString>();
        return v.toString();
    }

    std::optional<QString> optText(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (absent(v))
            return std::nullopt;
        if (!v.isString())
            return fail<std::optional<QString>>();
        return v.toString();
    }

    qint64 integer(QStringView key)
    {
        const std::optional<qint64> n = whole(m_object.value(key));
        if (!n)
            return fail<qint64>();
        return *n;
    }

    std::optional<qint64> optInteger(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (absent(v))
            return std::nullopt;
        const std::optional<qint64> n = whole(v);
        if (!n)
            return fail<std::optional<qint64>>();
        return n;
    }

    std::optional<double> optNumber(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (absent(v))
            return std::nullopt;
        if (!v.isDouble())
            return fail<std::optional<double>>();
        return v.toDouble();
    }

    bool flag(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isBool())
            return fail<bool>();
        return v.toBool();
    }

    QJsonObject object(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isObject())
            return fail<QJsonObject>();
        return v.toObject();
    }

    template<typename T>
    QList<T> list(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (!v.isArray())
            return fail<QList<T>>();
        return items<T>(v.toArray());
    }

    template<typename T>
    std::optional<QList<T>> optList(QStringView key)
    {
        const QJsonValue v = m_object.value(key);
        if (absent(v))
            return std::nullopt;
        if (!v.isArray())
            return fail<std::optional<QList<T>>>();
        return items<T>(v.toArray());
    }

    // A nested record that must decode, else the whole record fails.
    template<typename T>
    T record(const std::optional<T> &decoded)
    {
        if (!decoded)
            return fail<T>();
        return *decoded;
    }

private:
    static bool absent(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

    // A JSON number that is a whole qint64 (2 and 2.0 are; 2.5 is not).
    static std::optional<qint64> whole(const QJsonValue &v)
    {
        if (!v.isDouble())
            return std::nullopt;
        const qint64 n = v.toInteger(0);
        if (n != v.toInteger(1))
            return std::nullopt;
        return n;
    }

    template<typename T>
    QList<T> items(const QJsonArray &array)
    {
        QList<T> out;
        out.reserve(array.size());
        for (const QJsonValue &item : array) {
            std::optional<T> decoded = item.isObject() ? T::fromJson(item.toObject()) : std::nullopt;
            if (!decoded)
                return fail<QList<T>>();
            out.append(*decoded);
        }
        return out;
    }

    template<typename T>
    T fail()
    {
        m_ok = false;
        return T();
    }

    QJsonObject m_object;
    bool m_ok = true;
};

template<typename T>
QJsonArray arrayOf(const QList<T> &list)
{
    QJsonArray array;
    for (const T &item : list)
        array.append(item.toJson());
    return array;
}

void insertIf(QJsonObject &object, const QString &key, const std::optional<QString> &value)
{
    if (value)
        object.insert(key, *value);
}

void insertIf(QJsonObject &object, const QString &key, const std::optional<qint64> &value)
{
    if (value)
        object.insert(key, *value);
}

} // namespace

std::optional<LocalChunk> LocalChunk::fromJson(const QJsonObject &object)
{
    Fields f(object);
    LocalChunk chunk;
    chunk.seq = f.integer(u"seq");
    chunk.bytes = f.integer(u"bytes");
    chunk.durationMs = f.integer(u"durationMs");
    chunk.stored = f.flag(u"stored");
    return f.ok() ? std::optional(chunk) : std::nullopt;
}

QJsonObject LocalChunk::toJson() const
{
    return {{u"seq"_qs, seq}, {u"bytes"_qs, bytes}, {u"durationMs"_qs, durationMs}, {u"stored"_qs, stored}};
}

std::optional<LocalMark> LocalMark::fromJson(const QJsonObject &object)
{
    Fields f(object);
    LocalMark mark;
    mark.kind = f.text(u"kind");
    mark.atMs = f.integer(u"atMs");
    mark.text = f.optText(u"text");
    return f.ok() ? std::optional(mark) : std::nullopt;
}

QJsonObject LocalMark::toJson() const
{
    QJsonObject object{{u"kind"_qs, kind}, {u"atMs"_qs, atMs}};
    insertIf(object, u"text"_qs, text);
    return object;
}

std::optional<Timings> Timings::fromJson(const QJsonObject &object)
{
    Fields f(object);
    Timings timings;
    timings.liveFirstTextMs = f.optInteger(u"liveFirstTextMs");
    timings.transcriptReadyMs = f.optInteger(u"transcriptReadyMs");
    timings.documentReadyMs = f.optInteger(u"documentReadyMs");
    return f.ok() ? std::optional(timings) : std::nullopt;
}

QJsonObject Timings::toJson() const
{
    QJsonObject object;
    insertIf(object, u"liveFirstTextMs"_qs, liveFirstTextMs);
    insertIf(object, u"transcriptReadyMs"_qs, transcriptReadyMs);
    insertIf(object, u"documentReadyMs"_qs, documentReadyMs);
    return object;
}

LocalRecording::LocalRecording(const QString &clientId, const QString &kind,
                               const std::optional<QString> &title, const QString &source,
                               const QString &startedAt)
    : clientId(clientId), kind(kind), title(title), source(source), startedAt(startedAt)
{
}

std::optional<LocalRecording> LocalRecording::fromJson(const QJsonObject &object)
{
    Fields f(object);
    LocalRecording r;
    r.clientId = f.text(u"clientId");
    r.kind = f.text(u"kind");
    r.title = f.optText(u"title");
    r.source = f.text(u"source");
    r.startedAt = f.text(u"startedAt");
    r.endedAt = f.optText(u"endedAt");
    r.chunks = f.list<LocalChunk>(u"chunks");
    r.marks = f.list<LocalMark>(u"marks");
    r.serverId = f.optText(u"serverId");
    r.uploaded = f.flag(u"uploaded");
    r.lastError = f.optText(u"lastError");
    r.timings = f.record(Timings::fromJson(f.object(u"timings")));
    r.tiroText = f.optText(u"tiroText");
    r.tiroDocSeconds = f.optNumber(u"tiroDocSeconds");
    r.folder = f.optText(u"folder");
    r.context = f.optText(u"context");
    r.gaps = f.optList<InputGap>(u"gaps");
    return f.ok() ? std::optional(r) : std::nullopt;
}

std::optional<QJsonObject> LocalRecording::toJson() const
{
    if (tiroDocSeconds && !std::isfinite(*tiroDocSeconds))
        return std::nullopt;
    QJsonObject object{
        {u"clientId"_qs, clientId},
        {u"kind"_qs, kind},
        {u"source"_qs, source},
        {u"startedAt"_qs, startedAt},
        {u"chunks"_qs, arrayOf(chunks)},
        {u"marks"_qs, arrayOf(marks)},
        {u"uploaded"_qs, uploaded},
        {u"timings"_qs, timings.toJson()},
    };
    insertIf(object, u"title"_qs, title);
    insertIf(object, u"endedAt"_qs, endedAt);
    insertIf(object, u"serverId"_qs, serverId);
    insertIf(object, u"lastError"_qs, lastError);
    insertIf(object, u"tiroText"_qs, tiroText);
    insertIf(object, u"folder"_qs, folder);
    insertIf(object, u"context"_qs, context);
    if (tiroDocSeconds)
        object.insert(u"tiroDocSeconds", *tiroDocSeconds);
    if (gaps)
        object.insert(u"gaps", arrayOf(*gaps));
    return object;
}

std::optional<LocalRecording> LocalRecording::decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

std::optional<QByteArray> LocalRecording::encode() const
{
    const std::optional<QJsonObject> object = toJson();
    if (!object)
        return std::nullopt;
    // QJsonObject keeps its keys sorted, so Indented output is already in key order.
    return QJsonDocument(*object).toJson(QJsonDocument::Indented);
}
