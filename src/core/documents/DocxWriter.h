#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

// Serialises a laid-out rich text as an Office Open XML word-processing
// package (.docx): headings as Heading 1..6 paragraphs, lists as numbered or
// bulleted paragraphs, tables as tables, bold/italic/underline/strike and
// sizes as run properties. `fontFamily` becomes the document's default font.
// Pure apart from reading `document`; safe on any thread that owns it.
namespace DocxWriter {

// The zipped package, or none when the archive could not be made.
std::optional<QByteArray> package(const QTextDocument &document, const QString &fontFamily);

} // namespace DocxWriter
