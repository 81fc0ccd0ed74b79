/*
 * Turns a rich-text document into the bytes of a Word file, held entirely in memory. DocumentXml
 * walks the frames, blocks and text fragments to write the main part, and gathers the lists it
 * meets on the way. The numbering part is built from that gathered list, so the body has to be
 * written first. The styles part defines the style ids that the paragraphs refer to, and the fixed
 * relationship and content-type texts tie the parts together by name. Finally libzip packs
 * everything, and a failure there is reported as no result.
 */
#include "documents/DocxWriter.h"

#include <QHash>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QXmlStreamWriter>

#include <zip.h>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString wNamespace = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main"_s;
const QString relNamespace = u"http://schemas.openxmlformats.org/package/2006/relationships"_s;

// Page geometry in twentieths of a point: 595 × 842 pt with 56 pt margins.
constexpr int pageWidthTwips = 595 * 20;
constexpr int pageHeightTwips = 842 * 20;
constexpr int marginTwips = 56 * 20;
// 11900 - 2 * 1120 = 9660 twips, which is 483 pt, the same text width as DocFiles::textWidth. The
// geometry is stated separately here, so a change to the PDF's page has to be repeated in these
// constants to keep both outputs alike.
constexpr int textWidthTwips = pageWidthTwips - 2 * marginTwips;

// XML 1.0 cannot carry C0 controls other than tab, line feed and carriage
// return, nor U+FFFE/U+FFFF or unpaired surrogates; Word refuses the file if
// they appear, so they are dropped.
QString xmlSafe(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        // A valid pair is copied whole and the index moves past its second half. For example D83D
        // DE00 passes through as one character, while a D83D with no low surrogate after it is
        // dropped on its own.
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
                out += c;
                out += text.at(++i);
            }
            continue;
        }
        // A low surrogate seen here has no partner, because paired ones were consumed above.
        // U+FFFC is legal XML, but Qt uses it as the placeholder for embedded objects such as
        // images, which would show up as a stray symbol in the text.
        if (c.isLowSurrogate() || u == 0xFFFE || u == 0xFFFF || u == 0xFFFC)
            continue;
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r')
            continue;
        out += c;
    }
    return out;
}

// One numbering instance per list of the document, so that numbered lists
// each start at 1.
struct ListNumbering
{
    // Counts from 1, since in WordprocessingML a numId of 0 means "no numbering".
    int numId;
    // Selects which of the two shared definitions in numberingXml the list uses: decimal numbers
    // or bullets.
    bool ordered;
};

// Writes word/document.xml in a single pass over the document. It keeps only a reference to the
// document, which must outlive the object and stay unchanged meanwhile. An instance is good for
// one build(), because the writer keeps appending to the same bytes.
class DocumentXml
{
public:
    explicit DocumentXml(const QTextDocument &document)
        : m_document(document)
        , m_xml(&m_bytes)
    {
    }

    QByteArray build()
    {
        m_xml.writeStartDocument(u"1.0"_s, true);
        m_xml.writeStartElement(u"w:document"_s);
        m_xml.writeAttribute(u"xmlns:w"_s, wNamespace);
        m_xml.writeAttribute(u"xmlns:r"_s, u"http://schemas.openxmlformats.org/officeDocument/2006/relationships"_s);
        m_xml.writeStartElement(u"w:body"_s);
        // Starting at the root frame reaches the whole body. The section properties have to follow
        // it as the last child of w:body, which is why page size and margins come after the
        // content.
        writeRange(m_document.rootFrame()->begin(), textWidthTwips);
        m_xml.writeStartElement(u"w:sectPr"_s);
        m_xml.writeEmptyElement(u"w:pgSz"_s);
        m_xml.writeAttribute(u"w:w"_s, QString::number(pageWidthTwips));
        m_xml.writeAttribute(u"w:h"_s, QString::number(pageHeightTwips));
        m_xml.writeEmptyElement(u"w:pgMar"_s);
        for (const QString &side : {u"w:top"_s, u"w:right"_s, u"w:bottom"_s, u"w:left"_s})
            m_xml.writeAttribute(side, QString::number(marginTwips));
        m_xml.writeAttribute(u"w:header"_s, u"0"_s);
        m_xml.writeAttribute(u"w:footer"_s, u"0"_s);
        m_xml.writeAttribute(u"w:gutter"_s, u"0"_s);
        m_xml.writeEndElement(); // sectPr
        m_xml.writeEndElement(); // body
        m_xml.writeEndElement(); // document
        m_xml.writeEndDocument();
        return m_bytes;
    }

