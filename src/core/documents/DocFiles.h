#pragma once

#include "base/Result.h"
#include "documents/ExportError.h"

#include <QString>

#include <memory>

class QTextDocument;

// What writing a Word or PDF file did.
struct DocFileWritten
{
    int pages = 0;        // PDF pages written
    int pagesLeftOut = 0; // PDF pages past the page limit
    QString notice;       // ready to show when something was left out; empty otherwise
};

// On failure nothing was written (any earlier file stays).
using DocFileResult = Result<DocFileWritten, ExportError>;

// Writes an HTML page (DocExport::html with full = true) as a Word document or
// an A4 PDF. Each call converts, lays out and writes in one go and keeps no
// state, so calls may run on worker threads (one document per call); a
// QGuiApplication must exist for the fonts. Files are replaced atomically.
// Nothing named in the HTML (images, style sheets), local or remote, is ever
// loaded, and images are left out.
namespace DocFiles {

// Layout in points: A4 with a 56-point margin on every side.
inline constexpr double pageWidth = 595;
inline constexpr double pageHeight = 842;
inline constexpr double textWidth = 483;
inline constexpr double textHeight = 730;
inline constexpr double margin = 56;
inline constexpr int maxPages = 2000;

// The Hangul font: Pretendard when the application has registered it, else
// Noto Sans CJK KR. Word documents name it as their font.
QString fontFamily();
// The fonts of the PDF, in order of preference. Without Pretendard, Latin
// letters and digits come from DejaVu Sans: Qt's PDF writer records no text
// for the Latin-run digit forms of Noto Sans CJK, so they could not be
// searched or copied.
QStringList fontFamilies();

// The HTML as rich text, laid out for the PDF's text area (CSS pixels as
// layout units); none when there is no GUI application to lay text out with.
std::unique_ptr<QTextDocument> richText(const QString &html);

DocFileResult writeWord(const QString &html, const QString &path);
// Writes at most `pageLimit` pages; the rest is reported in the result.
DocFileResult writePDF(const QString &html, const QString &path, int pageLimit = maxPages);

} // namespace DocFiles
