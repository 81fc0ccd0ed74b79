#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

struct DocItem;
struct DocSection;
struct NoteDocument;
struct Transcript;

// The text formats a document can be copied in, in this order.
enum class ExportFormat { text, markdown, html };

const QList<ExportFormat> &allExportFormats();
QString rawValue(ExportFormat format); // "text", "markdown", "html"
std::optional<ExportFormat> exportFormatFromRaw(const QString &raw); // exact match only
QString label(ExportFormat format); // in the UI language of the moment

// Renders a document as plain text, Markdown or HTML, a transcript as timed
// lines, and a title as a file name. Pure functions, safe on any thread. The
// fixed words inside the outputs are Korean whatever the UI language.
//
// Every text taken from the document is escaped where it could change the
// output's structure: HTML escapes & < > "; Markdown backslash-escapes the
// characters that would start markup and folds line breaks inside a text into
// spaces, so an item can neither open a heading, a list, a table or raw HTML
// nor break out of its own line.
namespace DocExport {

// Review-reason code to its Korean label.
const QMap<QString, QString> &reasons();

QString markdown(const NoteDocument &document, const QString &dateText);
QString text(const NoteDocument &document, const QString &dateText);
// The fragment (full false) or a complete page (full true).
QString html(const NoteDocument &document, const QString &dateText, bool full);
// text, markdown, or the HTML fragment.
QString render(const NoteDocument &document, ExportFormat format, const QString &dateText);

QString transcriptText(const Transcript &transcript);
// Without extension; "문서" when there is nothing usable.
QString fileName(const std::optional<QString> &title);

// The item's label in a "grouped" section; none elsewhere.
std::optional<QString> label(const DocSection &section, const DocItem &item);
// Whether the item at `index` is the unlabelled lead of a run of labelled items.
bool isLead(const DocSection &section, qsizetype index);

// The notes written after an item (owner, due date, decision, speaker, review).
QStringList meta(const DocSection &section, const DocItem &item);
// One item as a line: "<mark>label:<mark> " when a mark is given and the item
// has a label, then the text, then " (notes)". Unescaped.
QString line(const DocSection &section, const DocItem &item, const std::optional<QString> &mark);
// "일시: …", "장소: …", "참석: …" as far as the document has them.
QStringList headerLines(const NoteDocument &document, const QString &dateText);

// The escapes used by the renderers, for callers that build their own markup.
QString escapeHtml(const QString &text);
QString escapeMarkdown(const QString &text);

} // namespace DocExport
