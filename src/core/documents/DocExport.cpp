/*
 * Turns a note document into plain text, Markdown or HTML, and a transcript into text lines. The
 * three document renderers walk the sections in the same way and share helpers for the header, the
 * notes in brackets, group titles and lead items, so a change in those helpers shows in all three
 * formats. The helpers that other code can call return unescaped text; each renderer escapes for
 * its own format as it builds a line, and adds its markup afterwards. Absent sections or items
 * count as empty lists.
 */
#include "documents/DocExport.h"

#include "records/DocumentRecords.h"
#include "records/TranscriptRecords.h"
#include "text/Graphemes.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

const QList<ExportFormat> &allExportFormats()
{
    static const QList<ExportFormat> all{ExportFormat::text, ExportFormat::markdown, ExportFormat::html};
    return all;
}

QString rawValue(ExportFormat format)
{
    switch (format) {
    case ExportFormat::text:
        return u"text"_s;
    case ExportFormat::markdown:
        return u"markdown"_s;
    case ExportFormat::html:
        return u"html"_s;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // when a new format is not handled.
    return QString();
}

// Inverts rawValue by trying each format, so the two cannot drift apart. The match is exact:
// "HTML" gives none.
std::optional<ExportFormat> exportFormatFromRaw(const QString &raw)
{
    for (ExportFormat f : allExportFormats()) {
        if (rawValue(f) == raw)
            return f;
    }
    return std::nullopt;
}

QString label(ExportFormat format)
{
    switch (format) {
    case ExportFormat::text:
        return T(u"텍스트"_s, u"Text"_s);
    case ExportFormat::markdown:
        return T(u"마크다운"_s, u"Markdown"_s);
    case ExportFormat::html:
        return u"HTML"_s;
    }
    return QString();
}

namespace DocExport {

namespace {

const QString untitled = u"제목 없음"_s;
const QString noItems = u"없음"_s;

QString titleOf(const NoteDocument &document)
{
    // Replaces only an absent title; one that is present but empty stays empty.
    return document.header.title.value_or(untitled);
}

// A "table" section without columns is not drawn as a table: Markdown and HTML fall through to
// their list form.
bool isTableForm(const DocSection &section)
{
    return section.type == "table"_L1 && section.columns && !section.columns->isEmpty();
}

// The cells of a row made exactly as long as the column list.
QStringList rowCells(const DocItem &item, qsizetype columns)
{
    // Extra cells are cut and missing ones filled with empty strings, so a row always matches the
    // header. With three columns, a row of two cells gains one empty cell.
    QStringList cells = item.cells();
    if (cells.size() > columns)
        cells.resize(columns);
    while (cells.size() < columns)
        cells.append(QString());
    return cells;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Markdown that makes one line of a block (a heading, a list entry's content, a
// quote line, a paragraph), already escaped inline: white space at both ends
// is dropped (leading, it could turn the block into code; trailing, two
// spaces would break a quote's line) and a leading "-", "+" or "=" or a
// "1." / "1)" is escaped so that it cannot open a list or a rule.
QString fixBlockStart(QString out)
{
    qsizetype end = out.size();
    while (end > 0 && (out.at(end - 1) == u' ' || out.at(end - 1) == u'\t'))
        --end;
    out.truncate(end);
    qsizetype start = 0;
    while (start < out.size() && (out.at(start) == u' ' || out.at(start) == u'\t'))
        ++start;
    out.remove(0, start);
    // Text of nothing but spaces and tabs ends here, which keeps the look at the first character
    // in range.
    if (out.isEmpty())
        return out;
    const QChar first = out.at(0);
    // Other block openers such as "#" and ">" already carry a backslash from escapeMarkdown. "-
    // done" becomes "\- done".
    if (first == u'-' || first == u'+' || first == u'=')
        return u'\\' + out;
    qsizetype digits = 0;
    while (digits < out.size() && out.at(digits) >= u'0' && out.at(digits) <= u'9')
        ++digits;
    // "3. Budget" becomes "3\. Budget", while "2024 plan" has no "." or ")" after its digits and
    // stays unchanged.
    if (digits > 0 && digits < out.size() && (out.at(digits) == u'.' || out.at(digits) == u')'))
        out.insert(digits, u'\\');
    return out;
}

QString markdownBlock(const QString &text)
{
    // The order matters: escaping second would double the backslash that fixBlockStart adds.
    return fixBlockStart(escapeMarkdown(text));
}

using Escape = QString (*)(const QString &);

// Lets lineWith build plain text by the same path as Markdown.
QString identity(const QString &text)
{
    return text;
}

// Builds "label: text (note, note)". No mark leaves the label out, an empty mark writes it plain,
// and "**" gives "**label:** text". The mark and the brackets are added outside the escape, so
// they stay live markup.
QString lineWith(const DocSection &section, const DocItem &item, const std::optional<QString> &mark, Escape escape)
{
    QString out;
    if (mark) {
        if (const std::optional<QString> itemLabel = label(section, item))
            out += *mark + escape(*itemLabel) + u':' + *mark + u' ';
    }
    out += escape(item.text);
    const QStringList notes = meta(section, item);
    if (!notes.isEmpty())
        out += u" ("_s + escape(notes.join(u", "_s)) + u')';
    return out;
}

// The group title of a "grouped" section's item when it opens a new group.
std::optional<QString> groupChange(const DocSection &section, const DocItem &item, QString &current)
{
    // An item without a group title leaves the current one in place, so a later item with the same
    // title does not open the group again. As callers start with an empty string, an empty title
    // opens nothing at the top.
    if (section.type != "grouped"_L1 || !item.groupTitle || *item.groupTitle == current)
        return std::nullopt;
    current = *item.groupTitle;
    return current;
}

QString finish(const QStringList &lines)
{
    // Sections leave blank lines behind them; these go, and the output ends in a single line feed.
    return trimEnds(lines.join(u'\n'), isLineBreak) + u'\n';
}

} // namespace

const QMap<QString, QString> &reasons()
{
    static const QMap<QString, QString> table{
        {u"no_evidence"_s, u"근거 구간 없음"_s},         {u"quote_mismatch"_s, u"인용이 전사에 없음"_s},
        {u"owner_unverified"_s, u"담당자 확인"_s},      {u"due_unverified"_s, u"기한 확인"_s},
        {u"number_unverified"_s, u"숫자 확인"_s},       {u"guess"_s, u"추정"_s},
    };
    return table;
}

// Works in one pass over the input, so the "&" of an entity written here is never escaped a second
// time. Apostrophes are left as they are.
QString escapeHtml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;"_s;
            break;
        case u'<':
            out += u"&lt;"_s;
            break;
        case u'>':
            out += u"&gt;"_s;
            break;
        case u'"':
            out += u"&quot;"_s;
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString escapeMarkdown(const QString &text)
{
    QString out;
    // Leaves room for about one backslash per eight characters; more just makes the string grow.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A break would end the heading, list entry or table row that the text sits in. CR LF
        // gives one space, two line feeds give two.
        if (isLineBreak(c)) {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += u' ';
            continue;
        }
        switch (c.unicode()) {
        case u'\\':
        case u'`':
        case u'*':
        case u'_':
        case u'[':
        case u']':
        case u'<':
        case u'>':
        case u'#':
        case u'|':
        case u'~':
        case u'&':
        case u'!':
            // Only the backslash is added here; the character itself follows after the switch, as
            // for ordinary ones.
            out += u'\\';
            break;
        default:
            break;
        }
        out += c;
    }
    return out;
}

std::optional<QString> label(const DocSection &section, const DocItem &item)
{
    if (section.type != "grouped"_L1)
        return std::nullopt;
    return item.field(u"label"_s);
}

// A lead is an unlabelled item that opens its group and is followed in that group by a labelled
// one; the renderers show it without a bullet. With groups A, A, B and only the second item
// labelled, index 0 is a lead, index 1 is not, and index 2 has no successor.
bool isLead(const DocSection &section, qsizetype index)
{
    if (section.type != "grouped"_L1 || !section.items)
        return false;
    const QList<DocItem> &items = *section.items;
    if (index < 0 || index >= items.size() || index + 1 >= items.size())
        return false;
    const DocItem &item = items[index];
    if (label(section, item))
        return false;
    // Compares optionals, so two neighbours that both lack a title count as the same group.
    if (index > 0 && items[index - 1].groupTitle == item.groupTitle)
        return false;
    const DocItem &next = items[index + 1];
    return next.groupTitle == item.groupTitle && label(section, next).has_value();
}

// The notes that lineWith puts in brackets after the text, unescaped. An action always names an
// owner and a due date, with a placeholder for an absent one, while a decision or quote adds a
// note only when the field is there.
QStringList meta(const DocSection &section, const DocItem &item)
{
    QStringList notes;
    if (section.type == "action"_L1) {
        notes.append(u"담당 "_s + item.field(u"owner"_s).value_or(u"미정"_s));
        std::optional<QString> due = item.field(u"due_date"_s);
        // The raw wording stands in only when there is no due date field.
        if (!due)
            due = item.field(u"due_raw"_s);
        notes.append(u"기한 "_s + due.value_or(u"미정"_s));
    } else if (section.type == "decision"_L1) {
        if (const std::optional<QString> by = item.field(u"decided_by"_s))
            notes.append(u"결정 "_s + *by);
    } else if (section.type == "quote"_L1) {
        if (item.speaker)
            notes.append(*item.speaker);
    }
    if (item.needsReview.value_or(false)) {
        QStringList labels;
        // A code missing from the table is shown as it is, so a new reason is never lost.
        for (const QString &code : item.reviewReasons.value_or(QStringList()))
            labels.append(reasons().value(code, code));
        notes.append(u"확인 필요: "_s + labels.join(u", "_s));
    }
    return notes;
}

QString line(const DocSection &section, const DocItem &item, const std::optional<QString> &mark)
{
    return lineWith(section, item, mark, identity);
}

// Empty and absent fields give no line, and attendees appear for meetings only. The lines are
// unescaped, so each renderer has to escape them itself.
QStringList headerLines(const NoteDocument &document, const QString &dateText)
{
    QStringList lines;
    const DocHeader &h = document.header;
    if (!dateText.isEmpty())
        lines.append(u"일시: "_s + dateText);
    if (h.place && !h.place->isEmpty())
        lines.append(u"장소: "_s + *h.place);
    if (h.attendees && !h.attendees->isEmpty() && h.kind == u"meeting"_s)
        lines.append(u"참석: "_s + h.attendees->join(u", "_s));
    return lines;
}

QString markdown(const NoteDocument &document, const QString &dateText)
{
    QStringList lines;
    // The empty string after a block becomes the blank line that separates it from the next one.
    lines << u"# "_s + markdownBlock(titleOf(document)) << QString();
    const QStringList header = headerLines(document, dateText);
    if (!header.isEmpty()) {
        for (const QString &h : header)
            lines << u"- "_s + markdownBlock(h);
        lines << QString();
    }
    for (const DocSection &section : document.sections.value_or(QList<DocSection>())) {
        lines << u"## "_s + markdownBlock(section.title) << QString();
        const QList<DocItem> items = section.items.value_or(QList<DocItem>());
        if (items.isEmpty()) {
            lines << noItems << QString();
            continue;
        }
        if (isTableForm(section)) {
            // Inline escaping already turns "|" into "\|" and line feeds into spaces.
            const auto row = [](const QStringList &cells) {
                QStringList escaped;
                for (const QString &cell : cells)
                    escaped << escapeMarkdown(cell);
                return u"| "_s + escaped.join(u" | "_s) + u" |"_s;
            };
            lines << row(*section.columns);
            // Two columns give "| --- | --- |", the rule that Markdown tables need under their
            // header row.
            lines << u"|"_s + u" --- |"_s.repeated(section.columns->size());
            for (const DocItem &item : items)
                lines << row(rowCells(item, section.columns->size()));
        } else {
            // Declared per section, so the first titled group of a section gets its heading even
            // if the previous section ended with the same title.
            QString group;
            for (qsizetype i = 0; i < items.size(); ++i) {
                const DocItem &item = items[i];
                if (const std::optional<QString> title = groupChange(section, item, group))
                    lines << u"### "_s + markdownBlock(*title) << QString();
                // The mark is present but empty, so a label is written without bold. The start is
                // fixed on the finished line, because either the label or the text may begin it.
                const QString unmarked = fixBlockStart(lineWith(section, item, QString(), escapeMarkdown));
                // Paragraphs need a blank line after them, or Markdown would join them with the
                // next one.
                if (section.type == "prose"_L1 || isLead(section, i))
                    lines << unmarked << QString();
                else if (section.type == "quote"_L1)
                    lines << u"> "_s + unmarked;
                else if (section.type == "action"_L1)
                    lines << u"- [ ] "_s + unmarked;
                else
                    lines << u"- "_s + fixBlockStart(lineWith(section, item, u"**"_s, escapeMarkdown));
            }
        }
        // Prose has already left its blank line; lists, quotes and tables have not. The section
        // heading guarantees that the list has a last element.
        if (!lines.last().isEmpty())
            lines << QString();
    }
    return finish(lines);
}

QString text(const NoteDocument &document, const QString &dateText)
{
    QStringList lines;
    lines << titleOf(document);
    lines << headerLines(document, dateText);
    lines << QString();
    for (const DocSection &section : document.sections.value_or(QList<DocSection>())) {
        lines << u"["_s + section.title + u"]"_s;
        const QList<DocItem> items = section.items.value_or(QList<DocItem>());
        if (items.isEmpty()) {
            lines << noItems << QString();
            continue;
        }
        QString group;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const DocItem &item = items[i];
            if (const std::optional<QString> title = groupChange(section, item, group))
                lines << *title;
            // Tests the type alone, so tables without columns are included. Column names are not
            // printed.
            if (section.type == "table"_L1) {
                QStringList cells = item.cells();
                cells.removeIf([](const QString &c) { return c.isEmpty(); });
                // Empty cells are dropped before joining: "A", "", "C" gives "· A → C". A row with
                // nothing left falls back to the item's text.
                lines << u"· "_s + (cells.isEmpty() ? item.text : cells.join(u" → "_s));
            } else if (section.type == "prose"_L1) {
                lines << line(section, item, QString());
            } else {
                lines << (isLead(section, i) ? QString() : u"· "_s) + line(section, item, QString());
            }
        }
        lines << QString();
    }
    return finish(lines);
}

// Gives a bare fragment, or a whole page with its own style when full is set.
QString html(const NoteDocument &document, const QString &dateText, bool full)
{
    QStringList lines;
    lines << u"<h1>"_s + escapeHtml(titleOf(document)) + u"</h1>"_s;
    const QStringList header = headerLines(document, dateText);
    if (!header.isEmpty()) {
        QStringList escaped;
        for (const QString &h : header)
            escaped << escapeHtml(h);
        // Joined after escaping, since the line break tags would otherwise be escaped with the
        // text.
        lines << u"<p>"_s + escaped.join(u"<br>"_s) + u"</p>"_s;
    }
    for (const DocSection &section : document.sections.value_or(QList<DocSection>())) {
        lines << u"<h2>"_s + escapeHtml(section.title) + u"</h2>"_s;
        const QList<DocItem> items = section.items.value_or(QList<DocItem>());
        if (items.isEmpty()) {
            lines << u"<p>없음</p>"_s;
            continue;
        }
        if (isTableForm(section)) {
            QString head = uR"(<table border="1" cellpadding="6" cellspacing="0"><tr>)"_s;
            for (const QString &name : *section.columns)
                head += u"<th>"_s + escapeHtml(name) + u"</th>"_s;
            lines << head + u"</tr>"_s;
            for (const DocItem &item : items) {
                QString row = u"<tr>"_s;
                for (const QString &cell : rowCells(item, section.columns->size()))
                    row += u"<td>"_s + escapeHtml(cell) + u"</td>"_s;
                lines << row + u"</tr>"_s;
            }
            lines << u"</table>"_s;
        } else if (section.type == "prose"_L1) {
            for (const DocItem &item : items)
                lines << u"<p>"_s + escapeHtml(line(section, item, QString())) + u"</p>"_s;
        } else {
            // Tracks whether a list is open, so that every opening tag gets its closing one,
            // before a group heading or at the end of the section.
            bool open = false;
            QString group;
            for (qsizetype i = 0; i < items.size(); ++i) {
                const DocItem &item = items[i];
                if (const std::optional<QString> title = groupChange(section, item, group)) {
                    if (open) {
                        lines << u"</ul>"_s;
                        open = false;
                    }
                    lines << u"<h3>"_s + escapeHtml(*title) + u"</h3>"_s;
                }
                // In a newly titled group this gives a heading, then the lead as a paragraph, then
                // the list with the remaining items.
                if (isLead(section, i)) {
                    lines << u"<p>"_s + escapeHtml(line(section, item, QString())) + u"</p>"_s;
                    continue;
                }
                // Opened only when an entry is about to be written, so no empty list is left
                // behind.
                if (!open) {
                    lines << u"<ul>"_s;
                    open = true;
                }
                QString entry = u"<li>"_s;
                // The label is written here because its bold tags must escape escapeHtml; the call
                // below passes no mark, or the label would appear twice.
                if (const std::optional<QString> itemLabel = label(section, item))
                    entry += u"<b>"_s + escapeHtml(*itemLabel) + u":</b> "_s;
                entry += escapeHtml(line(section, item, std::nullopt));
                lines << entry + u"</li>"_s;
            }
            if (open)
                lines << u"</ul>"_s;
        }
    }
    const QString body = lines.join(u'\n');
    if (!full)
        return body;
    // The page title has a different fallback from the heading: an absent title gives "문서" here
    // and "제목 없음" in the body.
    return u"<!doctype html>\n"_s
        + u"<html lang=\"ko\"><head><meta charset=\"utf-8\"><title>"_s
        + escapeHtml(document.header.title.value_or(u"문서"_s)) + u"</title>"_s
        + u"<style>body{font-family:-apple-system,'Apple SD Gothic Neo',sans-serif;font-size:14px;line-height:1.6;"
          u"max-width:760px;margin:32px auto;padding:0 20px}h1{font-size:22px}h2{font-size:17px;margin-top:26px}"
          u"h3{font-size:15px}table{border-collapse:collapse}</style>"_s
        + u"</head><body>\n"_s + body + u"\n</body></html>\n"_s;
}

// HTML comes out as the fragment without the page around it; a caller that wants a full page has
// to call html() itself.
QString render(const NoteDocument &document, ExportFormat format, const QString &dateText)
{
    switch (format) {
    case ExportFormat::text:
        return text(document, dateText);
    case ExportFormat::markdown:
        return markdown(document, dateText);
    case ExportFormat::html:
        return html(document, dateText, false);
    }
    return QString();
}

QString transcriptText(const Transcript &transcript)
{
    QHash<QString, QString> names;
    for (const Speaker &speaker : transcript.speakers.value_or(QList<Speaker>())) {
        // When speakers share an id, the first one's name is kept.
        if (!names.contains(speaker.id))
            names.insert(speaker.id, speaker.name);
    }
    QStringList lines;
    for (const Segment &segment : transcript.segments.value_or(QList<Segment>())) {
        QString entry = clock(segment.startMs) + u' ';
        if (segment.speakerId) {
            const auto it = names.constFind(*segment.speakerId);
            // A segment whose speaker id is not in the list is still written, just without a name.
            if (it != names.constEnd())
                entry += *it + u": "_s;
        }
        lines << entry + segment.text;
    }
    // Ends with a line feed even when there are no segments, so the result is never empty.
    return lines.join(u'\n') + u'\n';
}

QString fileName(const std::optional<QString> &title)
{
    QString name = title.value_or(u"문서"_s);
    // Characters are replaced one for one, so "Q3: plan/budget" becomes "Q3  plan budget" with two
    // spaces after "Q3".
    for (QChar &c : name) {
        const char16_t u = c.unicode();
        // The ten characters that file systems or shells treat specially, and
        // every other control character, which would make the save fail or
        // leave an unreadable name.
        if (u == u'/' || u == u'\\' || u == u':' || u == u'*' || u == u'?' || u == u'"' || u == u'<' || u == u'>'
            || u == u'|' || u == u'\n' || (u < 0x20 && u != u'\t') || u == 0x7F)
            c = u' ';
    }
    name = trimSpacesTabs(name);
    if (name.isEmpty())
        return u"문서"_s;
    // Cuts by whole characters as a reader sees them, not code units, so a surrogate pair is not
    // split. No extension is added here.
    return Graphemes::first(name, 80);
}

} // namespace DocExport
