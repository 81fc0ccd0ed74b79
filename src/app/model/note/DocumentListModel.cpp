/*
 * Flattens a note's document into rows, each section head followed by its items, and works out
 * what a view shows when it reads a role. setDocument() rebuilds the rows, while the other setters
 * store one further input (transcript, template sections, names check, pending drafts) and
 * announce roles that draw on it. data() then combines the row with those inputs, so a new input
 * needs no rebuild. Evidence is the exception: it is cached by row key and has to be dropped
 * whenever the document or the transcript changes.
 */
#include "model/note/DocumentListModel.h"

#include "texts/ItemTexts.h"
#include "texts/PanelTexts.h"

#include "documents/DocExport.h"
#include "text/Lang.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

DocumentListModel::DocumentListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QHash<int, QByteArray> DocumentListModel::roleNames() const
{
    return {{KindRole, "kind"},
            {KeyRole, "rowKey"},
            {TitleRole, "title"},
            {DividerRole, "divider"},
            {EmptyRole, "empty"},
            {ItemIdRole, "itemId"},
            {SectionTypeRole, "sectionType"},
            {LabelRole, "label"},
            {QuotedRole, "quoted"},
            {BulletRole, "bullet"},
            {MainRole, "main"},
            {MetaRole, "meta"},
            {NamesPillRole, "namesPill"},
            {ReviewPillRole, "reviewPill"},
            {NeedsReviewRole, "needsReview"},
            {GroupHeaderRole, "groupHeader"},
            {DetailIndentRole, "detailIndent"},
            {EditorIndentRole, "editorIndent"},
            {HasEvidenceRole, "hasEvidence"},
            {EvidenceLinesRole, "evidenceLines"},
            {EvidenceQuoteRole, "evidenceQuote"},
            {EvidenceStartRole, "evidenceStart"},
            {EditKeyRole, "editKey"},
            {DraftRole, "draft"}};
}

QString DocumentListModel::keyOf(const DocumentRow &row) const
{
    // The prefixes keep heads and items apart, and the section key is part of an item's key: item
    // "a" in section "s1" gives "i:s1:a" beside the head's "s:s1". An item moved to another
    // section therefore counts as a new row.
    return row.item ? u"i:"_s + row.section.key + u':' + row.item->id : u"s:"_s + row.section.key;
}

void DocumentListModel::setDocument(const std::optional<NoteDocument> &document)
{
    QList<DocumentRow> rows;
    if (document) {
        const QList<DocSection> sections = document->sections.value_or(QList<DocSection>());
        for (int i = 0; i < sections.size(); ++i) {
            const DocSection &full = sections[i];
            DocumentRow head;
            head.section = full;
            // Each row carries a copy of its section. Without this reset, every copy would hold
            // the whole item list, and a change to one item would make all rows of the section
            // compare unequal.
            head.section.items.reset();
            head.sectionIndex = i;
            const QList<DocItem> items = full.items.value_or(QList<DocItem>());
            // Recorded here because the row's own section no longer has items to ask.
            head.sectionEmpty = items.isEmpty();
            rows.append(head);
            for (int j = 0; j < items.size(); ++j) {
                DocumentRow row;
                row.section = head.section;
                row.item = items[j];
                row.sectionIndex = i;
                row.itemIndex = j;
                // Lead and group header are worked out from the full section, as the row's copy
                // lacks the neighbouring items.
                row.lead = DocExport::isLead(full, j);
                row.groupHeader = PanelTexts::groupHeader(full, j);
                rows.append(row);
            }
        }
    }
    // A reloaded item ends its pending save.
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // item() still searches the old rows here, which is why this loop has to run before
        // setItems(). The draft survives only if the item exists before and after with equal
        // contents; a reload that brings the same item back keeps showing the values being saved.
        const DocItem *before = item(it.key());
        // Starts as true so that a draft whose item is missing from the new document is dropped
        // too.
        bool changed = true;
        for (const DocumentRow &row : std::as_const(rows)) {
            if (row.item && row.item->id == it.key())
                changed = !before || !(*before == *row.item);
        }
        it = changed ? m_pending.erase(it) : std::next(it);
    }
    // Emptied before the rows change, so a read prompted by the new rows can't find lines worked
    // out for an old item under the same key.
    m_evidence.clear();
    setItems(rows);
}

