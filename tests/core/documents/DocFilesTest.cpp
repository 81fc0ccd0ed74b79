/*
 * Exports the fixture documents to .docx and PDF files in a temporary folder and judges the files
 * by what outside programs read back from them. The fixture becomes HTML first, and that same HTML
 * goes to the Word or the PDF writer. Word files are reduced to a list of outline lines and PDFs
 * to plain text, page counts, font lists and image lists. A helper that fails returns a marker
 * value instead of an empty one, so a broken tool shows up in the comparison. Page limits, failed
 * writes, parallel runs and overwriting are tested through the writers' results as well as the
 * files.
 */
#include "ExportFixtures.h"
#include "documents/DocExport.h"
#include "documents/DocFiles.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QTest>
#include <QTextDocument>

using namespace ExportFixtures;

namespace {

// Prints a .docx as lines: "P|style|numbered|text" per paragraph (line breaks
// as "\n"), "T|cell|cell…" per table row, then "TITLE|…", "MEDIA|n".
const char *readDocx = R"(
import sys, docx
from docx.text.paragraph import Paragraph
from docx.table import Table
d = docx.Document(sys.argv[1])
for el in d.element.body.iterchildren():
    tag = el.tag.split('}')[1]
    if tag == 'p':
        p = Paragraph(el, d)
        numbered = 'L' if p._p.pPr is not None and p._p.pPr.numPr is not None else '-'
        print('P', p.style.name, numbered, p.text.rstrip(' ').replace('\n', '\\n'), sep='|')
    elif tag == 'tbl':
        for row in Table(el, d).rows:
            print('T', *[c.text for c in row.cells], sep='|')
print('TITLE', d.core_properties.title, sep='|')
print('MEDIA', len([p for p in d.part.package.parts if 'media' in str(p.partname)]), sep='|')
)";

// Python gets the script through -c, so the path after it arrives as sys.argv[1]. Errors come back
// as a one-entry list, which puts Python's own message into the failed comparison.
QStringList docxOutline(const QString &path)
{
    ToolResult r;
    if (!runTool(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(readDocx), path}, {}, r))
        return {u"python3 missing"_s};
    if (r.exitCode != 0)
        return {u"python-docx failed: "_s + QString::fromUtf8(r.err)};
    // Skipping empty parts drops the entry after the final newline. Line breaks are escaped for
    // paragraphs but not for table cells, so a break inside a cell would show up here as an extra
    // entry.
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

QString pdfText(const QString &path)
{
    ToolResult r;
    // The final "-" sends the text to standard output, and UTF-8 is asked for because the Hangul
    // is decoded as UTF-8 below.
    if (!runTool(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s}, {}, r) || r.exitCode != 0)
        return u"<pdftotext failed>"_s;
    return QString::fromUtf8(r.out);
}

QString pdfTool(const QString &tool, const QStringList &args)
{
    ToolResult r;
    if (!runTool(tool, args, {}, r) || r.exitCode != 0)
        return u"<%1 failed>"_s.arg(tool);
    return QString::fromUtf8(r.out);
}

// Takes the number after the six characters of "Pages:", so "Pages:   3" gives 3. Without such a
// line, as when pdfinfo failed, the result is -1, which matches no expected count.
int pdfPages(const QString &path)
{
    const QString info = pdfTool(u"pdfinfo"_s, {path});
    for (const QString &line : info.split(u'\n')) {
        if (line.startsWith(u"Pages:"_s))
            return line.mid(6).trimmed().toInt();
    }
    return -1;
}

QString page(const NoteDocument &d)
{
    // The fixed date text makes the date line in the expected outline predictable.
    return DocExport::html(d, sampleDate, true);
}

// Paragraphs are numbered from 0, so the last one of n reads n - 1; the tests look for that number
// to learn whether the end of the text was written.
QString paragraphs(int n)
{
    QString html = u"<html><body>"_s;
    for (int i = 0; i < n; ++i)
        html += u"<p>줄 %1 line</p>"_s.arg(i);
    return html + u"</body></html>"_s;
}

} // namespace

