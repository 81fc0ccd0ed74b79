/*
 * Turns a recording's record into JSON and back. Reading goes from decode or fromJson into
 * readFields, writing from encode through toJson, and the nested types bring their own such pair.
 * The two directions must stay in step: a key that readFields requires is written every time, an
 * optional one only when set. Since toJson builds the object from the members alone, a field added
 * to one side only is lost at the next write or refused at the next read.
 */
#include "store/LocalRecording.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// tiroDocSeconds: any JSON number.
struct Seconds
{
    double value = 0;

    static bool readJson(const QJsonValue &v, Seconds &out, Json::Reader &r)
    {
        if (!v.isDouble())
            return r.fail(DecodeError::Kind::wrongType);
        // isDouble also holds for whole numbers, so both 12 and 12.5 are accepted.
        out.value = v.toDouble();
        return true;
    }
};

// An input gap as it reads itself; a gap that does not read fails the whole file.
struct StoredGap
{
    InputGap gap;

    static bool readJson(const QJsonValue &v, StoredGap &out, Json::Reader &r)
    {
        if (!v.isObject())
            return r.fail(DecodeError::Kind::wrongType);
        // Bridges two conventions: InputGap reports a bad gap as an empty optional, while the
        // reader expects false with the error kind set.
        const std::optional<InputGap> gap = InputGap::fromJson(v.toObject());
        if (!gap)
            return r.fail(DecodeError::Kind::wrongType);
        out.gap = *gap;
        return true;
    }
};

// An empty list gives an empty array rather than no key, which matters for chunks and marks
// because readFields requires both.
template<typename T>
QJsonArray arrayOf(const QList<T> &list)
{
    QJsonArray array;
    for (const T &item : list)
        array.append(item.toJson());
    return array;
}

// An unset value leaves its key out instead of writing null; a set but empty string is still
// written.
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

bool LocalChunk::readFields(Json::Fields &f)
{
    // The chain stops at the first field that fails, so the members after it keep the values they
    // had.
    return f.required("seq"_L1, seq) && f.required("bytes"_L1, bytes) && f.required("durationMs"_L1, durationMs)
        && f.required("stored"_L1, stored);
}

QJsonObject LocalChunk::toJson() const
{
    return {{u"seq"_qs, seq}, {u"bytes"_qs, bytes}, {u"durationMs"_qs, durationMs}, {u"stored"_qs, stored}};
}

bool LocalMark::readFields(Json::Fields &f)
{
    return f.required("kind"_L1, kind) && f.required("atMs"_L1, atMs) && f.optional("text"_L1, text);
}

QJsonObject LocalMark::toJson() const
{
    QJsonObject object{{u"kind"_qs, kind}, {u"atMs"_qs, atMs}};
    insertIf(object, u"text"_qs, text);
    return object;
}

bool Timings::readFields(Json::Fields &f)
{
    return f.optional("liveFirstTextMs"_L1, liveFirstTextMs) && f.optional("transcriptReadyMs"_L1, transcriptReadyMs)
        && f.optional("documentReadyMs"_L1, documentReadyMs);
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

bool LocalRecording::readFields(Json::Fields &f)
{
    // These three are stored in another form than their members, so they are read into locals
    // first and moved over only once every field has been read.
    std::optional<Seconds> seconds;
    std::optional<QList<StoredGap>> storedGaps;
    std::optional<bool> owed;
    const bool ok = f.required("clientId"_L1, clientId) && f.required("kind"_L1, kind)
        && f.optional("title"_L1, title) && f.required("source"_L1, source)
        && f.required("startedAt"_L1, startedAt) && f.optional("endedAt"_L1, endedAt)
        && f.required("chunks"_L1, chunks) && f.required("marks"_L1, marks) && f.optional("serverId"_L1, serverId)
        && f.required("uploaded"_L1, uploaded) && f.optional("lastError"_L1, lastError)
        && f.required("timings"_L1, timings) && f.optional("tiroText"_L1, tiroText)
        && f.optional("tiroDocSeconds"_L1, seconds) && f.optional("folder"_L1, folder)
        && f.optional("context"_L1, context) && f.optional("gaps"_L1, storedGaps)
        && f.optional("audioToDelete"_L1, owed);
    if (!ok)
        return false;
    tiroDocSeconds = seconds ? std::optional(seconds->value) : std::nullopt;
    // No gaps key and an empty array stay distinct: the first leaves `gaps` unset, the second
    // gives a set list with no items, and toJson writes each back the way it came.
    gaps.reset();
    if (storedGaps) {
        gaps.emplace();
        gaps->reserve(storedGaps->size());
        for (const StoredGap &stored : std::as_const(*storedGaps))
            gaps->append(stored.gap);
    }
    // A missing key means false, which matches toJson writing the key only when it is true.
    audioToDelete = owed.value_or(false);
    return true;
}

std::optional<LocalRecording> LocalRecording::fromJson(const QJsonObject &object)
{
    return Json::fromJson<LocalRecording>(QJsonValue(object), Json::Keys::exact).toOptional();
}

std::optional<QJsonObject> LocalRecording::toJson() const
{
    // JSON has no NaN or infinity and Qt would write null in their place, so the whole record is
    // refused instead of silently losing the value.
    if (tiroDocSeconds && !std::isfinite(*tiroDocSeconds))
        return std::nullopt;
    // These eight keys are exactly the ones readFields requires, so they go in unconditionally;
    // timings is written as an empty object when none of its times is set.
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
    if (audioToDelete)
        object.insert(u"audioToDelete", true);
    return object;
}

std::optional<LocalRecording> LocalRecording::decode(const QByteArray &bytes)
{
    // Keys are the field names as written; a top-level array is no record.
    return Json::decode<LocalRecording>(bytes, Json::Keys::exact).toOptional();
}

std::optional<QByteArray> LocalRecording::encode() const
{
    const std::optional<QJsonObject> object = toJson();
    if (!object)
        return std::nullopt;
    // QJsonObject keeps its keys sorted, so Indented output is already in key order.
    return QJsonDocument(*object).toJson(QJsonDocument::Indented);
}