    // Complete only after build(), as entries are added when the first paragraph of each list is
    // written.
    const QList<ListNumbering> &lists() const { return m_numbering; }

private:
    // Walks one frame or one table cell in document order. A child frame that is not a table
    // leaves no element of its own: its content is written in place, at the unchanged width.
    // Tables go to writeTable, which comes back here for each cell, so nesting of any depth is
    // handled by recursion.
    void writeRange(QTextFrame::iterator it, int widthTwips)
    {
        for (; !it.atEnd(); ++it) {
            if (QTextFrame *frame = it.currentFrame()) {
                if (auto *table = qobject_cast<QTextTable *>(frame))
                    writeTable(*table, widthTwips);
                else
                    writeRange(frame->begin(), widthTwips);
            } else if (it.currentBlock().isValid()) {
                writeParagraph(it.currentBlock());
            }
        }
    }

    int numIdFor(QTextList *list)
    {
        // Paragraphs of one list are separate blocks sharing a QTextList, so they must get the
        // same id for Word to count them as one list. Only the first block of a list registers it.
        const auto found = m_listIds.constFind(list);
        if (found != m_listIds.constEnd())
            return *found;
        const QTextListFormat::Style style = list->format().style();
        // Everything other than the bullet styles and an undefined style counts as ordered.
        // Letters and Roman numerals therefore also end up as decimal numbers, the only ordered
        // format numberingXml defines.
        const bool ordered = style != QTextListFormat::ListDisc && style != QTextListFormat::ListCircle
            && style != QTextListFormat::ListSquare && style != QTextListFormat::ListStyleUndefined;
        const int id = int(m_numbering.size()) + 1;
        m_numbering.append({id, ordered});
        m_listIds.insert(list, id);
        return id;
    }