void DocumentListModel::setTemplateSections(const QList<TemplateSection> &sections)
{
    if (sections == m_templateSections)
        return;
    m_templateSections = sections;
    // Only heads show a title, so item rows are left alone.
    announceRows([](const DocumentRow &row) { return !row.item; }, {TitleRole});
}

void DocumentListModel::retranslate()
{
    announceRows([](const DocumentRow &) { return true; },
                 {TitleRole, MetaRole, NamesPillRole, ReviewPillRole, DraftRole});
}

void DocumentListModel::setSegments(const QList<Segment> &segments)
{
    if (segments == m_segments)
        return;
    m_segments = segments;
    // Has to come before the announcement, since views answering it would otherwise read the old
    // lines again. Whether an item has evidence and where it starts depend on the item alone, so
    // those roles aren't announced.
    m_evidence.clear();
    announceItems({EvidenceLinesRole, EvidenceQuoteRole});
}

void DocumentListModel::setNameChecks(const NameChecks *names)
{
    if (names == m_names)
        return;
    // Drops the connection to the former check, whose results would otherwise keep announcing
    // pills here. The pointer turns null by itself if that object is destroyed.
    if (m_names)
        disconnect(m_names, nullptr, this, nullptr);
    m_names = names;
    if (names)
        connect(names, &NameChecks::resultChanged, this, [this] { announceItems({NamesPillRole}); });
    announceItems({NamesPillRole});
}

void DocumentListModel::setPending(const QString &itemId, const std::optional<ItemDraft> &draft)
{
    if (draft)
        m_pending.insert(itemId, draft);
    else
        m_pending.remove(itemId);
    // The label also decides quoting and bullet, and the main text is what the names pill is
    // worked out from, so these roles are announced along with the draft.
    announceRows([&](const DocumentRow &row) { return row.item && row.item->id == itemId; },
                 {LabelRole, QuotedRole, BulletRole, MainRole, NamesPillRole, DraftRole});
}

void DocumentListModel::clearPending()
{
    if (m_pending.isEmpty())
        return;
    // The copy is needed because the map is emptied before the announcement: views must already
    // read the saved values, while the filter still has to know which items had a draft.
    const QHash<QString, std::optional<ItemDraft>> before = m_pending;
    m_pending.clear();
    announceRows([&](const DocumentRow &row) { return row.item && before.contains(row.item->id); },
                 {LabelRole, QuotedRole, BulletRole, MainRole, NamesPillRole, DraftRole});
}

void DocumentListModel::announceItems(const QList<int> &roles)
{
    announceRows([](const DocumentRow &row) { return row.item.has_value(); }, roles);
}

// Needs an item row, as the item is dereferenced unchecked. The reference points into the cache
// and holds only until the next insert or clear, so take what you need from it at once, as data()
// does.
const DocumentListModel::ShownEvidence &DocumentListModel::evidence(const DocumentRow &row) const
{
    const QString key = keyOf(row);
    if (const auto it = m_evidence.constFind(key); it != m_evidence.cend())
        return *it;
    const DocItem &item = *row.item;
    const QList<Segment> found = ItemTexts::evidenceLines(item, m_segments);
    ShownEvidence shown;
    shown.lines.reserve(found.size());
    for (const Segment &s : found)
        shown.lines.append(QVariantMap{{u"idx"_s, s.idx}, {u"time"_s, clock(s.startMs)}, {u"text"_s, s.text}});
    shown.quote = ItemTexts::evidenceQuote(item, found);
    return *m_evidence.insert(key, std::move(shown));
}

// The pointer leads into the model's rows, so don't keep it across setDocument(). If an id occurs
// twice, the first row wins.
const DocItem *DocumentListModel::item(const QString &itemId) const
{
    for (const DocumentRow &row : m_items) {
        if (row.item && row.item->id == itemId)
            return &*row.item;
    }
    return nullptr;
}

