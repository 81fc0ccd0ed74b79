#pragma once

#include <QList>
#include <QString>

#include <optional>

// The kinds of file a note can be exported as, in the export menu's order. The
// first five carry the document, `transcript` the transcript.
enum class FileKind { markdown, text, html, word, pdf, transcript };

namespace FileKinds {

const QList<FileKind> &all();
QString rawValue(FileKind kind); // "markdown", "text", "html", "word", "pdf", "transcript"
std::optional<FileKind> fromRaw(const QString &raw); // exact match only
QString label(FileKind kind); // in the UI language of the moment
QString extension(FileKind kind); // without the dot

// Longest file name, in UTF-8 bytes, that Linux file systems take (NAME_MAX).
inline constexpr qsizetype maxNameBytes = 255;

// The name offered for saving: the title made safe as DocExport::fileName makes
// it, without leading dots (no hidden files), then " transcript"/" 전사" for the
// transcript, the dot and the extension; the title is cut at a character
// boundary so that the whole name fits maxNameBytes. "문서" stands for a title
// with nothing usable.
QString suggestedName(FileKind kind, const std::optional<QString> &title);

} // namespace FileKinds