    // An empty block still produces a w:p, which keeps blank lines. The children of w:pPr follow
    // the schema's order: pStyle, numPr, jc.
    void writeParagraph(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        QTextList *list = block.textList();
        m_xml.writeStartElement(u"w:p"_s);
        m_xml.writeStartElement(u"w:pPr"_s);
        const int heading = format.headingLevel();
        // The heading style wins over the list style, but numPr below is written regardless, so a
        // heading inside a list item keeps its number or bullet. These ids must match the ones
        // declared in stylesXml.
        if (heading >= 1 && heading <= 6)
            writeVal(u"w:pStyle"_s, u"Heading%1"_s.arg(heading));
        else if (list)
            writeVal(u"w:pStyle"_s, u"ListParagraph"_s);
        if (list) {
            m_xml.writeStartElement(u"w:numPr"_s);
            // Qt counts list indents from 1 and Word counts levels from 0, so indent 3 becomes
            // level 2. The upper bound is the last of the nine levels numberingXml defines: indent
            // 12 becomes 8.
            writeVal(u"w:ilvl"_s, QString::number(std::clamp(list->format().indent() - 1, 0, 8)));
            writeVal(u"w:numId"_s, QString::number(numIdFor(list)));
            m_xml.writeEndElement();
        }
        // Left alignment writes nothing and is left to Word's default.
        const Qt::Alignment align = format.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            writeVal(u"w:jc"_s, u"center"_s);
        else if (align & Qt::AlignRight)
            writeVal(u"w:jc"_s, u"right"_s);
        else if (align & Qt::AlignJustify)
            writeVal(u"w:jc"_s, u"both"_s);
        m_xml.writeEndElement(); // pPr

        // A fragment is a stretch of text with one character format, so each maps to a single run
        // with a single set of properties.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.isValid())
                writeRuns(fragment.text(), fragment.charFormat());
        }
        m_xml.writeEndElement(); // p
        m_lastWasParagraph = true;
    }

    void writeRuns(const QString &rawText, const QTextCharFormat &format)
    {
        // Filtering comes before the run is opened, so a fragment made up only of dropped
        // characters, such as an image placeholder, leaves no empty run behind.
        const QString text = xmlSafe(rawText);
        if (text.isEmpty())
            return;
        m_xml.writeStartElement(u"w:r"_s);
        writeRunProperties(format);
        QString pending;
        // Writes the text collected so far as one w:t. Without xml:space="preserve" Word would
        // trim spaces at its edges, and words would join where a run begins or ends with a space.
        const auto flush = [&] {
            if (pending.isEmpty())
                return;
            m_xml.writeStartElement(u"w:t"_s);
            m_xml.writeAttribute(u"xml:space"_s, u"preserve"_s);
            m_xml.writeCharacters(pending);
            m_xml.writeEndElement();
            pending.clear();
        };
        // Tabs and line breaks are elements of their own in a run, so they split the text:
        // "a<tab>b" becomes a w:t with a, a w:tab and a w:t with b. LineSeparator (U+2028) is how
        // Qt stores a <br> within a paragraph.
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'\t') {
                flush();
                m_xml.writeEmptyElement(u"w:tab"_s);
            } else if (c == QChar::LineSeparator || c == u'\n' || c == u'\r') {
                flush();
                m_xml.writeEmptyElement(u"w:br"_s);
            } else {
                pending += c;
            }
        }
        flush();
        m_xml.writeEndElement(); // r
    }

    // Carries over weight, italics, strike-through, underline and size only. The font family is
    // left out on purpose of the defaults in stylesXml, which set one font for the whole document.
    void writeRunProperties(const QTextCharFormat &format)
    {
        // CSS pixels are 3/4 of a point; sizes are written in half-points.
        int halfPoints = 0;
        // A pixel size takes precedence over a point size. 14 px gives 14 * 1.5 = 21 half-points
        // (10.5 pt), and 17 px gives 25.5, rounded to 26; 11 pt gives 22.
        if (format.hasProperty(QTextFormat::FontPixelSize))
            halfPoints = int(std::lround(format.intProperty(QTextFormat::FontPixelSize) * 1.5));
        else if (format.hasProperty(QTextFormat::FontPointSize))
            halfPoints = int(std::lround(format.doubleProperty(QTextFormat::FontPointSize) * 2));
        // Zero stands for "no size given" and leaves the size to the paragraph's style. Anything
        // positive is held between 1 pt and 1638 pt, the largest size Word accepts.
        halfPoints = halfPoints > 0 ? std::clamp(halfPoints, 2, 3276) : 0;
        const bool bold = format.fontWeight() >= QFont::DemiBold;
        const bool italic = format.fontItalic();
        const bool strike = format.fontStrikeOut();
        const bool underline = format.fontUnderline();
        if (!bold && !italic && !strike && !underline && halfPoints == 0)
            return;
        // Child order is fixed by the schema: b, i, strike, sz, u.
        m_xml.writeStartElement(u"w:rPr"_s);
        if (bold)
            m_xml.writeEmptyElement(u"w:b"_s);
        if (italic)
            m_xml.writeEmptyElement(u"w:i"_s);
        if (strike)
            m_xml.writeEmptyElement(u"w:strike"_s);
        if (halfPoints > 0)
            writeVal(u"w:sz"_s, QString::number(halfPoints));
        if (underline)
            writeVal(u"w:u"_s, u"single"_s);
        m_xml.writeEndElement();
    }

    // Writes a table with equal columns over the given width; column widths set in the source are
    // not used. Nested tables receive the width of their enclosing cell.
    void writeTable(const QTextTable &table, int widthTwips)
    {
        const int columns = std::max(1, table.columns());
        // Integer division may lose a few twips: 9660 over 8 columns gives 1207 each. The table
        // width below is therefore written as 1207 * 8 = 9656, so that it agrees with the sum of
        // the grid columns.
        const int columnWidth = std::max(1, widthTwips / columns);
        m_xml.writeStartElement(u"w:tbl"_s);
        m_xml.writeStartElement(u"w:tblPr"_s);
        m_xml.writeEmptyElement(u"w:tblW"_s);
        m_xml.writeAttribute(u"w:w"_s, QString::number(columnWidth * columns));
        m_xml.writeAttribute(u"w:type"_s, u"dxa"_s);
        m_xml.writeStartElement(u"w:tblBorders"_s);
        for (const QString &side : {u"w:top"_s, u"w:left"_s, u"w:bottom"_s, u"w:right"_s, u"w:insideH"_s, u"w:insideV"_s}) {
            m_xml.writeEmptyElement(side);
            m_xml.writeAttribute(u"w:val"_s, u"single"_s);
            m_xml.writeAttribute(u"w:sz"_s, u"4"_s);
            m_xml.writeAttribute(u"w:space"_s, u"0"_s);
            m_xml.writeAttribute(u"w:color"_s, u"auto"_s);
        }
        m_xml.writeEndElement(); // tblBorders
        m_xml.writeStartElement(u"w:tblCellMar"_s);
        for (const QString &side : {u"w:top"_s, u"w:left"_s, u"w:bottom"_s, u"w:right"_s}) {
            m_xml.writeEmptyElement(side);
            m_xml.writeAttribute(u"w:w"_s, u"90"_s);
            m_xml.writeAttribute(u"w:type"_s, u"dxa"_s);
        }
        m_xml.writeEndElement(); // tblCellMar
        m_xml.writeEndElement(); // tblPr
        m_xml.writeStartElement(u"w:tblGrid"_s);
        for (int c = 0; c < columns; ++c)
            writeVal(u"w:gridCol"_s, QString::number(columnWidth), u"w:w"_s);
        m_xml.writeEndElement();

        for (int r = 0; r < table.rows(); ++r) {
            m_xml.writeStartElement(u"w:tr"_s);
            // Advances by the span of each cell rather than by one, because cellAt returns the
            // same merged cell for every position it covers. A cell spanning columns 0 and 1 is
            // thus written once, and the next lookup is at column 2.
            for (int c = 0; c < table.columns();) {
                const QTextTableCell cell = table.cellAt(r, c);
                const int span = std::max(1, cell.columnSpan());
                m_xml.writeStartElement(u"w:tc"_s);
                m_xml.writeStartElement(u"w:tcPr"_s);
                m_xml.writeEmptyElement(u"w:tcW"_s);
                m_xml.writeAttribute(u"w:w"_s, QString::number(columnWidth * span));
                m_xml.writeAttribute(u"w:type"_s, u"dxa"_s);
                if (span > 1)
                    writeVal(u"w:gridSpan"_s, QString::number(span));
                // Word has no row span: a merged cell is repeated in every row it covers, marked
                // "restart" in the first and "continue" below. A cell starting in row 1 with a row
                // span of 3 is "restart" in row 1 and "continue" in rows 2 and 3. The repeats need
                // the same width and gridSpan to line up with the first.
                const bool continued = cell.row() < r;
                if (cell.rowSpan() > 1)
                    writeVal(u"w:vMerge"_s, continued ? u"continue"_s : u"restart"_s);
                m_xml.writeEndElement(); // tcPr
                if (continued) {
                    // The content was already written in the row where the cell starts, but the
                    // format still requires a paragraph in each cell.
                    m_xml.writeEmptyElement(u"w:p"_s);
                } else {
                    // A cell must end with a paragraph, also after a nested table.
                    m_lastWasParagraph = false;
                    // The flag was cleared just before, so a cell whose range writes nothing also
                    // gets the closing paragraph.
                    writeRange(cell.begin(), columnWidth * span);
                    if (!m_lastWasParagraph)
                        m_xml.writeEmptyElement(u"w:p"_s);
                }
                m_xml.writeEndElement(); // tc
                c += span;
            }
            m_xml.writeEndElement(); // tr
        }
        m_xml.writeEndElement(); // tbl
        // Set last, overriding what the cells left behind. If this table ends an enclosing cell,
        // that cell sees false and adds its final paragraph; a block that follows the table sets
        // it to true again.
        m_lastWasParagraph = false;
    }

    // QXmlStreamWriter keeps the tag of an empty element open until the next write, so the
    // attribute must come directly after it. Most elements use w:val; the table grid passes w:w
    // instead.
    void writeVal(const QString &element, const QString &value, const QString &attribute = u"w:val"_s)
    {
        m_xml.writeEmptyElement(element);
        m_xml.writeAttribute(attribute, value);
    }

    const QTextDocument &m_document;
    // Must stay declared before m_xml: members are constructed in declaration order, and the
    // writer is handed this array's address in the constructor.
    QByteArray m_bytes;
    QXmlStreamWriter m_xml;
    QList<ListNumbering> m_numbering;
    // Keyed by the address of the list object, which is stable as long as the document is not
    // edited during the walk.
    QHash<const QTextList *, int> m_listIds;
    bool m_lastWasParagraph = false;
};

