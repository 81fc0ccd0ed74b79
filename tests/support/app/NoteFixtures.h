/*
 * Builds one record at a time from a few arguments and fixed defaults such as the key "s1" and the
 * id "i1", so a test spells out only what it looks at and sets the rest on the returned copy.
 */
#pragma once

#include "records/DocumentRecords.h"
#include "records/JSONValue.h"
#include "records/TranscriptRecords.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Row builders shared by the note presenter tests.
namespace NoteFixtures {

inline DocSection section(const QString &type, const QString &key = QStringLiteral("s1"),
                          std::optional<QStringList> columns = std::nullopt)
{
    DocSection s;
    s.key = key;
    s.title = QStringLiteral("Title");
    s.type = type;
    s.columns = columns;
    return s;
}

// An item whose fields come from a JSON object text ("{"owner": "Minji"}").
inline DocItem item(const QString &text, const QByteArray &fieldsJson = {})
{
    DocItem i;
    i.id = QStringLiteral("i1");
    i.text = text;
    // Without JSON the fields stay as a new DocItem has them. JSON that does not parse as an
    // object raises no error and stores an empty map.
    if (!fieldsJson.isEmpty()) {
        QMap<QString, JSONValue> fields;
        const QJsonObject o = QJsonDocument::fromJson(fieldsJson).object();
        for (auto it = o.begin(); it != o.end(); ++it)
            fields.insert(it.key(), JSONValue::fromJsonValue(it.value()));
        i.fields = fields;
    }
    return i;
}

inline Evidence evidence(qint64 segStart, qint64 segEnd, qint64 startMs = 0,
                         std::optional<QString> quote = std::nullopt)
{
    Evidence e;
    e.segStart = segStart;
    e.segEnd = segEnd;
    e.startMs = startMs;
    e.quote = quote;
    return e;
}

// Segments lie end to end with no speaker: a count of 2 gives "s0" at 0 to 1000 ms and "s1" at
// 1000 to 2000.
inline QList<Segment> segments(int count, qint64 stepMs = 1000)
{
    QList<Segment> list;
    for (int i = 0; i < count; ++i)
        list.append(Segment(i, std::nullopt, i * stepMs, (i + 1) * stepMs, QStringLiteral("s%1").arg(i)));
    return list;
}

} // namespace NoteFixtures
