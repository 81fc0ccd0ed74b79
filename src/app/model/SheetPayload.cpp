/*
 * Builds the map a sheet opens with from the state passed in Sources. of() picks the builder by
 * kind: an item, a segment or a regenerate preview is looked up by its key and gives nullopt when
 * it is not found, while the remaining kinds other than None give a map even without an open note.
 * A looked-up payload carries its identifier under "key", from which SheetKind::id() forms the
 * sheet's identity. No state is kept between calls.
 */
#include "model/SheetPayload.h"

using namespace Qt::StringLiterals;

namespace SheetPayload {

namespace {

std::optional<QVariantMap> item(const QString &itemId, const Sources &sources)
{
    if (!sources.document)
        return std::nullopt;
    // Absent sections or items read as empty lists, so the search simply finds nothing. value_or()
    // returns temporary lists that end with the loops, so the result has to hold copies.
    for (const DocSection &section : sources.document->sections.value_or(QList<DocSection>()))
        for (const DocItem &item : section.items.value_or(QList<DocItem>()))
            if (item.id == itemId) {
                const QVariantMap shown{{u"id"_s, item.id},
                                        {u"text"_s, item.text},
                                        {u"label"_s, item.field(u"label"_s).value_or(QString())},
                                        {u"owner"_s, item.field(u"owner"_s).value_or(QString())},
                                        {u"due"_s, item.field(u"due_date"_s).value_or(QString())},
                                        {u"cells"_s, item.cells()}};
                // The section's type decides the sheet's fields; its key stands in when the type is blank.
                const QString type = section.type.isEmpty() ? section.key : section.type;
                return QVariantMap{{u"key"_s, item.id},
                                   {u"item"_s, shown},
                                   {u"sectionType"_s, type},
                                   {u"columns"_s, section.columns.value_or(QStringList())}};
            }
    return std::nullopt;
}

// Finds a segment by its own idx, not by its position in the list, so gaps or another order in the
// transcript do no harm.
std::optional<Segment> segmentAt(const QString &key, const Sources &sources)
{
    bool ok = false;
    // The whole key has to be a number: "12" looks for idx 12, while "" or "12a" clears ok and
    // opens nothing.
    const qint64 idx = key.toLongLong(&ok);
    if (!ok || !sources.transcript)
        return std::nullopt;
    for (const Segment &s : sources.transcript->segments.value_or(QList<Segment>()))
        if (s.idx == idx)
            return s;
    return std::nullopt;
}

// Empty when the segment names no speaker, there is no transcript or the id is not among its
// speakers; the rename sheet still opens then, with an empty name.
QString speakerName(const std::optional<QString> &speakerId, const Sources &sources)
{
    if (speakerId && sources.transcript)
        for (const Speaker &s : sources.transcript->speakers.value_or(QList<Speaker>()))
            if (s.id == *speakerId)
                return s.name;
    return {};
}

std::optional<QVariantMap> segment(SheetKind::Kind kind, const QString &key, const Sources &sources)
{
    const std::optional<Segment> s = segmentAt(key, sources);
    if (!s)
        return std::nullopt;
    // The key is the number itself rather than the text it was parsed from. For idx 12,
    // SheetKind::id() makes "seg-12" or "spk-12" of it, so editing a segment and renaming its
    // speaker count as different sheets.
    QVariantMap payload{{u"key"_s, s->idx},
                        {u"idx"_s, s->idx},
                        {u"text"_s, s->text},
                        {u"startMs"_s, s->startMs},
                        {u"original"_s, s->original.value_or(QString())}};
    if (kind == SheetKind::RenameSpeaker)
        payload.insert(u"name"_s, speakerName(s->speakerId, sources));
    return payload;
}

std::optional<QVariantMap> regenerate(const QString &templateId, const Sources &sources)
{
    // Only the last preview is kept, so it must belong to the template asked for: a preview made
    // for one template does not open the sheet of another.
    if (!sources.regenerate || sources.regenerate->first.id != templateId)
        return std::nullopt;
    const auto &[t, preview] = *sources.regenerate;
    QVariantMap shown{{u"isCurrent"_s, preview.isCurrent.value_or(false)}};
    // A value the preview lacks leaves its key out of the map, so the sheet can tell "not given"
    // from a given zero.
    if (preview.keptEditedItems)
        shown.insert(u"kept"_s, *preview.keptEditedItems);
    if (preview.droppedEditedItems)
        shown.insert(u"dropped"_s, *preview.droppedEditedItems);
    return QVariantMap{{u"key"_s, t.id},
                       {u"template"_s, QVariantMap{{u"id"_s, t.id}, {u"displayName"_s, t.displayName()}}},
                       {u"preview"_s, shown}};
}

} // namespace

std::optional<QVariantMap> of(SheetKind::Kind kind, const QString &key, const Sources &sources)
{
    switch (kind) {
    case SheetKind::None:
        return std::nullopt;
    case SheetKind::EditItem:
        return item(key, sources);
    case SheetKind::EditSegment:
    case SheetKind::RenameSpeaker:
        return segment(kind, key, sources);
    case SheetKind::Regenerate:
        return regenerate(key, sources);
    case SheetKind::Templates:
        // Without an open note both entries are empty strings, and the sheet opens all the same.
        return QVariantMap{
            {u"noteKind"_s, sources.recording ? sources.recording->kind : QString()},
            {u"documentTemplateId"_s, sources.document ? sources.document->templateRef.id : QString()}};
    case SheetKind::Vocabulary:
        return QVariantMap{{u"vocabulary"_s, sources.vocabulary}};
    case SheetKind::Context: {
        // The running recording's context while the sheet works on it, else the open note's.
        const QString text = sources.sessionContext ? *sources.sessionContext
            : sources.recording                     ? sources.recording->context.value_or(QString())
                                                    : QString();
        return QVariantMap{{u"text"_s, text}};
    }
    // These sheets need no data from here. The empty map still means "open", unlike nullopt, which
    // opens nothing.
    case SheetKind::Replace:
    case SheetKind::Shortcuts:
    case SheetKind::NewFolder:
    case SheetKind::Names:
        return QVariantMap{};
    }
    // Reached only by a value outside the enumerators, such as an int cast to Kind. A new
    // enumerator needs its own case above, or its sheet never opens.
    return std::nullopt;
}

} // namespace SheetPayload