// Declares the document-wide defaults and the styles that writeParagraph names: Heading1 to
// Heading6 and ListParagraph, all based on Normal.
QByteArray stylesXml(const QString &fontFamily)
{
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    const auto val = [&](const QString &element, const QString &value) {
        x.writeEmptyElement(element);
        x.writeAttribute(u"w:val"_s, value);
    };
    x.writeStartDocument(u"1.0"_s, true);
    x.writeStartElement(u"w:styles"_s);
    x.writeAttribute(u"xmlns:w"_s, wNamespace);
    x.writeStartElement(u"w:docDefaults"_s);
    x.writeStartElement(u"w:rPrDefault"_s);
    x.writeStartElement(u"w:rPr"_s);
    x.writeEmptyElement(u"w:rFonts"_s);
    // The four slots cover Latin, other, East Asian and complex scripts. Filling them all keeps
    // Word from choosing a different font for Hangul than for Latin letters.
    for (const QString &slot : {u"w:ascii"_s, u"w:hAnsi"_s, u"w:eastAsia"_s, u"w:cs"_s})
        x.writeAttribute(slot, fontFamily);
    // 21 half-points are 10.5 pt, equal to the 14 px default font of DocFiles::richText.
    val(u"w:sz"_s, u"21"_s);
    val(u"w:szCs"_s, u"21"_s);
    x.writeEmptyElement(u"w:lang"_s);
    x.writeAttribute(u"w:val"_s, u"ko-KR"_s);
    x.writeAttribute(u"w:eastAsia"_s, u"ko-KR"_s);
    x.writeEndElement(); // rPr
    x.writeEndElement(); // rPrDefault
    x.writeStartElement(u"w:pPrDefault"_s);
    x.writeStartElement(u"w:pPr"_s);
    x.writeEmptyElement(u"w:spacing"_s);
    // Spacing after a paragraph is in twips, so 120 is 6 pt. With the "auto" rule the line value
    // counts 240ths of a line, so 300 means 1.25 lines.
    x.writeAttribute(u"w:after"_s, u"120"_s);
    x.writeAttribute(u"w:line"_s, u"300"_s);
    x.writeAttribute(u"w:lineRule"_s, u"auto"_s);
    x.writeEndElement();
    x.writeEndElement(); // pPrDefault
    x.writeEndElement(); // docDefaults

    x.writeStartElement(u"w:style"_s);
    x.writeAttribute(u"w:type"_s, u"paragraph"_s);
    x.writeAttribute(u"w:default"_s, u"1"_s);
    x.writeAttribute(u"w:styleId"_s, u"Normal"_s);
    val(u"w:name"_s, u"Normal"_s);
    x.writeEmptyElement(u"w:qFormat"_s);
    x.writeEndElement();

    // Heading sizes follow the exported page's h1..h3 (22, 17, 15 px).
    const int headingHalfPoints[] = {33, 26, 23, 21, 21, 21};
    // Levels 4 to 6 keep the body size of 21 and stand out by bold type and spacing. keepNext
    // holds a heading on the same page as the paragraph after it, and outlineLvl counts from 0, so
    // Heading1 has level 0.
    for (int level = 1; level <= 6; ++level) {
        x.writeStartElement(u"w:style"_s);
        x.writeAttribute(u"w:type"_s, u"paragraph"_s);
        x.writeAttribute(u"w:styleId"_s, u"Heading%1"_s.arg(level));
        val(u"w:name"_s, u"heading %1"_s.arg(level));
        val(u"w:basedOn"_s, u"Normal"_s);
        val(u"w:next"_s, u"Normal"_s);
        x.writeEmptyElement(u"w:qFormat"_s);
        x.writeStartElement(u"w:pPr"_s);
        x.writeEmptyElement(u"w:keepNext"_s);
        x.writeEmptyElement(u"w:spacing"_s);
        x.writeAttribute(u"w:before"_s, u"240"_s);
        x.writeAttribute(u"w:after"_s, u"120"_s);
        val(u"w:outlineLvl"_s, QString::number(level - 1));
        x.writeEndElement(); // pPr
        x.writeStartElement(u"w:rPr"_s);
        x.writeEmptyElement(u"w:b"_s);
        val(u"w:sz"_s, QString::number(headingHalfPoints[level - 1]));
        x.writeEndElement(); // rPr
        x.writeEndElement(); // style
    }

    // Brings list items closer together, 2 pt apart instead of 6 pt. Their indent comes from the
    // numbering levels, not from this style.
    x.writeStartElement(u"w:style"_s);
    x.writeAttribute(u"w:type"_s, u"paragraph"_s);
    x.writeAttribute(u"w:styleId"_s, u"ListParagraph"_s);
    val(u"w:name"_s, u"List Paragraph"_s);
    val(u"w:basedOn"_s, u"Normal"_s);
    x.writeEmptyElement(u"w:qFormat"_s);
    x.writeStartElement(u"w:pPr"_s);
    x.writeEmptyElement(u"w:spacing"_s);
    x.writeAttribute(u"w:after"_s, u"40"_s);
    x.writeEndElement();
    x.writeEndElement();

    x.writeEndElement(); // styles
    x.writeEndDocument();
    return bytes;
}

