/*
 * Chooses the item, speaker name and template a screenshot shows, from the passed records alone; a
 * list that is absent counts as empty.
 */
#include "shell/shots/ShotPicks.h"

namespace ShotPicks {

std::optional<DocItem> shownItem(const NoteDocument &document)
{
    QList<DocItem> items;
    for (const DocSection &section : document.sections.value_or(QList<DocSection>{}))
        items += section.items.value_or(QList<DocItem>{});
    if (items.isEmpty())
        return std::nullopt;
    // Five items give index 3; three items give index 0.
    return items.size() > 3 ? items.at(3) : items.first();
}

std::optional<std::pair<DocItem, DocSection>> editedItem(const NoteDocument &document)
{
    const QList<DocSection> sections = document.sections.value_or(QList<DocSection>{});
    // An accepted section without items is passed over, so a later one of the same type can still
    // supply the item.
    const auto firstOf = [&](auto accepts) -> std::optional<std::pair<DocItem, DocSection>> {
        for (const DocSection &section : sections)
            if (accepts(section) && section.items && !section.items->isEmpty())
                return std::pair{section.items->first(), section};
        return std::nullopt;
    };
    if (auto action = firstOf([](const DocSection &s) { return s.type == QLatin1String("action"); }))
        return action;
    // Reached when no "action" section has items, so in effect this takes the first filled section
    // of another type.
    return firstOf([](const DocSection &s) { return s.type != QLatin1String("table"); });
}

QString firstSpeakerName(const Transcript &transcript)
{
    const QList<Segment> segments = transcript.segments.value_or(QList<Segment>{});
    // The id is checked here because the loop dereferences it.
    if (!segments.isEmpty() && segments.first().speakerId) {
        for (const Speaker &speaker : transcript.speakers.value_or(QList<Speaker>{}))
            if (speaker.id == *segments.first().speakerId)
                return speaker.name;
    }
    return QStringLiteral("화자 1");
}

QString otherTemplate(const QVariantList &templates, const std::optional<QString> &documentTemplateId)
{
    for (const QVariant &entry : templates) {
        const QString id = entry.toMap().value(QStringLiteral("id")).toString();
        // With no document id the first entry matches at once.
        if (!documentTemplateId || id != *documentTemplateId)
            return id;
    }
    return {};
}

} // namespace ShotPicks
