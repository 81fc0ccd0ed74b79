#pragma once

#include "model/SheetKind.h"
#include "records/DocumentRecords.h"
#include "records/LibraryRecords.h"
#include "records/TemplateRecords.h"
#include "records/TranscriptRecords.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>
#include <utility>

// What each general sheet opens with, taken from the model's state at the
// moment it opens: the item or segment `key` names, the note's context and
// template, the last regenerate preview. The open sheet keeps this copy, so a
// later change of the note does not change what the sheet edits.
namespace SheetPayload {

struct Sources
{
    // The open note.
    std::optional<Recording> recording;
    std::optional<NoteDocument> document;
    std::optional<Transcript> transcript;
    QStringList vocabulary;
    // The running recording's context, set while the context sheet works on
    // the recording rather than on a note (SheetState::contextOnSession).
    std::optional<QString> sessionContext = {};
    // The template the last regenerate preview was made for, with the preview.
    std::optional<std::pair<TemplateInfo, TemplatePreview>> regenerate = {};
};

// None when nothing opens: for SheetKind::None, or when the item, segment or
// previewed template `key` names is not there (it was removed, or another note
// opened meanwhile).
std::optional<QVariantMap> of(SheetKind::Kind kind, const QString &key, const Sources &sources);

} // namespace SheetPayload
