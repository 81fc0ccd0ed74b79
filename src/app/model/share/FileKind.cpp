/*
 * Maps each export kind to its stored name, label, extension and dialog filter, and builds the
 * file names around a save. Before the dialog, suggestedName turns a document title into a name
 * that fits the byte limit; afterwards savePath turns the chosen URL into a local path and adds
 * the extension if the name has none. Both take the extension from the same function, so the
 * proposed name and the completed path agree.
 */
#include "model/share/FileKind.h"

#include "documents/DocExport.h"
#include "text/Lang.h"

#include <QFileInfo>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace FileKinds {

namespace {

// Not passed through T, so the name is the same in every interface language. It takes 6 bytes in
// UTF-8.
QString fallbackName()
{
    return QStringLiteral("문서");
}

// The longest start of `text`, ending at a character boundary, that takes at most
// `bytes` bytes in UTF-8.
QString fitBytes(const QString &text, qsizetype bytes)
{
    if (text.toUtf8().size() <= bytes)
        return text;
    // Cutting by bytes could split a character, so the text is measured at each grapheme boundary.
    // With "한글" and a limit of 5, the first boundary needs 3 bytes and fits, the second needs 6
    // and stops the loop, leaving "한". If even the first character is too large, the result is
    // empty.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        if (QStringView(text).first(end).toUtf8().size() > bytes)
            break;
        fits = end;
    }
    return text.first(fits);
}

// Whether a file name already ends in an extension of its own: a dot, not the
// first character, followed by one to five letters or digits ("v1.2 plan" has none).
bool hasExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Covers both no dot (-1) and a leading dot (0), so ".notes" counts as having no extension.
    if (dot <= 0)
        return false;
    const QStringView tail = QStringView(name).sliced(dot + 1);
    if (tail.isEmpty() || tail.size() > 5)
        return false;
    return std::all_of(tail.begin(), tail.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

} // namespace

// fromRaw searches this list, so a new kind must be added here as well as to the switches, or its
// stored name cannot be read back.
const QList<FileKind> &all()
{
    static const QList<FileKind> kinds{FileKind::markdown, FileKind::text, FileKind::html,
                                       FileKind::word,     FileKind::pdf,  FileKind::transcript};
    return kinds;
}

// The inverse of fromRaw: changing one of these texts makes values saved under the old one
// unreadable.
QString rawValue(FileKind kind)
{
    switch (kind) {
    case FileKind::markdown:
        return QStringLiteral("markdown");
    case FileKind::text:
        return QStringLiteral("text");
    case FileKind::html:
        return QStringLiteral("html");
    case FileKind::word:
        return QStringLiteral("word");
    case FileKind::pdf:
        return QStringLiteral("pdf");
    case FileKind::transcript:
        return QStringLiteral("transcript");
    }
    return {};
}

std::optional<FileKind> fromRaw(const QString &raw)
{
    for (FileKind kind : all()) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString label(FileKind kind)
{
    switch (kind) {
    case FileKind::markdown:
        return T(QStringLiteral("마크다운(.md)"), QStringLiteral("Markdown (.md)"));
    case FileKind::text:
        return T(QStringLiteral("텍스트(.txt)"), QStringLiteral("Text (.txt)"));
    case FileKind::html:
        return QStringLiteral("HTML (.html)");
    case FileKind::word:
        return QStringLiteral("Word (.docx)");
    case FileKind::pdf:
        return QStringLiteral("PDF (.pdf)");
    case FileKind::transcript:
        return T(QStringLiteral("전사 전체(.txt)"), QStringLiteral("Full transcript (.txt)"));
    }
    return {};
}

// Text and transcript share "txt", so an extension alone does not tell the kind; suggestedName
// adds a word to keep their names apart.
QString extension(FileKind kind)
{
    switch (kind) {
    case FileKind::markdown:
        return QStringLiteral("md");
    case FileKind::text:
    case FileKind::transcript:
        return QStringLiteral("txt");
    case FileKind::html:
        return QStringLiteral("html");
    case FileKind::word:
        return QStringLiteral("docx");
    case FileKind::pdf:
        return QStringLiteral("pdf");
    }
    return {};
}

QString suggestedName(FileKind kind, const std::optional<QString> &title)
{
    QString stem = DocExport::fileName(title);
    // A leading dot would hide the file; the spaces the safe name may leave after
    // the dots go with them.
    qsizetype start = 0;
    // ".. plan" skips three characters and becomes "plan".
    while (start < stem.size() && (stem[start] == u'.' || stem[start] == u' ' || stem[start] == u'\t'))
        ++start;
    stem = stem.mid(start);
    if (stem.isEmpty())
        stem = fallbackName();
    QString suffix;
    if (kind == FileKind::transcript)
        suffix = T(QStringLiteral(" 전사"), QStringLiteral(" transcript"));
    suffix += u'.' + extension(kind);
    // The suffix is taken off the limit first, so a long title loses its own end and never the
    // extension: " transcript.txt" reserves 15 bytes, ".md" 3. The trim follows the cut because
    // the cut may fall just after a space.
    stem = fitBytes(stem, maxNameBytes - suffix.toUtf8().size()).trimmed();
    // Checked a second time, since the cut or the trim may have left nothing.
    if (stem.isEmpty())
        stem = fallbackName();
    return stem + suffix;
}

QString nameFilter(FileKind kind)
{
    QString words;
    switch (kind) {
    case FileKind::markdown:
        words = T(QStringLiteral("마크다운"), QStringLiteral("Markdown"));
        break;
    case FileKind::text:
        words = T(QStringLiteral("텍스트"), QStringLiteral("Text"));
        break;
    case FileKind::html:
        words = QStringLiteral("HTML");
        break;
    case FileKind::word:
        words = QStringLiteral("Word");
        break;
    case FileKind::pdf:
        words = QStringLiteral("PDF");
        break;
    case FileKind::transcript:
        words = T(QStringLiteral("전사"), QStringLiteral("Transcript"));
        break;
    }
    // Gives "Markdown (*.md)", the form in which Qt's file dialogs find the pattern between the
    // parentheses; the label's "(.md)" would not serve as one.
    return words + QStringLiteral(" (*.") + extension(kind) + u')';
}

// An empty result means there is no path to write to: no URL, one that is not a local file, or a
// path ending in a slash.
QString savePath(FileKind kind, const QUrl &file)
{
    if (file.isEmpty() || !file.isLocalFile())
        return {};
    const QString path = file.toLocalFile();
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty())
        return {};
    // The test looks at the file name alone, so a dot in a folder does not count:
    // "/docs.old/notes" becomes "/docs.old/notes.md" for Markdown. An extension the user typed is
    // kept even if it belongs to another kind.
    return hasExtension(name) ? path : path + u'.' + extension(kind);
}

} // namespace FileKinds
