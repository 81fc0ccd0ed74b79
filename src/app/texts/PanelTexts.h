#pragma once

#include "records/DocumentRecords.h"
#include "records/LibraryRecords.h"
#include "records/TemplateRecords.h"
#include "texts/ChipTexts.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The texts of the note panel's frame and document tab: the chips under the
// title, the processing steps, the failure view and the document pane's
// headings. Pure; texts in the UI language of the moment.
namespace PanelTexts {

inline constexpr int contextChipChars = ChipTexts::contextChars;

using ChipTexts::kindName;
using ChipTexts::kindSymbol;
// The date and the length joined with " · ", leaving out the empty ones.
QString dateChip(const Recording &rec);
QString folderChip(const Recording &rec);
QString contextChip(const Recording &rec);
// "Needs review 3"; empty when there is nothing to review.
QString reviewChip(const Recording &rec);

// The current processing step, 0 (upload) to 2 (make document).
int step(const QString &progress, std::optional<bool> transcriptReady);
QString stepTitle(int index);
// "Estimated finish: …" for an estimate after `now`; empty otherwise.
QString estimate(const std::optional<QString> &etaAt,
                 const QDateTime &now = QDateTime::currentDateTimeUtc());
QString failureMessage(const Recording &rec);

// A section's name: its own title; when that is blank or only repeats the key
// (a server that did not name it), the title the document's template gives the
// key, else a built-in name for a well-known key or section type, else what
// there is.
QString sectionName(const DocSection &section, const QList<TemplateSection> &templateSections = {});
// A section's heading: its name, and for a table with items its column names.
QString sectionTitle(const DocSection &section, bool hasItems, const QList<TemplateSection> &templateSections = {});
// The group header shown above item `index`, or empty for none.
QString groupHeader(const DocSection &section, qsizetype index);

// The template chip: the display name of the document's template; when the
// document names it only by its id (or not at all), the name of the library's
// template with that id; else a generic "Template".
QString templateLabel(const TemplateRef &ref, const QList<TemplateInfo> &templates);
// A template menu item, "✓ " in front of the document's own template.
QString templateItem(const QString &id, const QString &name, const QString &currentId);

} // namespace PanelTexts
