/*
 * Holds the rules for editing a template as plain functions over a TemplateInfo. The editing
 * functions change the draft in place and ignore a request that would break a limit, while the
 * draft itself may hold blanks and leftovers as the user types. Before a save, valid decides on
 * the draft and cleaned makes the tidy copy; findSaved then locates the stored result in the
 * library's list.
 */
#include "views/sheets/TemplateDraft.h"

#include "text/Graphemes.h"
#include "text/TextTrim.h"

namespace TemplateDraft {

namespace {

bool builtin(const TemplateInfo &t)
{
    return t.scope == QStringLiteral("builtin");
}

// Empty pieces do not count, so "a,,b" has two filled columns.
int filledColumns(const TemplateSection &s)
{
    int n = 0;
    for (const QString &c : s.columns.value_or(QStringList()))
        n += c.isEmpty() ? 0 : 1;
    return n;
}

QString cut(const QString &text, int n)
{
    return Graphemes::first(text, n);
}

TemplateSection cleanedSection(const TemplateSection &s)
{
    TemplateSection c = s;
    // Trimmed before the cut, so surrounding spaces do not cost any of the 40 characters.
    c.title = cut(trimSpacesTabs(s.title), titleLimit);
    if (s.instruction)
        c.instruction = cut(trimEditText(*s.instruction), instructionLimit);
    // Columns and questions survive a change of type in the draft and are dropped only here, in
    // the copy, so switching a section away from a table and back loses nothing.
    if (s.type == QStringLiteral("table")) {
        QStringList columns;
        for (const QString &col : s.columns.value_or(QStringList()))
            if (!col.isEmpty())
                columns.append(cut(col, columnLimit));
        c.columns = columns;
    } else {
        c.columns.reset();
    }
    if (s.type == QStringLiteral("qa")) {
        QStringList questions;
        for (const QString &q : s.questions.value_or(QStringList())) {
            const QString kept = cut(trimSpacesTabs(q), questionLimit);
            // Blank questions are skipped before the limit is checked, so they take up none of the
            // 20 places. Later ones are dropped without an error.
            if (!kept.isEmpty() && questions.size() < maxQuestions)
                questions.append(kept);
        }
        c.questions = questions;
    } else {
        c.questions.reset();
    }
    if (s.example)
        c.example = trimEditText(*s.example);
    return c;
}

} // namespace

bool valid(const TemplateInfo &t)
{
    const int count = sectionCount(t);
    if (trimSpacesTabs(t.name).isEmpty() || count < 1 || count > maxSections)
        return false;
    // The sections can be read without a further check because a count of at least 1 means the
    // optional is set.
    for (const TemplateSection &s : *t.sections) {
        if (trimSpacesTabs(s.title).isEmpty())
            return false;
        if (s.type == QStringLiteral("table")) {
            const int n = filledColumns(s);
            if (n < minColumns || n > maxColumns)
                return false;
        }
    }
    return true;
}

TemplateInfo cleaned(const TemplateInfo &t)
{
    TemplateInfo c = t;
    c.name = cut(trimSpacesTabs(t.name), nameLimit);
    // An unset context becomes an empty one, so the cleaned copy has a value here in every case.
    c.context = trimEditText(t.context.value_or(QString()));
    QList<TemplateSection> sections;
    for (const TemplateSection &s : t.sections.value_or(QList<TemplateSection>()))
        sections.append(cleanedSection(s));
    c.sections = sections;
    return c;
}

TemplateSection newSection(const QString &title, const QString &type)
{
    return TemplateSection(title, type, QString(), std::nullopt, std::nullopt, std::nullopt);
}

TemplateInfo newTemplate(const QString &kind)
{
    // Section titles are the template's content, not interface text, so a new
    // template starts with the same first title whatever language the window shows.
    return TemplateInfo(QString(), kind, QString(), QStringLiteral("personal"), QString(),
                        QList<TemplateSection>{newSection(u"요약"_qs, QStringLiteral("prose"))});
}

// Clearing the id makes the copy a new template, and the personal scope takes it out of the
// built-in ones. The sections are carried over unchanged.
TemplateInfo copyOf(const TemplateInfo &t)
{
    TemplateInfo c = t;
    c.id.clear();
    c.scope = QStringLiteral("personal");
    c.name = t.name + QStringLiteral(" 복사");
    return c;
}

int sectionCount(const TemplateInfo &t)
{
    return t.sections ? int(t.sections->size()) : 0;
}

bool canAdd(const TemplateInfo &t)
{
    return sectionCount(t) < maxSections;
}

void add(TemplateInfo &t)
{
    if (!canAdd(t))
        return;
    // The optional may be unset, and the list must exist before anything is appended.
    if (!t.sections)
        t.sections = QList<TemplateSection>();
    t.sections->append(newSection(QString(), QStringLiteral("bullets")));
}

// With step -1 on section 0 the target is -1, so nothing happens. Callers get no result and must
// compare the sections themselves.
void move(TemplateInfo &t, int i, int step)
{
    const int j = i + step;
    const int n = sectionCount(t);
    if (i < 0 || i >= n || j < 0 || j >= n)
        return;
    t.sections->swapItemsAt(i, j);
}

void remove(TemplateInfo &t, int i)
{
    if (sectionCount(t) < 2 || i < 0 || i >= sectionCount(t))
        return;
    t.sections->removeAt(i);
}

// Keeping empty pieces lets a trailing comma survive while the user types: "a,b," becomes three
// pieces, which joinColumns shows as "a, b, ".
QStringList splitColumns(const QString &text)
{
    QStringList pieces;
    for (const QString &piece : text.split(QLatin1Char(',')))
        pieces.append(trimSpacesTabs(piece));
    return pieces;
}

QString joinColumns(const std::optional<QStringList> &columns)
{
    return columns.value_or(QStringList()).join(QStringLiteral(", "));
}

QStringList splitQuestions(const QString &text)
{
    return text.split(QLatin1Char('\n'));
}

QString cutExample(const QString &text)
{
    return cut(text, exampleLimit);
}

int findSaved(const QList<TemplateInfo> &list, const QString &id, const QString &typedName)
{
    if (!id.isEmpty())
        for (int i = 0; i < list.size(); ++i)
            if (list[i].id == id)
                return i;
    // A new template has no id to match, so the name decides. Searching from the end picks the
    // later one when two share a name. This also runs when a given id is not found.
    for (int i = int(list.size()) - 1; i >= 0; --i)
        if (!builtin(list[i]) && list[i].name == typedName)
            return i;
    return -1;
}

} // namespace TemplateDraft