// Writes two shared definitions, 0 for bullets and 1 for decimal numbers, then one w:num per list
// pointing at one of them. The schema wants all definitions before the first instance. With no
// lists the definitions are still written, so the part that documentRels refers to is present in
// any case.
QByteArray numberingXml(const QList<ListNumbering> &lists)
{
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    const auto val = [&](const QString &element, const QString &value) {
        x.writeEmptyElement(element);
        x.writeAttribute(u"w:val"_s, value);
    };
    x.writeStartDocument(u"1.0"_s, true);
    x.writeStartElement(u"w:numbering"_s);
    x.writeAttribute(u"xmlns:w"_s, wNamespace);
    for (int abstractId = 0; abstractId < 2; ++abstractId) {
        const bool ordered = abstractId == 1;
        x.writeStartElement(u"w:abstractNum"_s);
        x.writeAttribute(u"w:abstractNumId"_s, QString::number(abstractId));
        val(u"w:multiLevelType"_s, u"hybridMultilevel"_s);
        for (int level = 0; level < 9; ++level) {
            x.writeStartElement(u"w:lvl"_s);
            x.writeAttribute(u"w:ilvl"_s, QString::number(level));
            val(u"w:start"_s, u"1"_s);
            val(u"w:numFmt"_s, ordered ? u"decimal"_s : u"bullet"_s);
            // arg() replaces only the inner %1, leaving a literal percent sign: level 0 yields
            // "%1." and level 2 yields "%3.", Word's placeholder for that level's own counter.
            // Bullets alternate between filled and hollow by level.
            val(u"w:lvlText"_s, ordered ? u"%%1."_s.arg(level + 1) : (level % 2 ? u"◦"_s : u"•"_s));
            val(u"w:lvlJc"_s, u"left"_s);
            x.writeStartElement(u"w:pPr"_s);
            x.writeEmptyElement(u"w:ind"_s);
            // Each level moves in by 400 twips (20 pt). The hanging indent pulls the marker back
            // by 300, so at level 0 the marker sits at 100 and the text at 400.
            x.writeAttribute(u"w:left"_s, QString::number(400 * (level + 1)));
            x.writeAttribute(u"w:hanging"_s, u"300"_s);
            x.writeEndElement();
            x.writeEndElement(); // lvl
        }
        x.writeEndElement(); // abstractNum
    }
    for (const ListNumbering &list : lists) {
        x.writeStartElement(u"w:num"_s);
        x.writeAttribute(u"w:numId"_s, QString::number(list.numId));
        val(u"w:abstractNumId"_s, list.ordered ? u"1"_s : u"0"_s);
        // Instances sharing a definition may continue one another's count in Word; the override
        // restarts level 0 at 1 for this list.
        if (list.ordered) {
            x.writeStartElement(u"w:lvlOverride"_s);
            x.writeAttribute(u"w:ilvl"_s, u"0"_s);
            val(u"w:startOverride"_s, u"1"_s);
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    return bytes;
}

QByteArray coreXml(const QString &title)
{
    QByteArray bytes;
    QXmlStreamWriter x(&bytes);
    x.writeStartDocument(u"1.0"_s, true);
    x.writeStartElement(u"cp:coreProperties"_s);
    x.writeAttribute(u"xmlns:cp"_s, u"http://schemas.openxmlformats.org/package/2006/metadata/core-properties"_s);
    x.writeAttribute(u"xmlns:dc"_s, u"http://purl.org/dc/elements/1.1/"_s);
    x.writeAttribute(u"xmlns:dcterms"_s, u"http://purl.org/dc/terms/"_s);
    x.writeAttribute(u"xmlns:xsi"_s, u"http://www.w3.org/2001/XMLSchema-instance"_s);
    // The title comes from the document's metadata and has not been through writeRuns, so it needs
    // the same character filter here.
    x.writeTextElement(u"dc:title"_s, xmlSafe(title));
    x.writeEndElement();
    x.writeEndDocument();
    return bytes;
}

// Declares the type of each part. The override names must equal the entry names in package() with
// a leading slash, so a renamed or added part needs a change in both places. The XML declaration
// has to be the very first bytes, hence no line break after the opening parenthesis.
const QByteArray contentTypes = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/><Override PartName="/word/numbering.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"/><Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/></Types>)";

// The entry point for a reader: it leads from the package root to the main document and the core
// properties.
const QByteArray packageRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/></Relationships>)";