class DocFilesTest : public QObject
{
    Q_OBJECT

private:
    // The folder lives as long as the test object and is shared by the tests, so each test uses
    // file names of its own.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // Runs after each test and data row, even one that stopped at a failed check, so a switch to
    // English can't leak into tests that expect Korean text.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void wordKeepsStructure()
    {
        const DocFileResult result = DocFiles::writeWord(page(sample()), path(u"sample.docx"_s));
        QVERIFY(result.ok());
        QVERIFY(result->notice.isEmpty());
        // The table rows show how uneven cells are fitted to two columns: "a|b", "1\n2" and
        // "extra" lose the third cell and the line break becomes a space, while the single cell
        // "x" is padded with an empty one. The bar in "a|b" is cell text, not a separator. The
        // blank owner of the second task reads as 미정, and the unknown review code odd_code is kept
        // as it stands.
        const QStringList expected{
            u"P|Heading 1|-|주간 회의"_s,
            u"P|Normal|-|일시: 2024년 6월 11일 오전 10:00\\n장소: 3층 회의실\\n참석: 김철수, 이영희"_s,
            u"P|Heading 2|-|요약"_s,
            u"P|Normal|-|예산을 검토했다."_s,
            u"P|Heading 2|-|논의"_s,
            u"P|Heading 3|-|예산"_s,
            u"P|Normal|-|예산 개요"_s,
            u"P|List Paragraph|L|A안: 10억"_s,
            u"P|List Paragraph|L|B안: 12억 (확인 필요: 추정, odd_code)"_s,
            u"P|Heading 3|-|일정"_s,
            u"P|List Paragraph|L|7월 출시"_s,
            u"P|Heading 2|-|할 일"_s,
            u"P|List Paragraph|L|보고서 작성 (담당 김철수, 기한 다음 주)"_s,
            u"P|List Paragraph|L|검토 (담당 미정, 기한 미정)"_s,
            u"P|Heading 2|-|결정"_s,
            u"P|List Paragraph|L|A안 채택 (결정 팀장)"_s,
            u"P|Heading 2|-|인용"_s,
            u"P|List Paragraph|L|좋습니다 ()"_s,
            u"P|List Paragraph|L|좋아요 (김철수)"_s,
            u"P|Heading 2|-|표"_s,
            u"T|항목|값"_s,
            u"T|a|b|1 2"_s,
            u"T|x|"_s,
            u"P|Heading 2|-|빈 섹션"_s,
            u"P|Normal|-|없음"_s,
            u"TITLE|주간 회의"_s,
            u"MEDIA|0"_s,
        };
        QCOMPARE(docxOutline(path(u"sample.docx"_s)), expected);
    }

