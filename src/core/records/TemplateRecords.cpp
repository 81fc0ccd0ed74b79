/*
 * Builds template records and reads them from JSON, nesting from a list through its templates down
 * to their sections. Each reader is one && chain, so the first field that reports failure ends the
 * read with false and leaves the record partly filled. A record is therefore complete only when
 * its reader returned true.
 */
#include "records/TemplateRecords.h"

#include "text/Lang.h"

using namespace Qt::StringLiterals;

// Parameters and members share their names: inside std::move the name means the parameter, while
// the name before the parenthesis is the member.
TemplateSection::TemplateSection(QString title, QString type, std::optional<QString> instruction,
                                 std::optional<QStringList> columns, std::optional<QStringList> questions,
                                 std::optional<QString> example)
    : title(std::move(title)), type(std::move(type)), instruction(std::move(instruction)),
      columns(std::move(columns)), questions(std::move(questions)), example(std::move(example))
{
}

bool TemplateSection::readFields(Json::Fields &f)
{
    return f.optional("key"_L1, key) && f.required("title"_L1, title) && f.required("type"_L1, type)
        && f.optional("instruction"_L1, instruction) && f.optional("columns"_L1, columns)
        && f.optional("questions"_L1, questions) && f.optional("example"_L1, example);
}

TemplateInfo::TemplateInfo(QString id, QString kind, QString name, std::optional<QString> scope,
                           std::optional<QString> context, std::optional<QList<TemplateSection>> sections)
    : id(std::move(id)), kind(std::move(kind)), name(std::move(name)), scope(std::move(scope)),
      context(std::move(context)), sections(std::move(sections))
{
}

QString TemplateInfo::displayName() const
{
    // Worked out again on each call from the id as well as the stored name, which itself stays
    // unchanged.
    return TemplateNames::display(id, name);
}

bool TemplateInfo::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.required("kind"_L1, kind) && f.required("name"_L1, name)
        && f.optional("scope"_L1, scope) && f.optional("context"_L1, context)
        && f.optional("sections"_L1, sections);
}

bool TemplateList::readFields(Json::Fields &f)
{
    return f.required("templates"_L1, templates);
}

bool TemplatePreview::readFields(Json::Fields &f)
{
    return f.optional("keptEditedItems"_L1, keptEditedItems)
        && f.optional("droppedEditedItems"_L1, droppedEditedItems) && f.optional("isCurrent"_L1, isCurrent);
}
