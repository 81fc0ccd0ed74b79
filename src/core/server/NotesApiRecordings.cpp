/*
 * Reads and edits recordings, folders, marks and to-dos with JSON requests under the server's /v1
 * paths. Apart from the recordings list, a method is one `call`, which gives the decoded type or
 * an APIError; the list methods then unwrap the decoded holder and return the bare list. The
 * recordings list goes through `exchange` instead, because it needs the raw body to compare with
 * an earlier answer. Ids pass through ServerAddress::segment and filter values through
 * ServerAddress::query before they join a path.
 */
#include "server/NotesAPI.h"
#include "server/ServerAddress.h"

using namespace Qt::StringLiterals;

// Only the id is encoded; the tail is appended as it stands, so it must already be a valid path.
// The id "a/b" with the tail "/marks" gives "/v1/recordings/a%2Fb/marks".
QString NotesAPI::recordingPath(const QString &id, const QString &tail)
{
    return u"/v1/recordings/"_s + ServerAddress::segment(id) + tail;
}

Result<QList<Recording>, APIError> NotesAPI::recordings(const std::optional<QString> &q,
                                                        const std::optional<QString> &folder,
                                                        const CancelToken &cancel) const
{
    Result<RecordingsAnswer, APIError> answer = recordingsSince(q, folder, {}, cancel);
    if (!answer)
        return answer.error();
    // The empty `previous` passed above turns off the unchanged-body shortcut, so a successful
    // answer has its list set. This dereference depends on that.
    return *std::move(answer).value().recordings;
}

Result<NotesAPI::RecordingsAnswer, APIError> NotesAPI::recordingsSince(const std::optional<QString> &q,
                                                                       const std::optional<QString> &folder,
                                                                       const QByteArray &previous,
                                                                       const CancelToken &cancel) const
{
    QList<std::pair<QString, QString>> items;
    // An empty filter is left out just like an absent one, so a cleared search asks for the
    // unfiltered list.
    if (q && !q->isEmpty())
        items.append({u"q"_s, *q});
    if (folder && !folder->isEmpty())
        items.append({u"folder"_s, *folder});
    const Result<Answer, APIError> answer = exchange("GET", u"/v1/recordings"_s + ServerAddress::query(items),
                                                     std::nullopt, std::nullopt, std::nullopt, cancel);
    if (!answer)
        return answer.error();
    RecordingsAnswer out;
    out.body = answer->body;
    // The same bytes as last time: the list stays unset, which tells the caller that nothing
    // changed and saves the decoding. The body is filled in either way, so it can be handed back
    // as the next `previous`. An empty `previous` matches nothing, not even an empty body.
    if (!previous.isEmpty() && answer->body == previous)
        return out;
    // As `call` reads it: an empty body is an empty object.
    const bool empty = answer->body.isEmpty();
    Decoded<RecordingList> list = Json::decode<RecordingList>(empty ? QByteArrayLiteral("{}") : answer->body);
    if (!list)
        return empty ? decodeError(answer->status, list.error()) : badResponse(answer->status);
    out.recordings = std::move(list).value().recordings;
    return out;
}

Result<QList<FolderInfo>, APIError> NotesAPI::folders(const CancelToken &cancel) const
{
    Result<FolderList, APIError> list =
        call<FolderList>("GET", u"/v1/folders"_s, std::nullopt, std::nullopt, std::nullopt, cancel);
    if (!list)
        return list.error();
    return std::move(list).value().folders;
}

Result<Recording, APIError> NotesAPI::recording(const QString &id, const CancelToken &cancel) const
{
    return call<Recording>("GET", recordingPath(id), std::nullopt, std::nullopt, std::nullopt, cancel);
}

Result<Recording, APIError> NotesAPI::patchRecording(const QString &id,
                                                     const QMap<QString, std::optional<QString>> &changes,
                                                     const CancelToken &cancel) const
{
    QJsonObject body;
    // A key without a value is sent as JSON null, an empty text as "", and a key that is not in
    // the map is not sent at all.
    for (auto it = changes.cbegin(); it != changes.cend(); ++it)
        body.insert(it.key(), it.value() ? QJsonValue(*it.value()) : QJsonValue(QJsonValue::Null));
    return call<Recording>("PATCH", recordingPath(id), body, std::nullopt, std::nullopt, cancel);
}

Result<void, APIError> NotesAPI::deleteRecording(const QString &id, const CancelToken &cancel) const
{
    const Result<Empty, APIError> answer =
        call<Empty>("DELETE", recordingPath(id), std::nullopt, std::nullopt, std::nullopt, cancel);
    if (!answer)
        return answer.error();
    return {};
}

Result<Recording, APIError> NotesAPI::retry(const QString &id, const CancelToken &cancel) const
{
    // The body is an empty JSON object, not the nullopt that the GET calls pass for no body.
    return call<Recording>("POST", recordingPath(id, u"/retry"_s), QJsonObject{}, std::nullopt, std::nullopt, cancel);
}

Result<QList<Mark>, APIError> NotesAPI::marks(const QString &id, const CancelToken &cancel) const
{
    Result<MarkList, APIError> list =
        call<MarkList>("GET", recordingPath(id, u"/marks"_s), std::nullopt, std::nullopt, std::nullopt, cancel);
    if (!list)
        return list.error();
    return std::move(list).value().marks;
}

Result<AudioLink, APIError> NotesAPI::audio(const QString &id, const CancelToken &cancel) const
{
    return call<AudioLink>("GET", recordingPath(id, u"/audio"_s), std::nullopt, std::nullopt, std::nullopt, cancel);
}

Result<QList<Todo>, APIError> NotesAPI::todos(const QString &status, const CancelToken &cancel) const
{
    // Unlike the filters in recordingsSince, an empty status is still sent, as "?status=".
    Result<TodoList, APIError> list = call<TodoList>("GET", u"/v1/todos"_s + ServerAddress::query({{u"status"_s, status}}),
                                                     std::nullopt, std::nullopt, std::nullopt, cancel);
    if (!list)
        return list.error();
    return std::move(list).value().todos;
}

Result<EditResult, APIError> NotesAPI::setTodo(const QString &id, const QString &status,
                                               const CancelToken &cancel) const
{
    return call<EditResult>("PATCH", u"/v1/todos/"_s + ServerAddress::segment(id), QJsonObject{{u"status"_s, status}},
                            std::nullopt, std::nullopt, cancel);
}
