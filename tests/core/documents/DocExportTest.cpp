/*
 * Pins the Markdown, plain text and HTML renderings of a note document, together with the rules
 * for lines, labels, leads, transcripts and file names. Many outputs are compared as whole
 * strings, so blank lines and trailing newlines are part of what is checked. Other checks read the
 * output back with an independent reader, cmark-gfm for Markdown and QTextDocument for HTML, to
 * see that a document's own texts come out as text and not as structure. The expected fallback
 * words and labels are mostly Korean, so the language setting has to be Korean when a test method
 * starts.
 */
#include "ExportFixtures.h"
#include "documents/DocExport.h"
#include "support/TestRegistry.h"
#include "text/Lang.h"

#include <QRegularExpression>
#include <QTextDocument>
#include <QTest>
#include <QXmlStreamReader>

using namespace ExportFixtures;

namespace {

// The block structure of cmark-gfm's XHTML output: "tag|text" per block, and
// every element name seen.
struct Outline
{
    QStringList blocks;
    QSet<QString> elements;
};

// Runs the Markdown through cmark-gfm and reads its XHTML twice, once for element names and once
// for block texts. False means that the tool did not run, ended with an error code or gave output
// that is not well-formed XML; outline may then be partly filled, so callers check the result
// first.
bool renderMarkdown(const QString &markdown, Outline &outline)
{
    ToolResult r;
    // cmark-gfm leaves raw HTML out unless --unsafe is given. With it, markup that slipped through
    // unescaped appears in the output, where the element check can catch it.
    if (!runTool(u"cmark-gfm"_s, {u"-e"_s, u"table"_s, u"-e"_s, u"tasklist"_s, u"--unsafe"_s}, markdown.toUtf8(), r))
        return false;
    if (r.exitCode != 0)
        return false;
    QXmlStreamReader xml("<root>" + r.out + "</root>");
    static const QSet<QString> blockNames{u"h1"_s, u"h2"_s, u"h3"_s, u"p"_s, u"li"_s, u"th"_s, u"td"_s, u"blockquote"_s};
    // A second pass sees every element, also those inside blocks.
    QXmlStreamReader all("<root>" + r.out + "</root>");
    while (!all.atEnd()) {
        if (all.readNext() == QXmlStreamReader::StartElement)
            outline.elements.insert(all.name().toString());
    }
    // An XML error also ends the loop above, so leaving the loop does not mean that everything was
    // read.
    if (all.hasError())
        return false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QString name = xml.name().toString();
        // readElementText consumes everything up to the block's end tag. A paragraph inside a
        // quote or list item therefore gives no entry of its own, which is why element names need
        // a separate reader. simplified turns line breaks into single spaces.
        if (blockNames.contains(name))
            outline.blocks << name + u'|' + xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }
    return !xml.hasError();
}

// QTextDocument asks loadResource for what a page refers to, such as images and style sheets. The
// override counts the requests and answers with an invalid variant, so nothing is fetched.
class RecordingDocument : public QTextDocument
{
public:
    int loads = 0;

protected:
    QVariant loadResource(int, const QUrl &) override
    {
        ++loads;
        return QVariant();
    }
};

} // namespace

class DocExportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this after each test method, also a failed one. The language outlives a method,
    // and formats() leaves it at English.
    void cleanup() { Lang::setCurrent(UILang::ko); }

    void formats()
    {
        QVERIFY(allExportFormats() == (QList<ExportFormat>{ExportFormat::text, ExportFormat::markdown, ExportFormat::html}));
        QCOMPARE(rawValue(ExportFormat::markdown), u"markdown"_s);
        for (ExportFormat f : allExportFormats())
            QVERIFY(exportFormatFromRaw(rawValue(f)) == f);
        QVERIFY(!exportFormatFromRaw(u"Text"_s));
        QVERIFY(!exportFormatFromRaw(u"md"_s));
        QCOMPARE(label(ExportFormat::markdown), u"마크다운"_s);
        Lang::setCurrent(UILang::en);
        QCOMPARE(label(ExportFormat::text), u"Text"_s);
        QCOMPARE(label(ExportFormat::html), u"HTML"_s);
    }

    void sampleMarkdown()
    {
        // The table shows how rows are fitted to two columns: the third cell of the first row is
        // dropped, and the short second row gets an empty cell. A line break in a cell becomes a
        // space, because a Markdown table row is one line. A pipe in a cell and an underscore in a
        // text are escaped with a backslash.
        const QString expected = uR"(# 주간 회의

- 일시: 2024년 6월 11일 오전 10:00
- 장소: 3층 회의실
- 참석: 김철수, 이영희

## 요약

예산을 검토했다.

## 논의

### 예산

예산 개요

- **A안:** 10억
- **B안:** 12억 (확인 필요: 추정, odd\_code)
### 일정

- 7월 출시

## 할 일

- [ ] 보고서 작성 (담당 김철수, 기한 다음 주)
- [ ] 검토 (담당 미정, 기한 미정)

## 결정

- A안 채택 (결정 팀장)

## 인용

> 좋습니다 ()
> 좋아요 (김철수)

## 표

| 항목 | 값 |
| --- | --- |
| a\|b | 1 2 |
| x |  |

## 빈 섹션

없음
)"_s;
        QCOMPARE(DocExport::markdown(sample(), sampleDate), expected);
        QCOMPARE(DocExport::render(sample(), ExportFormat::markdown, sampleDate), expected);
    }

    void sampleText()
    {
        // Nothing is escaped in plain text, and the table is looser than in Markdown: the line
        // break stays, the third cell is kept, the column heads are left out and the short row has
        // no trailing arrow.
        const QString expected = u"주간 회의\n일시: 2024년 6월 11일 오전 10:00\n장소: 3층 회의실\n참석: 김철수, 이영희\n\n"
                                 u"[요약]\n예산을 검토했다.\n\n"
                                 u"[논의]\n예산\n예산 개요\n· A안: 10억\n· B안: 12억 (확인 필요: 추정, odd_code)\n일정\n· 7월 출시\n\n"
                                 u"[할 일]\n· 보고서 작성 (담당 김철수, 기한 다음 주)\n· 검토 (담당 미정, 기한 미정)\n\n"
                                 u"[결정]\n· A안 채택 (결정 팀장)\n\n"
                                 u"[인용]\n· 좋습니다 ()\n· 좋아요 (김철수)\n\n"
                                 u"[표]\n· a|b → 1\n2 → extra\n· x\n\n"
                                 u"[빈 섹션]\n없음\n"_s;
        QCOMPARE(DocExport::text(sample(), sampleDate), expected);
    }

    void sampleHtml()
    {
        const QString body = uR"(<h1>주간 회의</h1>
<p>일시: 2024년 6월 11일 오전 10:00<br>장소: 3층 회의실<br>참석: 김철수, 이영희</p>
<h2>요약</h2>
<p>예산을 검토했다.</p>
<h2>논의</h2>
<h3>예산</h3>
<p>예산 개요</p>
<ul>
<li><b>A안:</b> 10억</li>
<li><b>B안:</b> 12억 (확인 필요: 추정, odd_code)</li>
</ul>
<h3>일정</h3>
<ul>
<li>7월 출시</li>
</ul>
<h2>할 일</h2>
<ul>
<li>보고서 작성 (담당 김철수, 기한 다음 주)</li>
<li>검토 (담당 미정, 기한 미정)</li>
</ul>
<h2>결정</h2>
<ul>
<li>A안 채택 (결정 팀장)</li>
</ul>
<h2>인용</h2>
<ul>
<li>좋습니다 ()</li>
<li>좋아요 (김철수)</li>
</ul>
<h2>표</h2>
<table border="1" cellpadding="6" cellspacing="0"><tr><th>항목</th><th>값</th></tr>
<tr><td>a|b</td><td>1
2</td></tr>
<tr><td>x</td><td></td></tr>
</table>
<h2>빈 섹션</h2>
<p>없음</p>)"_s;
        QCOMPARE(DocExport::html(sample(), sampleDate, false), body);
        QCOMPARE(DocExport::render(sample(), ExportFormat::html, sampleDate), body);
        QCOMPARE(DocExport::html(sample(), sampleDate, true),
                 u"<!doctype html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\"><title>주간 회의</title>"
                 u"<style>body{font-family:-apple-system,'Apple SD Gothic Neo',sans-serif;font-size:14px;line-height:1.6;"
                 u"max-width:760px;margin:32px auto;padding:0 20px}h1{font-size:22px}h2{font-size:17px;margin-top:26px}"
                 u"h3{font-size:15px}table{border-collapse:collapse}</style></head><body>\n"_s
                     + body + u"\n</body></html>\n"_s);
    }

    // The Markdown as a CommonMark/GFM reader sees it.
    void sampleMarkdownRenders()
    {
        Outline o;
        QVERIFY(renderMarkdown(DocExport::markdown(sample(), sampleDate), o));
        // The escapes are gone once read: the pipe in a|b and the underscore in odd_code come back
        // bare. Both quote lines form one blockquote entry, and a check box adds no text to its
        // list item.
        const QStringList expected{
            u"h1|주간 회의"_s, u"li|일시: 2024년 6월 11일 오전 10:00"_s, u"li|장소: 3층 회의실"_s, u"li|참석: 김철수, 이영희"_s,
            u"h2|요약"_s, u"p|예산을 검토했다."_s, u"h2|논의"_s, u"h3|예산"_s, u"p|예산 개요"_s, u"li|A안: 10억"_s,
            u"li|B안: 12억 (확인 필요: 추정, odd_code)"_s, u"h3|일정"_s, u"li|7월 출시"_s, u"h2|할 일"_s,
            u"li|보고서 작성 (담당 김철수, 기한 다음 주)"_s, u"li|검토 (담당 미정, 기한 미정)"_s, u"h2|결정"_s,
            u"li|A안 채택 (결정 팀장)"_s, u"h2|인용"_s, u"blockquote|좋습니다 () 좋아요 (김철수)"_s, u"h2|표"_s,
            u"th|항목"_s, u"th|값"_s, u"td|a|b"_s, u"td|1 2"_s, u"td|x"_s, u"td|"_s, u"h2|빈 섹션"_s, u"p|없음"_s};
        QCOMPARE(o.blocks, expected);
        QVERIFY(o.elements.contains(u"strong"_s));
        QVERIFY(o.elements.contains(u"input"_s)); // the to-do check boxes
    }

    // Markup inside the document's texts shows as text and adds no structure.
    void hostileMarkdownStaysText()
    {
        Outline o;
        QVERIFY(renderMarkdown(DocExport::markdown(hostile(), QString()), o));
        // Heading and list signs inside texts stay characters: the # in the first section title
        // makes no further heading, and the 1. in an item no numbered list. An entity written in a
        // text comes back as typed, which needs its ampersand escaped in the Markdown.
        const QStringList expected{
            u"h1|<script>alert(1)</script> 제목"_s,
            u"h2|# 가짜 - 가짜 항목"_s,
            u"li|<img src=\"http://127.0.0.1:9/x.png\" onerror=\"alert(1)\"> **굵게** [링크](http://example.com) a_b `c` & &lt;"_s,
            u"li|1. 번호가 # 아닌 줄"_s,
            u"li|들여쓴 줄"_s,
            u"li|<script>run()</script>"_s,
            u"h2|묶음"_s,
            u"h3|# 그룹"_s,
            u"li|- 라벨 *별*: 본문 ![그림](http://example.com/x.png)"_s,
            u"h2|인용"_s,
            u"blockquote|끝에 빈칸 다음 줄"_s,
            u"h2|표"_s,
            u"th|열|하나"_s, u"th|<i>둘</i>"_s, u"td|<b>x</b> | y"_s, u"td|[a](b)"_s};
        QCOMPARE(o.blocks, expected);
        // root comes from the wrapper in renderMarkdown, and strong from the bold labels. script,
        // img, a, em and code are absent, so one of them in the output means that a text was read
        // as markup.
        const QSet<QString> allowed{u"root"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"p"_s, u"ul"_s, u"li"_s, u"strong"_s, u"blockquote"_s,
                                    u"table"_s, u"thead"_s, u"tbody"_s, u"tr"_s, u"th"_s, u"td"_s};
        QCOMPARE(o.elements - allowed, QSet<QString>());
    }

    void hostileHtmlStaysText()
    {
        const QString page = DocExport::html(hostile(), QString(), true);
        static const QSet<QString> allowed{u"!doctype"_s, u"html"_s, u"head"_s, u"meta"_s, u"title"_s, u"style"_s,
                                           u"body"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"p"_s, u"br"_s, u"ul"_s, u"li"_s,
                                           u"b"_s, u"table"_s, u"tr"_s, u"th"_s, u"td"_s};
        // Finds a tag name after a raw angle bracket, opening or closing, with spaces allowed
        // between. Escaped brackets do not match, so a name outside the list means that a text
        // reached the page unescaped.
        const QRegularExpression tag(u"<\\s*/?\\s*([!A-Za-z][A-Za-z0-9]*)"_s);
        for (auto it = tag.globalMatch(page); it.hasNext();) {
            const QString name = it.next().captured(1).toLower();
            QVERIFY2(allowed.contains(name), qPrintable(name));
        }
        // A real HTML reader shows the texts literally and asks for nothing.
        RecordingDocument doc;
        doc.setHtml(page);
        const QString shown = doc.toPlainText();
        QVERIFY(shown.contains(u"<script>alert(1)</script> 제목"_s));
        QVERIFY(shown.contains(u"<img src=\"http://127.0.0.1:9/x.png\" onerror=\"alert(1)\">"_s));
        QVERIFY(shown.contains(u"& &lt;"_s));
        QVERIFY(shown.contains(u"<b>x</b> | y"_s));
        QCOMPARE(doc.loads, 0);
        // The ampersand has to be replaced before the other signs, or their new entities would be
        // escaped a second time. Text that already looks like an entity is escaped too, so that a
        // reader sees it as typed; single quotes stay.
        QCOMPARE(DocExport::escapeHtml(u"&lt; 'a' \"b\""_s), u"&amp;lt; 'a' &quot;b&quot;"_s);
    }

    void untitledAndBare()
    {
        NoteDocument d;
        d.sections = QList<DocSection>{section(u"S"_s, u"bullets"_s, {item(u"x"_s)})};
        // An empty date and an empty header write no header lines, and no gap for them either.
        QCOMPARE(DocExport::markdown(d, QString()), u"# 제목 없음\n\n## S\n\n- x\n"_s);
        QCOMPARE(DocExport::text(d, QString()), u"제목 없음\n\n[S]\n· x\n"_s);
        QCOMPARE(DocExport::html(d, QString(), false), u"<h1>제목 없음</h1>\n<h2>S</h2>\n<ul>\n<li>x</li>\n</ul>"_s);
        QVERIFY(DocExport::html(d, QString(), true).contains(u"<title>문서</title>"_s));
        QCOMPARE(DocExport::text(NoteDocument(), QString()), u"제목 없음\n"_s);
    }

    void headerLines_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("place");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("meeting lists attendees") << u"meeting"_s << u"A"_s << QStringList{u"일시: D"_s, u"장소: A"_s, u"참석: 가, 나"_s};
        // A place of one space is kept, giving two spaces after the colon; only an empty place is
        // left out. Attendees are set for each row but show for the meeting alone.
        QTest::newRow("lecture does not") << u"lecture"_s << u" "_s << QStringList{u"일시: D"_s, u"장소:  "_s};
        QTest::newRow("no kind, empty place") << QString() << u""_s << QStringList{u"일시: D"_s};
    }

    void headerLines()
    {
        QFETCH(QString, kind);
        QFETCH(QString, place);
        QFETCH(QStringList, expected);
        NoteDocument d;
        d.header.attendees = QStringList{u"가"_s, u"나"_s};
        d.header.place = place;
        if (!kind.isNull())
            d.header.kind = kind;
        QCOMPARE(DocExport::headerLines(d, u"D"_s), expected);
    }

    void tableWithoutColumns()
    {
        NoteDocument d;
        // Without columns, Markdown and HTML fall back to a list of the items' own texts. Plain
        // text still joins the cells, skipping the blank one, and uses the item's text when it has
        // no cells.
        d.sections = QList<DocSection>{section(u"T"_s, u"table"_s,
                                               {item(u"글"_s, {{u"cells"_s, cells({u" "_s, u"a"_s, u"b"_s})}}), item(u"빈 칸"_s)})};
        QVERIFY(DocExport::markdown(d, QString()).contains(u"- 글\n- 빈 칸\n"_s));
        QVERIFY(DocExport::html(d, QString(), false).contains(u"<ul>\n<li>글</li>\n<li>빈 칸</li>\n</ul>"_s));
        QVERIFY(DocExport::text(d, QString()).contains(u"[T]\n· a → b\n· 빈 칸\n"_s));
    }

    void groups()
    {
        // A group that comes back after another gets a heading again; a lone
        // unlabelled item is not a lead.
        NoteDocument d;
        // a and b share one X heading. d has no group and stays in the list under Y without
        // closing it, and e needs a second X heading, as the last group named was Y.
        d.sections = QList<DocSection>{section(u"G"_s, u"grouped"_s,
                                               {item(u"a"_s, {}, u"X"_s), item(u"b"_s, {}, u"X"_s), item(u"c"_s, {}, u"Y"_s),
                                                item(u"d"_s), item(u"e"_s, {}, u"X"_s)})};
        QCOMPARE(DocExport::html(d, QString(), false),
                 u"<h1>제목 없음</h1>\n<h2>G</h2>\n<h3>X</h3>\n<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n<h3>Y</h3>\n<ul>\n<li>c</li>\n"
                 u"<li>d</li>\n</ul>\n<h3>X</h3>\n<ul>\n<li>e</li>\n</ul>"_s);
    }

    // A lead is an unlabelled item of a grouped section that starts its group and is followed by a
    // labelled item of the same group. Each false row breaks at least one of these conditions; an
    // index outside the list also gives false.
    void isLead_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("expected");
        QTest::newRow("lead") << u"grouped"_s << 0 << true;
        QTest::newRow("labelled item") << u"grouped"_s << 1 << false;
        QTest::newRow("next unlabelled") << u"grouped"_s << 3 << false;
        QTest::newRow("previous shares group") << u"grouped"_s << 4 << false;
        QTest::newRow("no next") << u"grouped"_s << 6 << false;
        QTest::newRow("absent groups count as equal") << u"grouped"_s << 5 << true;
        QTest::newRow("out of range") << u"grouped"_s << 7 << false;
        QTest::newRow("negative") << u"grouped"_s << -1 << false;
        QTest::newRow("other type") << u"bullets"_s << 0 << false;
    }

    void isLead()
    {
        QFETCH(QString, type);
        QFETCH(int, index);
        QFETCH(bool, expected);
        const auto labelled = [](const QString &text, std::optional<QString> group) {
            return item(text, {{u"label"_s, str(u"L"_s)}}, std::move(group));
        };
        const DocSection s = section(u"S"_s, type,
                                     {item(u"0"_s, {}, u"A"_s), labelled(u"1"_s, u"A"_s), item(u"2"_s, {}, u"B"_s),
                                      item(u"3"_s, {}, u"C"_s), item(u"4"_s, {}, u"C"_s), item(u"5"_s), labelled(u"6"_s, std::nullopt)});
        QCOMPARE(DocExport::isLead(s, index), expected);
    }

    void meta_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariantMap>("fields");
        QTest::addColumn<QVariant>("speaker");
        QTest::addColumn<QVariant>("reasons"); // invalid: not marked for review
        QTest::addColumn<QString>("expected");
        const QVariant none;
        QTest::newRow("action without owner and due") << u"action"_s << QVariantMap{} << none << none << u"x (담당 미정, 기한 미정)"_s;
        QTest::newRow("action due raw, blank owner")
            << u"action"_s << QVariantMap{{u"owner"_s, u" \t"_s}, {u"due_raw"_s, u"금요일"_s}} << none << none << u"x (담당 미정, 기한 금요일)"_s;
        QTest::newRow("due date beats raw")
            << u"action"_s << QVariantMap{{u"due_date"_s, u"2024-07-01"_s}, {u"due_raw"_s, u"곧"_s}} << none << none << u"x (담당 미정, 기한 2024-07-01)"_s;
        QTest::newRow("decision without decider") << u"decision"_s << QVariantMap{} << none << none << u"x"_s;
        QTest::newRow("quote speaker") << u"quote"_s << QVariantMap{} << QVariant(u"민수"_s) << none << u"x (민수)"_s;
        QTest::newRow("speaker outside quotes ignored") << u"bullets"_s << QVariantMap{} << QVariant(u"민수"_s) << none << u"x"_s;
        // A known reason code is shown in words, an unknown one as it stands.
        QTest::newRow("review reasons") << u"bullets"_s << QVariantMap{} << none << QVariant(QStringList{u"guess"_s, u"new_code"_s})
                                        << u"x (확인 필요: 추정, new_code)"_s;
        QTest::newRow("review without reasons") << u"bullets"_s << QVariantMap{} << none << QVariant(QStringList{})
                                                << u"x (확인 필요: )"_s;
        QTest::newRow("label needs a mark") << u"grouped"_s << QVariantMap{{u"label"_s, u"L"_s}} << none << none << u"x"_s;
    }

    void meta()
    {
        QFETCH(QString, type);
        QFETCH(QVariantMap, fields);
        QFETCH(QVariant, speaker);
        QFETCH(QVariant, reasons);
        QFETCH(QString, expected);
        QMap<QString, JSONValue> f;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            f.insert(it.key(), str(it.value().toString()));
        DocItem i = item(u"x"_s, f);
        if (speaker.isValid())
            i.speaker = speaker.toString();
        // Three states: an invalid variant leaves the item unmarked, an empty list marks it but
        // leaves the reasons unset, and a filled list sets both.
        if (reasons.isValid()) {
            i.needsReview = true;
            if (!reasons.toStringList().isEmpty())
                i.reviewReasons = reasons.toStringList();
        }
        const DocSection s = section(u"S"_s, type, {i});
        QCOMPARE(DocExport::line(s, i, std::nullopt), expected);
    }

    void lineMarks()
    {
        const DocItem i = item(u"본문"_s, {{u"label"_s, str(u"라벨"_s)}});
        const DocSection s = section(u"S"_s, u"grouped"_s, {i});
        // An empty mark still writes the label, with nothing around it; nullopt, as meta() passes,
        // leaves the label out. A given mark encloses the colon too.
        QCOMPARE(DocExport::line(s, i, QString()), u"라벨: 본문"_s);
        QCOMPARE(DocExport::line(s, i, u"**"_s), u"**라벨:** 본문"_s);
        QCOMPARE(DocExport::label(s, i), u"라벨"_s);
        QCOMPARE(DocExport::label(section(u"S"_s, u"bullets"_s, {i}), i), std::nullopt);
    }

    void transcriptText()
    {
        Transcript t;
        QCOMPARE(DocExport::transcriptText(t), u"\n"_s);
        // Two speakers share an id, and the first one's name is used.
        t.speakers = QList<Speaker>{{u"s1"_s, u"민수"_s, std::nullopt}, {u"s1"_s, u"다른 이름"_s, std::nullopt}};
        // Segments are written in list order, not by time. 3600 s shows hours, 65 s only minutes
        // and seconds, and a negative start becomes 00:00. An unknown or absent speaker drops the
        // name together with its colon.
        t.segments = QList<Segment>{Segment(0, u"s1"_s, 3'600'000, 3'601'000, u"한 시간"_s),
                                    Segment(1, u"s9"_s, 65'000, 66'000, u"모르는 화자"_s),
                                    Segment(2, std::nullopt, -20, 0, u"음수"_s)};
        QCOMPARE(DocExport::transcriptText(t), u"1:00:00 민수: 한 시간\n01:05 모르는 화자\n00:00 음수\n"_s);
    }

    void fileName_data()
    {
        QTest::addColumn<QVariant>("title");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVariant() << u"문서"_s;
        // Each forbidden character becomes one space, so the colon and the space after it leave
        // two.
        QTest::newRow("slash and colon") << QVariant(u"회의/정리: 1차"_s) << u"회의 정리  1차"_s;
        QTest::newRow("only spaces") << QVariant(u"  \t "_s) << u"문서"_s;
        QTest::newRow("unicode spaces trimmed") << QVariant(u"\u3000회의\u00A0"_s) << u"회의"_s;
        QTest::newRow("only special") << QVariant(u"/\\:*?\"<>|\n"_s) << u"문서"_s;
        QTest::newRow("control characters") << QVariant(u"a\u0000b\rc"_s) << u"a b c"_s;
        QTest::newRow("cut to 80 characters") << QVariant(QString(100, u'가')) << QString(80, u'가');
        // e with its accent is the 80th character though it takes two code units; cutting at 80
        // units would lose the accent.
        QTest::newRow("cut counts clusters") << QVariant(QString(79, u'a') + u"e\u0301x"_s) << QString(79, u'a') + u"e\u0301"_s;
    }

    void fileName()
    {
        QFETCH(QVariant, title);
        QFETCH(QString, expected);
        QCOMPARE(DocExport::fileName(title.isValid() ? std::optional(title.toString()) : std::nullopt), expected);
    }
};

OSTREL_TEST(DocExportTest)
#include "DocExportTest.moc"