// The section returned is the row's copy, without its items; the pointer lasts no longer than the
// one from item().
const DocSection *DocumentListModel::sectionOf(const QString &itemId) const
{
    for (const DocumentRow &row : m_items) {
        if (row.item && row.item->id == itemId)
            return &row.section;
    }
    return nullptr;
}

QVariant DocumentListModel::data(const QModelIndex &index, int role) const
{
    const DocumentRow *row = at(index.row());
    // The list is flat, so an index with a parent has no data.
    if (!row || index.parent().isValid())
        return {};
    if (role == KindRole)
        return row->item ? u"item"_s : u"section"_s;
    if (role == KeyRole)
        return keyOf(*row);
    // Heads answer here and return, which lets the code below rely on an item being present.
    if (!row->item) {
        switch (role) {
        case TitleRole:
            return PanelTexts::sectionTitle(row->section, !row->sectionEmpty, m_templateSections);
        case DividerRole:
            return row->sectionIndex > 0;
        case EmptyRole:
            return row->sectionEmpty;
        default:
            return {};
        }
    }
    const DocSection &section = row->section;
    const DocItem &item = *row->item;
    // An item without a pending save yields an empty optional, hence a null pointer, and the texts
    // then come from the saved item.
    const std::optional<ItemDraft> pending = m_pending.value(item.id);
    const ItemDraft *pendingPtr = pending ? &*pending : nullptr;
    const std::optional<QString> label = ItemTexts::label(section, item, pendingPtr);
    const bool quoted = ItemTexts::quoted(label);
    switch (role) {
    case ItemIdRole:
        return item.id;
    case SectionTypeRole:
        return section.type;
    case LabelRole:
        return label.value_or(QString());
    case QuotedRole:
        return quoted;
    case BulletRole:
        return ItemTexts::bullet(section, row->lead, quoted);
    case MainRole:
        return ItemTexts::mainText(section, item, pendingPtr);
    case MetaRole:
        return ItemTexts::metaLine(section, item);
    case NamesPillRole: {
        // A lasting empty value lets both branches refer to an existing object, so the check isn't
        // copied at each read.
        static const std::optional<NameCheck> unchecked;
        return ItemTexts::namesPill(m_names ? m_names->result() : unchecked,
                                    ItemTexts::mainText(section, item, pendingPtr));
    }
    case ReviewPillRole:
        return ItemTexts::reviewPill(item);
    case NeedsReviewRole:
        return item.needsReview.value_or(false);
    case GroupHeaderRole:
        return row->groupHeader;
    case DetailIndentRole:
        return ItemTexts::detailIndent(section);
    case EditorIndentRole:
        return ItemTexts::editorIndent(section, row->lead, quoted);
    case HasEvidenceRole:
        return ItemTexts::hasEvidence(item);
    case EvidenceLinesRole:
        return evidence(*row).lines;
    case EvidenceQuoteRole:
        return evidence(*row).quote;
    case EvidenceStartRole:
        // The test comes first because first() needs a non-empty list; -1 stands for no start
        // time, as 0 is a valid one.
        return ItemTexts::hasEvidence(item) ? item.evidence->first().startMs : qint64(-1);
    case EditKeyRole:
        // Must stay the same as ItemEditor's key(), or the row's edit wouldn't open: item "7"
        // gives "item:7".
        return u"item:"_s + item.id;
    case DraftRole: {
        const ItemDraft draft = pending.value_or(ItemDraft(item));
        QStringList captions;
        for (int i = 0; i < draft.cells.size(); ++i)
            captions.append(ItemTexts::cellCaption(section, i));
        // Captions match cells by position. hasLabel asks the saved item, so emptying the label in
        // a draft doesn't change it, and a table item without cells reports table as false.
        return QVariantMap{{u"text"_s, draft.text},
                           {u"label"_s, draft.label},
                           {u"owner"_s, draft.owner},
                           {u"due"_s, draft.due},
                           {u"cells"_s, draft.cells},
                           {u"captions"_s, captions},
                           {u"hasLabel"_s, DocExport::label(section, item).has_value()},
                           {u"table"_s, section.type == "table"_L1 && !draft.cells.isEmpty()},
                           {u"action"_s, section.type == "action"_L1}};
    }
    default:
        return {};
    }
}
