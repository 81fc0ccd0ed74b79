/*
 * Reads, edits and regenerates the document and transcript of one recording. Each method puts the
 * recording id into its path through recordingPath, packs its other arguments into the path or a
 * JSON body, and makes one request through call. The edits give an EditResult, while regenerate
 * gives a Recording. No result is stored in the client, so a caller has to take the effect of a
 * change from the returned value or load the data again.
 */
#include "server/NotesAPI.h"
#include "server/ServerAddress.h"

using namespace Qt::StringLiterals;

namespace {

// Seconds without progress that checkNames allows, in place of call's default of 60.
constexpr double namesTimeout = 150.0;

} // namespace

Result<NoteDocument, APIError> NotesAPI::document(const QString &id, const CancelToken &cancel) const
{
    return call<NoteDocument>("GET", recordingPath(id, u"/document"_s), std::nullopt, std::nullopt, std::nullopt,
                              cancel);
}

Result<Transcript, APIError> NotesAPI::transcript(const QString &id, const CancelToken &cancel) const
{
    return call<Transcript>("GET", recordingPath(id, u"/transcript"_s), std::nullopt, std::nullopt, std::nullopt,
                            cancel);
}

Result<TemplatePreview, APIError> NotesAPI::templatePreview(const QString &id, const QString &templateId,
                                                            const CancelToken &cancel) const
{
    // call takes the query as part of the path, so it is appended here, already encoded.
    const QString path = recordingPath(id, u"/documents/preview"_s) + ServerAddress::query({{u"template_id"_s, templateId}});
    return call<TemplatePreview>("GET", path, std::nullopt, std::nullopt, std::nullopt, cancel);
}

// Posts to the plural /documents, while document reads from the singular /document.
Result<Recording, APIError> NotesAPI::regenerate(const QString &id, const QString &templateId,
                                                 const CancelToken &cancel) const
{
    return call<Recording>("POST", recordingPath(id, u"/documents"_s), QJsonObject{{u"template_id"_s, templateId}},
                           std::nullopt, std::nullopt, cancel);
}

// Sends only what was given. With the text A, the field due set to none, no cells and confirm
// false, the body is {"text": "A", "fields": {"due": null}}.
Result<EditResult, APIError> NotesAPI::editItem(const QString &id, const QString &itemId,
                                                const std::optional<QString> &text,
                                                const QMap<QString, std::optional<QString>> &fields,
                                                const std::optional<QStringList> &cells, bool confirm,
                                                const CancelToken &cancel) const
{
    QJsonObject body;
    if (text)
        body.insert(u"text"_s, *text);
    // Table cells are one of the item's fields on the server, not a key of their own.
    QJsonObject changed;
    // None becomes an explicit JSON null. If the key were left out instead, the request would not
    // show that this field was to change.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        changed.insert(it.key(), it.value() ? QJsonValue(*it.value()) : QJsonValue(QJsonValue::Null));
    // Inserted after the loop, so given cells replace an entry named cells in fields. An empty
    // list is still sent, as [].
    if (cells)
        changed.insert(u"cells"_s, QJsonArray::fromStringList(*cells));
    if (!changed.isEmpty())
        body.insert(u"fields"_s, changed);
    // False adds no key, so this call can confirm an item but has no way to send the opposite.
    if (confirm)
        body.insert(u"confirm"_s, true);
    // recordingPath encodes the recording id but adds the tail as it is, so the item id needs its
    // own encoding here.
    return call<EditResult>("PATCH", recordingPath(id, u"/items/"_s + ServerAddress::segment(itemId)), body,
                            std::nullopt, std::nullopt, cancel);
}

Result<EditResult, APIError> NotesAPI::deleteItem(const QString &id, const QString &itemId,
                                                  const CancelToken &cancel) const
{
    return call<EditResult>("DELETE", recordingPath(id, u"/items/"_s + ServerAddress::segment(itemId)), std::nullopt,
                            std::nullopt, std::nullopt, cancel);
}

Result<EditResult, APIError> NotesAPI::renameSpeaker(const QString &id, const QString &speakerId,
                                                     const QString &name, const QString &scope,
                                                     std::optional<qint64> segmentIdx,
                                                     const CancelToken &cancel) const
{
    QJsonObject body{{u"speaker_id"_s, speakerId}, {u"name"_s, name}, {u"scope"_s, scope}};
    // Tested for presence, not value, so index 0 is sent too.
    if (segmentIdx)
        body.insert(u"segment_idx"_s, *segmentIdx);
    return call<EditResult>("POST", recordingPath(id, u"/speakers/rename"_s), body, std::nullopt, std::nullopt,
                            cancel);
}

Result<EditResult, APIError> NotesAPI::editSegment(const QString &id, qint64 idx, const QString &text,
                                                   const CancelToken &cancel) const
{
    // A number prints as digits, with a minus sign at most, so it needs no percent-encoding.
    return call<EditResult>("PATCH", recordingPath(id, u"/segments/"_s + QString::number(idx)),
                            QJsonObject{{u"text"_s, text}}, std::nullopt, std::nullopt, cancel);
}

Result<EditResult, APIError> NotesAPI::replace(const QString &id, const QString &find, const QString &with,
                                               const CancelToken &cancel) const
{
    return call<EditResult>("POST", recordingPath(id, u"/replace"_s),
                            QJsonObject{{u"find"_s, find}, {u"replace"_s, with}}, std::nullopt, std::nullopt, cancel);
}

Result<EditResult, APIError> NotesAPI::undo(const QString &id, const CancelToken &cancel) const
{
    // QJsonObject{} is a present but empty body and goes out as {}; std::nullopt would send
    // neither a body nor a Content-Type.
    return call<EditResult>("POST", recordingPath(id, u"/undo"_s), QJsonObject{}, std::nullopt, std::nullopt, cancel);
}

Result<NameCheck, APIError> NotesAPI::checkNames(const QString &id, const CancelToken &cancel) const
{
    return call<NameCheck>("POST", recordingPath(id, u"/names"_s), QJsonObject{}, std::nullopt, namesTimeout, cancel);
}

Result<AskAnswer, APIError> NotesAPI::ask(const QString &id, const QString &question, const CancelToken &cancel) const
{
    return call<AskAnswer>("POST", recordingPath(id, u"/ask"_s), QJsonObject{{u"question"_s, question}},
                           std::nullopt, std::nullopt, cancel);
}
