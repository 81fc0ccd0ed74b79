/*
 * Fills the library records from JSON objects, each readFields() naming its keys and saying which
 * must be there. The && chains stop at the first field that fails, so the order of the calls
 * decides which error is reported. Names are given in camelCase, the form server keys have after
 * conversion. Lists and nested records are read through the same templates, so a failure deep
 * inside fails the outermost read.
 */
#include "records/LibraryRecords.h"

using namespace Qt::StringLiterals;

// Both fields may be absent, so an empty object is a valid RecError, whereas a null leaves
// Recording::error itself absent.
bool RecError::readFields(Json::Fields &f)
{
    return f.optional("stage"_L1, stage) && f.optional("message"_L1, message);
}

bool Speaker::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.required("name"_L1, name) && f.optional("confirmed"_L1, confirmed);
}

bool Recording::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.required("kind"_L1, kind) && f.optional("title"_L1, title)
        && f.required("status"_L1, status) && f.required("progress"_L1, progress)
        && f.optional("transcriptReady"_L1, transcriptReady) && f.optional("startedAt"_L1, startedAt)
        && f.optional("endedAt"_L1, endedAt) && f.optional("durationMs"_L1, durationMs)
        && f.optional("etaAt"_L1, etaAt) && f.optional("templateId"_L1, templateId)
        && f.optional("reviewCount"_L1, reviewCount) && f.optional("error"_L1, error)
        && f.optional("speakers"_L1, speakers) && f.optional("safeToDelete"_L1, safeToDelete)
        && f.optional("folder"_L1, folder) && f.optional("context"_L1, context)
        && f.optional("memo"_L1, memo) && f.optional("snippet"_L1, snippet)
        && f.optional("snippetMs"_L1, snippetMs);
}

// One unreadable recording fails the whole list; an empty array is a valid, empty list.
bool RecordingList::readFields(Json::Fields &f)
{
    return f.required("recordings"_L1, recordings);
}

bool FolderInfo::readFields(Json::Fields &f)
{
    return f.required("name"_L1, name) && f.required("count"_L1, count);
}

bool FolderList::readFields(Json::Fields &f)
{
    return f.required("folders"_L1, folders);
}

bool Mark::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.required("kind"_L1, kind) && f.required("atMs"_L1, atMs)
        && f.optional("text"_L1, text);
}

bool MarkList::readFields(Json::Fields &f)
{
    return f.required("marks"_L1, marks);
}

// Optional covers missing and null alone: a dueDate sent as a number fails the item.
bool Todo::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.required("recordingId"_L1, recordingId)
        && f.optional("recordingTitle"_L1, recordingTitle) && f.optional("startedAt"_L1, startedAt)
        && f.optional("itemId"_L1, itemId) && f.required("text"_L1, text)
        && f.optional("owner"_L1, owner) && f.optional("ownerNeedsReview"_L1, ownerNeedsReview)
        && f.optional("dueDate"_L1, dueDate) && f.optional("dueRaw"_L1, dueRaw)
        && f.required("status"_L1, status);
}

bool TodoList::readFields(Json::Fields &f)
{
    return f.required("todos"_L1, todos);
}

bool AudioLink::readFields(Json::Fields &f)
{
    return f.required("url"_L1, url) && f.optional("durationMs"_L1, durationMs);
}

// The headers go through the text map branch of Json::read, so their names escape key conversion
// and each value must be a string.
bool UploadTarget::readFields(Json::Fields &f)
{
    return f.required("url"_L1, url) && f.optional("method"_L1, method) && f.optional("headers"_L1, headers);
}
