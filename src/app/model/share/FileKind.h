#pragma once

#include <QList>
#include <QString>
#include <QUrl>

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

// The save dialog's filter for this kind: "Markdown (*.md)", in the UI language.
QString nameFilter(FileKind kind);

// The local path to write for a file the save dialog gave back: the kind's
// extension added when the chosen name has none (a typed "notes" becomes
// "notes.md"); empty for an empty or non-local address.
QString savePath(FileKind kind, const QUrl &file);

} // namespace FileKinds
