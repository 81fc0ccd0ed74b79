#pragma once

#include "records/JsonReading.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Why the server's processing of a recording failed; nested in Recording.
struct RecError
{
    std::optional<QString> stage;   // a word of the server's; neither shown nor tested
    std::optional<QString> message; // ready to show; absent means a general text

    bool operator==(const RecError &) const = default;
    bool readFields(Json::Fields &f);
};

// One person heard in a recording. Identity: id.
struct Speaker
{
    QString id;
    QString name;
    std::optional<bool> confirmed;

    bool operator==(const Speaker &) const = default;
    bool readFields(Json::Fields &f);
};

// One recording (a note) as the server knows it. Identity: id.
// `progress` carries the processing stage ("uploading", "waiting", "transcribing",
// "organizing", "ready", "failed"; the last two final) and is kept as sent even when
// outside that set; `status` is a word nothing decides on. Times are ISO-8601 texts.
struct Recording
{
    QString id;
    QString kind; // "lecture" or "meeting"
    std::optional<QString> title;
    QString status;
    QString progress;
    std::optional<bool> transcriptReady;
    std::optional<QString> startedAt;
    std::optional<QString> endedAt;
    std::optional<qint64> durationMs;
    std::optional<QString> etaAt;
    std::optional<QString> templateId;
    std::optional<qint64> reviewCount;
    std::optional<RecError> error;
    std::optional<QList<Speaker>> speakers; // may be absent in list answers
    std::optional<bool> safeToDelete;       // only a present true counts
    std::optional<QString> folder;          // FolderInfo::name; absent: no folder
    std::optional<QString> context;
    std::optional<QString> memo;            // may be absent in list answers
    std::optional<QString> snippet;         // search answers: the matching text
    std::optional<qint64> snippetMs;        // search answers: where it lies

    bool operator==(const Recording &) const = default;
    bool readFields(Json::Fields &f);
};

// The longest texts the app keeps in a recording's fields, in user-perceived
// characters: a longer folder name or context is cut, a longer memo is not
// saved until it is shortened.
namespace RecordingLimits {
inline constexpr int folderName = 60;
inline constexpr int context = 2000;
inline constexpr int memo = 20000;
} // namespace RecordingLimits

// The answer of GET /v1/recordings.
struct RecordingList
{
    QList<Recording> recordings;

    bool readFields(Json::Fields &f);
};

// One folder of the notes library. Identity: its name (unique within a list).
struct FolderInfo
{
    QString name;
    qint64 count = 0;

    const QString &id() const { return name; }
    bool operator==(const FolderInfo &) const = default;
    bool readFields(Json::Fields &f);
};

// The answer of GET /v1/folders.
struct FolderList
{
    QList<FolderInfo> folders;

    bool readFields(Json::Fields &f);
};

// A memo or bookmark set while recording. Identity: id. Any kind other than "memo"
// is shown as a bookmark.
struct Mark
{
    QString id;
    QString kind;
    qint64 atMs = 0;
    std::optional<QString> text;

    bool operator==(const Mark &) const = default;
    bool readFields(Json::Fields &f);
};

// The answer of GET /v1/recordings/{id}/marks.
struct MarkList
{
    QList<Mark> marks;

    bool readFields(Json::Fields &f);
};

// A to-do item of one of the user's meeting documents. Identity: id.
struct Todo
{
    QString id;
    QString recordingId;
    std::optional<QString> recordingTitle;
    std::optional<QString> startedAt;
    std::optional<QString> itemId;
    QString text;
    std::optional<QString> owner;
    std::optional<bool> ownerNeedsReview; // only a present true counts
    std::optional<QString> dueDate;
    std::optional<QString> dueRaw;        // shown when dueDate is absent
    QString status;                       // "open", "done" or "dropped"

    bool operator==(const Todo &) const = default;
    bool readFields(Json::Fields &f);
};

// The answer of GET /v1/todos.
struct TodoList
{
    QList<Todo> todos;

    bool readFields(Json::Fields &f);
};

// Where the player streams a recording's audio from.
struct AudioLink
{
    QString url;
    std::optional<qint64> durationMs;

    bool operator==(const AudioLink &) const = default;
    bool readFields(Json::Fields &f);
};

// Where one chunk file is uploaded. Header names and values are kept exactly as sent.
struct UploadTarget
{
    QString url;
    std::optional<QString> method; // absent means "PUT"
    std::optional<QMap<QString, QString>> headers;

    bool readFields(Json::Fields &f);
};
