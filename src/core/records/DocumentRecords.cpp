/*
 * Reads the structured documents, answers and edit results from JSON and looks up values inside
 * them. Reading follows the nesting: a document holds sections, sections hold items, and items
 * hold evidence, each type listing its own wire keys. Each && chain ends at the first field that
 * fails. Optional members keep "absent" apart from "empty", but the lookups here treat both as
 * nothing found.
 */
#include "records/DocumentRecords.h"

#include "text/Lang.h"

using namespace Qt::StringLiterals;

bool Evidence::readFields(Json::Fields &f)
{
    return f.required("segStart"_L1, segStart) && f.required("segEnd"_L1, segEnd)
        && f.required("startMs"_L1, startMs) && f.required("endMs"_L1, endMs)
        && f.optional("quote"_L1, quote);
}

std::optional<QString> DocItem::field(const QString &key) const
{
    if (!fields)
        return std::nullopt;
    const auto it = fields->constFind(key);
    if (it == fields->constEnd())
        return std::nullopt;
    // A key that holds a number, a list or a blank string reads as absent, just like a missing
    // key. Text that is not blank keeps its spaces: " Kim " comes back as " Kim ".
    return it->text();
}

QStringList DocItem::cells() const
{
    if (!fields)
        return {};
    const auto it = fields->constFind(u"cells"_s);
    if (it == fields->constEnd() || it->kind() != JSONValue::Kind::array)
        return {};
    QStringList result;
    result.reserve(it->array().size());
    // A cell without usable text becomes an empty string instead of being skipped, so every later
    // cell keeps its column: ["A", 3, "B"] gives "A", "", "B".
    for (const JSONValue &cell : it->array())
        result.append(cell.text().value_or(QString()));
    return result;
}

bool DocItem::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.optional("groupTitle"_L1, groupTitle)
        && f.required("type"_L1, type) && f.required("kind"_L1, kind) && f.required("text"_L1, text)
        && f.optional("fields"_L1, fields) && f.optional("speaker"_L1, speaker)
        && f.optional("evidence"_L1, evidence) && f.optional("needsReview"_L1, needsReview)
        && f.optional("reviewReasons"_L1, reviewReasons) && f.optional("locked"_L1, locked);
}

bool DocSection::readFields(Json::Fields &f)
{
    return f.required("key"_L1, key) && f.required("title"_L1, title) && f.required("type"_L1, type)
        && f.optional("columns"_L1, columns) && f.optional("items"_L1, items);
}

bool DocHeader::readFields(Json::Fields &f)
{
    return f.optional("title"_L1, title) && f.optional("startedAt"_L1, startedAt)
        && f.optional("durationMs"_L1, durationMs) && f.optional("place"_L1, place)
        && f.optional("attendees"_L1, attendees) && f.optional("kind"_L1, kind);
}

QString TemplateRef::displayName() const
{
    // Worked out on each call, so the stored name stays as the server sent it.
    return TemplateNames::display(id, name);
}

bool TemplateRef::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.required("name"_L1, name);
}

bool NoteDocument::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.required("version"_L1, version) && f.required("header"_L1, header)
        && f.required("template"_L1, templateRef) && f.optional("reviewCount"_L1, reviewCount)
        && f.optional("sections"_L1, sections);
}

bool AskAnswer::readFields(Json::Fields &f)
{
    return f.required("answer"_L1, answer) && f.optional("evidence"_L1, evidence)
        && f.optional("model"_L1, model);
}

bool EditResult::readFields(Json::Fields &f)
{
    return f.optional("summary"_L1, summary) && f.optional("undone"_L1, undone)
        && f.optional("changedPlaces"_L1, changedPlaces) && f.optional("changedItems"_L1, changedItems);
}

// Searches in document order and returns the first match as a copy, so changing the result leaves
// the document as it was. No document, no sections or no items all end in none.
std::optional<DocItem> findItem(const std::optional<NoteDocument> &document, const QString &id)
{
    if (document)
        for (const DocSection &section : document->sections.value_or(QList<DocSection>()))
            for (const DocItem &item : section.items.value_or(QList<DocItem>()))
                if (item.id == id)
                    return item;
    return std::nullopt;
}
