#pragma once

#include "records/TemplateRecords.h"

#include <QString>
#include <QStringList>

// The template editor's working copy and its rules: what may be saved, what is
// sent (cleaned), and the section operations. Lengths count user-perceived
// characters. Pure but for the UI language (Lang); any thread.
namespace TemplateDraft {

inline constexpr int maxSections = 12;
inline constexpr int nameLimit = 40;
inline constexpr int titleLimit = 40;
inline constexpr int instructionLimit = 500;
inline constexpr int columnLimit = 20;
inline constexpr int questionLimit = 200;
inline constexpr int maxQuestions = 20;
inline constexpr int exampleLimit = 3000;
inline constexpr int minColumns = 2;
inline constexpr int maxColumns = 5;

// A name and every section title not blank (spaces and tabs), 1 to 12 sections,
// and every table with 2 to 5 non-empty columns.
bool valid(const TemplateInfo &t);
// The copy that is sent: names and titles trimmed of spaces and tabs and cut,
// context, instructions and examples trimmed of all white space, columns and
// questions kept only for the types that use them, empty ones dropped.
TemplateInfo cleaned(const TemplateInfo &t);

// The section "Add section" appends, and the one section of a new template.
TemplateSection newSection(const QString &title, const QString &type);
// A new template of `kind` with one prose section "요약" / "Summary" (in the
// UI language current at the call).
TemplateInfo newTemplate(const QString &kind);
// An unsaved personal copy named "<name> 복사", keys and all.
TemplateInfo copyOf(const TemplateInfo &t);

int sectionCount(const TemplateInfo &t);
bool canAdd(const TemplateInfo &t);
void add(TemplateInfo &t);
// Swaps section i with i + step when both exist.
void move(TemplateInfo &t, int i, int step);
// Removes section i when more than one is left.
void remove(TemplateInfo &t, int i);

// The columns field: pieces between commas, trimmed of spaces and tabs, empty
// ones kept (they count only once non-empty).
QStringList splitColumns(const QString &text);
QString joinColumns(const std::optional<QStringList> &columns);
// The questions field: lines as typed.
QStringList splitQuestions(const QString &text);
// The example as stored: its first 3,000 characters.
QString cutExample(const QString &text);

// The first template of `list` with t's id, else, from the end, the last
// non-built-in one named exactly `typedName`; -1 for none.
int findSaved(const QList<TemplateInfo> &list, const QString &id, const QString &typedName);

} // namespace TemplateDraft