// Targets are relative to the word/ folder, where the main document lies.
const QByteArray documentRels = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering" Target="numbering.xml"/></Relationships>)";

struct ZipSourceFree
{
    void operator()(zip_source_t *s) const { zip_source_free(s); }
};

// Zips the parts in memory; libzip copies nothing until zip_close, so the
// byte arrays must outlive the archive, which `parts` guarantees.
std::optional<QByteArray> zipParts(const QList<std::pair<const char *, QByteArray>> &parts)
{
    zip_error_t error;
    zip_error_init(&error);
    std::unique_ptr<zip_source_t, ZipSourceFree> buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    zip_error_fini(&error);
    if (!buffer)
        return std::nullopt;
    // ZIP_TRUNCATE makes libzip start a new archive instead of trying to read one from the empty
    // buffer. If opening fails, the source still belongs to the caller and `buffer` releases it.
    zip_t *archive = zip_open_from_source(buffer.get(), ZIP_TRUNCATE, nullptr);
    if (!archive)
        return std::nullopt;
    // The archive takes over one reference at open and drops it at close; keep
    // ours so the written bytes can be read back.
    zip_source_keep(buffer.get());
    for (const auto &[name, data] : parts) {
        // The final 0 tells libzip not to free the data, which stays owned by the QByteArray.
        zip_source_t *source = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        // A successful add hands the source to the archive; after a failed one it is still ours
        // and has to be freed here.
        if (!source || zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8) < 0) {
            if (source)
                zip_source_free(source);
            zip_discard(archive);
            return std::nullopt;
        }
    }
    // The actual compression and writing happen in zip_close. When it fails the archive stays
    // open, so it must be discarded to be released.
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return std::nullopt;
    }
    if (zip_source_is_deleted(buffer.get()) || zip_source_open(buffer.get()) != 0)
        return std::nullopt;
    // The size is found by seeking to the end; the position then has to go back to the start
    // before reading.
    zip_source_seek(buffer.get(), 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer.get());
    zip_source_seek(buffer.get(), 0, SEEK_SET);
    QByteArray out(qsizetype(std::max<zip_int64_t>(size, 0)), Qt::Uninitialized);
    const zip_int64_t read = size > 0 ? zip_source_read(buffer.get(), out.data(), zip_uint64_t(size)) : -1;
    zip_source_close(buffer.get());
    if (read != size)
        return std::nullopt;
    return out;
}

} // namespace

namespace DocxWriter {

std::optional<QByteArray> package(const QTextDocument &document, const QString &fontFamily)
{
    DocumentXml body(document);
    // Kept as a separate statement ahead of the part list, because body.lists() is filled by this
    // call. Listing a numId in the document without its entry in numbering.xml would leave
    // paragraphs pointing at an unknown list.
    const QByteArray documentXml = body.build();
    return zipParts({
        {"[Content_Types].xml", contentTypes},
        {"_rels/.rels", packageRels},
        {"word/_rels/document.xml.rels", documentRels},
        {"word/document.xml", documentXml},
        {"word/styles.xml", stylesXml(fontFamily)},
        {"word/numbering.xml", numberingXml(body.lists())},
        {"docProps/core.xml", coreXml(document.metaInformation(QTextDocument::DocumentTitle))},
    });
}

} // namespace DocxWriter
