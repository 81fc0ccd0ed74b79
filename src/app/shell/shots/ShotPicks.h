#pragma once

#include "records/DocumentRecords.h"
#include "records/LibraryRecords.h"
#include "records/TranscriptRecords.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

// What the scripts pick from the open note to show. Plain functions of the
// loaded records, so each rule is tested on its own.
namespace ShotPicks {

// The document's items in section order: the fourth when there are more than
// three, else the first; none without items.
std::optional<DocItem> shownItem(const NoteDocument &document);
// The item the edit sheet shows, with its section: the first item of an "action"
// section, else the first item of any section but a table.
std::optional<std::pair<DocItem, DocSection>> editedItem(const NoteDocument &document);
// The name of the first segment's speaker, or "화자 1" when no speaker matches.
QString firstSpeakerName(const Transcript &transcript);
// The first template (each entry a map with "id") whose id differs from the
// document's; with no document, the first one. Empty for none.
QString otherTemplate(const QVariantList &templates, const std::optional<QString> &documentTemplateId);

} // namespace ShotPicks