    // Injected markup is text in the file; a local image named in raw HTML is
    // not read into it.
    void nothingIsLoadedOrInjected()
    {
        // The image must really exist and be readable; with a missing file the checks for zero
        // images would pass without proving anything.
        QImage red(40, 40, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QString png = path(u"red.png"_s);
        QVERIFY(red.save(png));
        // Both a plain path and a file URL are tried, and the one argument fills both places.
        const QString html = page(hostile()).replace(u"</body>"_s, u"<img src=\"%1\"><img src=\"file://%1\"></body>"_s.arg(png));

        QVERIFY(DocFiles::writeWord(html, path(u"hostile.docx"_s)).ok());
        const QStringList outline = docxOutline(path(u"hostile.docx"_s));
        QVERIFY(outline.contains(u"P|Heading 1|-|<script>alert(1)</script> 제목"_s));
        QVERIFY(outline.contains(u"P|List Paragraph|L|<script>run()</script>"_s));
        QVERIFY(outline.contains(u"MEDIA|0"_s));

        const DocFileResult pdf = DocFiles::writePDF(html, path(u"hostile.pdf"_s));
        QVERIFY(pdf.ok());
        QVERIFY(pdfText(path(u"hostile.pdf"_s)).contains(u"<script>alert(1)</script> 제목"_s));
        const QString images = pdfTool(u"pdfimages"_s, {u"-list"_s, path(u"hostile.pdf"_s)});
        QCOMPARE(images.split(u'\n', Qt::SkipEmptyParts).size(), 2); // the two header lines only
    }

    // Checks that the PDF holds real text rather than drawn shapes, and that the reported page
    // count matches the file's own.
    void pdfHasTextInAFontWithHangul()
    {
        const DocFileResult result = DocFiles::writePDF(page(sample()), path(u"sample.pdf"_s));
        QVERIFY(result.ok());
        QCOMPARE(result->pagesLeftOut, 0);
        QCOMPARE(pdfPages(path(u"sample.pdf"_s)), result->pages);
        const QString text = pdfText(path(u"sample.pdf"_s));
        for (const QString &needle : {u"주간 회의"_s, u"예산을 검토했다."_s, u"보고서 작성 (담당 김철수, 기한 다음 주)"_s, u"항목"_s, u"a|b"_s})
            QVERIFY2(text.contains(needle), qPrintable(needle));
        const QString info = pdfTool(u"pdfinfo"_s, {path(u"sample.pdf"_s)});
        // This is A4 in points: 210 x 297 mm is about 595.3 x 841.9, written as whole numbers.
        QVERIFY2(info.contains(u"595 x 842 pts"_s), qPrintable(info));
        const QString fonts = pdfTool(u"pdffonts"_s, {path(u"sample.pdf"_s)});
        // Font names inside a PDF have no spaces, so they are removed from the family name.
        // Searching for a part of the output allows for subset prefixes and style suffixes.
        QVERIFY2(fonts.contains(QString(DocFiles::fontFamily()).remove(u' '), Qt::CaseInsensitive), qPrintable(fonts));

        // Digits and letters in a Latin run come out as text too.
        QVERIFY(DocFiles::writePDF(u"<p>Plain English 2024, and 한국어 2024 together.</p>"_s, path(u"mixed.pdf"_s)).ok());
        QVERIFY(pdfText(path(u"mixed.pdf"_s)).contains(u"Plain English 2024, and 한국어 2024 together."_s));
    }

    void emptyTextIsOneBlankPage()
    {
        const DocFileResult result = DocFiles::writePDF(QString(), path(u"empty.pdf"_s));
        QVERIFY(result.ok());
        QCOMPARE(result->pages, 1);
        QCOMPARE(pdfPages(path(u"empty.pdf"_s)), 1);
        // Trimming removes the form feed that pdftotext puts after a page. A failed tool returns
        // its marker text, so it can't pass as a blank page.
        QCOMPARE(pdfText(path(u"empty.pdf"_s)).trimmed(), QString());
    }

    // The pages written are the layout's pages: the paragraph count that just
    // fills one text area gives one page, one more paragraph a second one.
    void pageBreakFollowsTheTextArea()
    {
        // The limit is found by laying out longer and longer texts, so the test doesn't depend on
        // the metrics of the installed font. When the loop ends, fits paragraphs take one page and
        // fits + 1 take more.
        int fits = 1;
        while (DocFiles::richText(paragraphs(fits + 1))->pageCount() == 1)
            ++fits;
        QVERIFY(fits > 10);
        QCOMPARE(DocFiles::writePDF(paragraphs(fits), path(u"full.pdf"_s)).value().pages, 1);
        QCOMPARE(pdfPages(path(u"full.pdf"_s)), 1);
        QCOMPARE(DocFiles::writePDF(paragraphs(fits + 1), path(u"over.pdf"_s)).value().pages, 2);
        QCOMPARE(pdfPages(path(u"over.pdf"_s)), 2);
        // With fits + 1 paragraphs counted from 0, the last is number fits, the one pushed onto
        // the second page.
        QVERIFY(pdfText(path(u"over.pdf"_s)).contains(u"줄 %1 line"_s.arg(fits)));
    }

    void pageLimitIsReported()
    {
        const QString html = paragraphs(400);
        const int total = DocFiles::richText(html)->pageCount();
        // The text must be longer than the limit of three pages used below, or nothing would be
        // left out.
        QVERIFY(total > 3);
        const DocFileResult result = DocFiles::writePDF(html, path(u"long.pdf"_s), 3);
        QVERIFY(result.ok());
        QCOMPARE(result->pages, 3);
        // Written and omitted pages add up to the full layout: a 10-page text would report 3 and
        // 7.
        QCOMPARE(result->pagesLeftOut, total - 3);
        QCOMPARE(pdfPages(path(u"long.pdf"_s)), 3);
        QVERIFY(result->notice.contains(QString::number(total)));
        QVERIFY(!pdfText(path(u"long.pdf"_s)).contains(u"줄 399 line"_s));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("en");
        QTest::newRow("pdf") << true << u"PDF를 만들지 못했습니다."_s << u"Couldn't create the PDF."_s;
        // The Word message ends in a colon with details after it, so the test compares only the
        // start.
        QTest::newRow("word") << false << u"파일을 저장하지 못했습니다: "_s << u"Couldn't save the file: "_s;
    }

    void failuresWriteNothing()
    {
        QFETCH(bool, pdf);
        QFETCH(QString, ko);
        QFETCH(QString, en);
        // The parent folder doesn't exist, which makes both writers fail at the same point.
        const QString target = path(u"missing-folder/out.file"_s);
        const auto write = [&] {
            return pdf ? DocFiles::writePDF(page(sample()), target) : DocFiles::writeWord(page(sample()), target);
        };
        DocFileResult result = write();
        QVERIFY(!result.ok());
        QVERIFY2(result.error().message().startsWith(ko), qPrintable(result.error().message()));
        // The write is repeated after the switch, so the English message is checked on a result
        // produced entirely in that language.
        Lang::setCurrent(UILang::en);
        result = write();
        QVERIFY2(result.error().message().startsWith(en), qPrintable(result.error().message()));
        QVERIFY(!QFile::exists(target));
        QVERIFY(!QDir(path(u"missing-folder"_s)).exists());
    }

    // The app model runs exports on a thread pool, several at once.
    void exportsRunOnWorkerThreads()
    {
        // The pattern matches any message, so a Qt warning raised during the parallel exports
        // fails the test even if the files look right.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
        const QString html = page(sample());
        QList<QFuture<DocFileResult>> runs;
        for (int i = 0; i < 4; ++i) {
            const QString target = path(u"thread%1.%2"_s.arg(i).arg(i % 2 ? u"docx"_s : u"pdf"_s));
            // Captured by value, because i and target go out of scope while the job may still be
            // running. Even numbers write PDFs and odd ones Word files, giving thread0.pdf,
            // thread1.docx, thread2.pdf and thread3.docx.
            runs << QtConcurrent::run([=] {
                return i % 2 ? DocFiles::writeWord(html, target) : DocFiles::writePDF(html, target);
            });
        }
        for (QFuture<DocFileResult> &run : runs)
            QVERIFY(run.result().ok());
        QVERIFY(pdfText(path(u"thread2.pdf"_s)).contains(u"보고서 작성 (담당 김철수, 기한 다음 주)"_s));
        QCOMPARE(docxOutline(path(u"thread3.docx"_s)), docxOutline(path(u"thread1.docx"_s)));
        QVERIFY(docxOutline(path(u"thread1.docx"_s)).contains(u"P|Heading 1|-|주간 회의"_s));
    }

    // Replacing a file is all or nothing: the old file stays readable until
    // the new one is complete.
    void replacesWholeFile()
    {
        const QString target = path(u"replace.docx"_s);
        QVERIFY(DocFiles::writeWord(page(sample()), target).ok());
        QVERIFY(DocFiles::writeWord(u"<p>두 번째</p>"_s, target).ok());
        QCOMPARE(docxOutline(target).first(), u"P|Normal|-|두 번째"_s);
        // The trailing wildcard also catches a temporary file named after the target, so a
        // leftover would raise the count to 2.
        QCOMPARE(QDir(m_dir.path()).entryList({u"replace.docx*"_s}, QDir::Files).size(), 1);
    }
};

OSTREL_TEST(DocFilesTest)
#include "DocFilesTest.moc"
