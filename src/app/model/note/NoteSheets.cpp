/*
 * Turns a sheet's name and a key into a request holding the sheet's kind and its starting values,
 * read from the note passed in. request() picks the branch by name, and the helpers find the item,
 * segment or speaker concerned. An unknown name, or a key that leads to nothing in the note, gives
 * no request. Nothing is stored or opened here.
 */
#include "model/note/NoteSheets.h"

#include "model/SheetKind.h"

using namespace Qt::StringLiterals;

namespace NoteSheets {

namespace {

// Searches all sections in order and takes the first item with the id.
std::optional<Request> itemSheet(const QString &itemId, const Note &note)
{
    if (!note.document)
        return std::nullopt;
    for (const DocSection &section : note.document->sections.value_or(QList<DocSection>()))
        for (const DocItem &item : section.items.value_or(QList<DocItem>()))
            if (item.id == itemId) {
                // Fields the item lacks become empty strings. The due date is stored as "due_date"
                // but handed over as "due".
                const QVariantMap shown{{u"id"_s, item.id},
                                        {u"text"_s, item.text},
                                        {u"label"_s, item.field(u"label"_s).value_or(QString())},
                                        {u"owner"_s, item.field(u"owner"_s).value_or(QString())},
                                        {u"due"_s, item.field(u"due_date"_s).value_or(QString())},
                                        {u"cells"_s, item.cells()}};
                // The section's type decides the sheet's fields; its key stands in when the type is blank.
                const QString type = section.type.isEmpty() ? section.key : section.type;
                return Request{SheetKind::EditItem,
                               {{u"key"_s, item.id},
                                {u"item"_s, shown},
                                {u"sectionType"_s, type},
                                {u"columns"_s, section.columns.value_or(QStringList())}}};
            }
    return std::nullopt;
}

// The key is a number in text form and is matched against the segment's own idx, not its place in
// the list: with segments 0, 2 and 5, key "2" finds the second. Text that isn't a number, such as
// "2a" or "", finds none.
std::optional<Segment> segmentAt(const Note &note, const QString &key)
{
    bool ok = false;
    const qint64 idx = key.toLongLong(&ok);
    if (!ok || !note.transcript)
        return std::nullopt;
    for (const Segment &s : note.transcript->segments.value_or(QList<Segment>()))
        if (s.idx == idx)
            return s;
    return std::nullopt;
}

// Empty when the segment has no speaker, there is no transcript, or the id isn't listed.
QString speakerName(const Note &note, const std::optional<QString> &speakerId)
{
    if (speakerId && note.transcript)
        for (const Speaker &s : note.transcript->speakers.value_or(QList<Speaker>()))
            if (s.id == *speakerId)
                return s.name;
    return {};
}

} // namespace

std::optional<Request> request(const QString &name, const QString &key, const Note &note)
{
    if (name == "editItem"_L1)
        return itemSheet(key, note);
    // Both sheets start from a segment; renaming reaches the speaker through it, so the key is a
    // segment number there too.
    if (name == "editSegment"_L1 || name == "renameSpeaker"_L1) {
        const std::optional<Segment> s = segmentAt(note, key);
        if (!s)
            return std::nullopt;
        QVariantMap payload{{u"key"_s, s->idx},
                            {u"idx"_s, s->idx},
                            {u"text"_s, s->text},
                            {u"startMs"_s, s->startMs},
                            {u"original"_s, s->original.value_or(QString())}};
        if (name == "editSegment"_L1)
            return Request{SheetKind::EditSegment, payload};
        // Added only for renaming, since the segment itself holds just the speaker's id.
        payload.insert(u"name"_s, speakerName(note, s->speakerId));
        return Request{SheetKind::RenameSpeaker, payload};
    }
    // An empty payload is still a valid request; only nullopt means there is nothing to open.
    if (name == "replace"_L1)
        return Request{SheetKind::Replace, {}};
    // Works without a recording or a document; the value that can't be read is then an empty
    // string.
    if (name == "templates"_L1)
        return Request{SheetKind::Templates,
                       {{u"noteKind"_s, note.recording ? note.recording->kind : QString()},
                        {u"documentTemplateId"_s, note.document ? note.document->templateRef.id : QString()}}};
    // "loaded" is true even when the vocabulary is empty, as the payload brings the list along.
    if (name == "vocabulary"_L1)
        return Request{SheetKind::Vocabulary, {{u"vocabulary"_s, note.vocabulary}, {u"loaded"_s, true}}};
    if (name == "names"_L1)
        return Request{SheetKind::Names, {}};
    if (name == "newFolder"_L1)
        return Request{SheetKind::NewFolder, {}};
    // A missing recording and a recording without context look the same to the sheet: empty text.
    if (name == "context"_L1)
        return Request{SheetKind::Context,
                       {{u"text"_s, note.recording ? note.recording->context.value_or(QString()) : QString()}}};
    // Names are compared exactly, including case, so "Names" ends up here while "names" doesn't.
    return std::nullopt;
}

} // namespace NoteSheets
