#include "documents/DocFiles.h"

#include "documents/DocxWriter.h"
#include "text/Lang.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace {

// CSS pixels are 3/4 of a point: the layout works in pixels, the page in points.
constexpr double pointsPerPixel = 0.75;
constexpr double layoutWidth = DocFiles::textWidth / pointsPerPixel;
constexpr double layoutHeight = DocFiles::textHeight / pointsPerPixel;

// Never loads anything: the default would read local files named by <img>
// or a style sheet import. Images get a blank pixel, because Qt's image
// handler reads the file from disk itself when a resource comes back empty.
class SealedDocument : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl &) override
    {
        if (type != QTextDocument::ImageResource)
            return QVariant();
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};

// Removes every image object, so that an image's declared size leaves no hole.
void dropImages(QTextDocument &document)
{
    QList<std::pair<int, int>> spans;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid() && fragment.charFormat().isImageFormat())
                spans.append({fragment.position(), fragment.length()});
        }
    }
    QTextCursor cursor(&document);
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

ExportError formatError()
{
    return {T(u"문서를 서식으로 바꾸지 못했습니다."_s, u"Couldn't format the document."_s)};
}

ExportError pdfError()
{
    return {T(u"PDF를 만들지 못했습니다."_s, u"Couldn't create the PDF."_s)};
}

ExportError saveError(const QString &reason)
{
    return {T(u"파일을 저장하지 못했습니다: %1"_s, u"Couldn't save the file: %1"_s).arg(reason)};
}

// A fixed 96-dpi paint device, so that the layout does not depend on the
// screen the program happens to run on and can be used off the main thread.
QPaintDevice *layoutDevice()
{
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

} // namespace

namespace DocFiles {

namespace {
const QString pretendard = u"Pretendard"_s;
const QString notoCjk = u"Noto Sans CJK KR"_s;
} // namespace

QString fontFamily()
{
    return QFontDatabase::families().contains(pretendard) ? pretendard : notoCjk;
}

QStringList fontFamilies()
{
    if (QFontDatabase::families().contains(pretendard))
        return {pretendard, notoCjk};
    return {u"DejaVu Sans"_s, notoCjk};
}

std::unique_ptr<QTextDocument> richText(const QString &html)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return nullptr;
    auto document = std::make_unique<SealedDocument>();
    document->documentLayout()->setPaintDevice(layoutDevice());
    const QStringList families = fontFamilies();
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(14);
    document->setDefaultFont(font);
    document->setDocumentMargin(0);
    document->setHtml(html);
    dropImages(*document);
    // The page's style names fonts of another platform; our fonts for
    // everything keep Korean text from falling back to boxes.
    QTextCursor all(document.get());
    all.select(QTextCursor::Document);
    QTextCharFormat family;
    family.setFontFamilies(families);
    all.mergeCharFormat(family);
    document->setPageSize(QSizeF(layoutWidth, layoutHeight));
    return document;
}

DocFileResult writeWord(const QString &html, const QString &path)
{
    const std::unique_ptr<QTextDocument> document = richText(html);
    if (!document)
        return formatError();
    const std::optional<QByteArray> bytes = DocxWriter::package(*document, fontFamily());
    if (!bytes)
        return ExportError{T(u"Word 문서를 만들지 못했습니다."_s, u"Couldn't create the Word document."_s)};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return saveError(file.errorString());
    return DocFileWritten{};
}

DocFileResult writePDF(const QString &html, const QString &path, int pageLimit)
{
    const std::unique_ptr<QTextDocument> document = richText(html);
    if (!document)
        return formatError();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return pdfError();
    const int total = std::max(1, document->pageCount()); // an empty text is one blank page
    const int pages = std::min(total, std::max(1, pageLimit));
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter painter;
        if (!painter.begin(&writer))
            return pdfError();
        const double scale = writer.resolution() / 72.0 * pointsPerPixel;
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            const QRectF area(0, page * layoutHeight, layoutWidth, layoutHeight);
            painter.save();
            painter.scale(scale, scale);
            painter.translate(margin / pointsPerPixel, margin / pointsPerPixel - area.top());
            painter.setClipRect(area);
            context.clip = area;
            document->documentLayout()->draw(&painter, context);
            painter.restore();
        }
        if (!painter.end())
            return pdfError();
    }
    if (!file.commit())
        return saveError(file.errorString());
    DocFileWritten result;
    result.pages = pages;
    result.pagesLeftOut = total - pages;
    if (result.pagesLeftOut > 0) {
        result.notice = T(u"문서가 길어 전체 %1쪽 가운데 앞의 %2쪽만 PDF에 담았습니다."_s,
                          u"The document is long: only the first %2 of its %1 pages went into the PDF."_s)
                            .arg(total)
                            .arg(pages);
    }
    return result;
}

} // namespace DocFiles
