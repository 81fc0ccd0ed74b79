#pragma once

#include "records/DocumentRecords.h"
#include "records/LibraryRecords.h"
#include "records/TranscriptRecords.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

// The sheets the note panel asks for by name ("editItem", "editSegment",
// "renameSpeaker", "replace", "templates", "vocabulary", "names", "newFolder",
// "context") and what each one is opened with, taken from the open note.
namespace NoteSheets {

struct Note
{
    std::optional<Recording> recording;
    std::optional<NoteDocument> document;
    std::optional<Transcript> transcript;
    QStringList vocabulary;
};

struct Request
{
    int kind = -1; // a SheetKind::Kind
    QVariantMap payload;
};

// None for an unknown name, or when the item or segment `key` names is not in
// the open note (it was removed or another note opened meanwhile).
std::optional<Request> request(const QString &name, const QString &key, const Note &note);

} // namespace NoteSheets
