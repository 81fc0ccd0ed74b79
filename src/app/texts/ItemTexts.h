#pragma once

#include "records/DocumentRecords.h"
#include "records/ItemDraft.h"
#include "records/NameRecords.h"
#include "records/TranscriptRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What one document item row shows: its label, body, bullet, facts, pills and
// source lines, and the captions of its in-place editor. Pure; texts in the UI
// language of the moment; main thread or any.
namespace ItemTexts {

// The join between the non-empty cells of a table row.
inline constexpr char16_t cellJoin[] = u"  \u2192  ";

// The label the row shows: DocExport's label of a grouped item, replaced by the
// pending label while a save with a non-blank label is under way.
std::optional<QString> label(const DocSection &section, const DocItem &item, const ItemDraft *pending);

// Drawn as a quotation (bar on the left, secondary colour, no bullet): only an
// item labelled with one of the two built-in labels ("교수 강조", "질문과 답").
// Items of "quote" and "qa" sections are ordinary rows.
bool quoted(const std::optional<QString> &label);

// The body: a table row's non-empty cells joined, else the (pending) text.
QString mainText(const DocSection &section, const DocItem &item, const ItemDraft *pending);

bool bullet(const DocSection &section, bool lead, bool quoted);
// Left inset of the facts, pills and evidence box under the text.
int detailIndent(const DocSection &section);
// Left inset of the in-place editor.
int editorIndent(const DocSection &section, bool lead, bool quoted);

// The facts under the item: owner and due date, who decided, the quoted speaker.
QStringList meta(const DocSection &section, const DocItem &item);
// The shown meta line: "Edited" first for a locked item, then the facts, joined
// with " · "; empty when there is nothing to show.
QString metaLine(const DocSection &section, const DocItem &item);

QString reasonLabel(const QString &code);
// "Needs review: " and the reasons ("Needs review" alone without any); empty
// when the item needs no review.
QString reviewPill(const DocItem &item);
// "Check names: " and the pending suggestions heard in `main`; empty when none.
// A suggestion with an empty heard text flags nothing.
QString namesPill(const std::optional<NameCheck> &names, const QString &main);

// The segments of `segments` inside the first evidence's range (either order),
// in transcript order; none without evidence.
QList<Segment> evidenceLines(const DocItem &item, const QList<Segment> &segments);
// The quote shown when the range found no segment: "“quote”", else empty.
QString evidenceQuote(const DocItem &item, const QList<Segment> &lines);
bool hasEvidence(const DocItem &item);

// The editor: the caption of table cell `index` (its column name, else
// "Column n").
QString cellCaption(const DocSection &section, int index);

} // namespace ItemTexts
