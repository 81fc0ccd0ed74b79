/*
 * Feeds a view with live paragraphs and sections. New lists go through replaceItems(), which
 * matches rows by id and announces the differences, while data() reads the current item for a
 * role. Translations are kept apart from the paragraphs, keyed by paragraph id, so either may
 * arrive first: a row inserted later finds its translation when it is read.
 */
#include "model/live/LiveLists.h"

QVariant LiveParagraphList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const LiveParagraph &p = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TextRole:
        return p.text;
    case IdRole:
        return p.id;
    case StartMsRole:
        return p.startMs;
    case EndMsRole:
        return p.endMs;
    case RefineRole:
        return int(p.refine);
    case LiveTextRole:
        return p.liveText.value_or(QString());
    case TitleRole:
        return p.title;
    case BulletsRole:
        return p.bullets;
    case TranslationRole:
        // A paragraph without an entry gives the text of a default item; TranslationStateRole
        // tells the two cases apart.
        return m_translation.items.value(p.id).text;
    case TranslationStateRole: {
        const auto found = m_translation.items.constFind(p.id);
        // -1 marks a paragraph that has no translation entry at all.
        return found == m_translation.items.constEnd() ? -1 : int(found->state);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveParagraphList::roleNames() const
{
    return {{IdRole, "paragraphId"},     {TextRole, "text"},       {StartMsRole, "startMs"},
            {EndMsRole, "endMs"},        {RefineRole, "refine"},   {LiveTextRole, "liveText"},
            {TitleRole, "title"},        {BulletsRole, "bullets"}, {TranslationRole, "translation"},
            {TranslationStateRole, "translationState"}};
}

void LiveParagraphList::setParagraphs(const QList<LiveParagraph> &paragraphs)
{
    // The id decides whether a row is kept, and full equality whether a kept row is announced as
    // changed.
    replaceItems(
        paragraphs, [](const LiveParagraph &p) { return p.id; },
        [](const LiveParagraph &a, const LiveParagraph &b) { return a == b; });
}

void LiveParagraphList::setTranslation(const TranslateUi &translation)
{
    // The new translation is in place before any signal, so a view that reads during dataChanged
    // gets the new text.
    const TranslateUi previous = std::exchange(m_translation, translation);
    qsizetype first = -1;
    // Runs one step past the last row, where both tests are false, to close a run that reaches the
    // end: if rows 2 to 4 of 5 differ, they are announced at row 5.
    for (qsizetype row = 0; row <= m_items.size(); ++row) {
        const bool differs = row < m_items.size()
                             && previous.items.value(m_items[row].id) != translation.items.value(m_items[row].id);
        // value() gives a default item for a missing id, so an entry equal to the default would
        // look unchanged although its state moves from or to -1.
        const bool presence = row < m_items.size()
                              && previous.items.contains(m_items[row].id) != translation.items.contains(m_items[row].id);
        if (differs || presence) {
            if (first < 0)
                first = row;
        } else if (first >= 0) {
            // Neighbouring rows go out as one signal, limited to the two roles that depend on the
            // translation.
            rowsChanged(first, row - 1, {TranslationRole, TranslationStateRole});
            first = -1;
        }
    }
}

QVariant LiveSectionList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const LiveSection &s = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return s.title;
    case IdRole:
        return s.id;
    case StartMsRole:
        return s.startMs;
    case EndMsRole:
        return s.endMs;
    case SummaryStateRole:
        // The state goes out as a plain number, so the view's comparisons depend on the order of
        // the enum's values.
        return int(s.summaryState);
    case BulletsRole:
        return s.bullets;
    case ParagraphIdsRole:
        return s.paragraphIds;
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveSectionList::roleNames() const
{
    return {{IdRole, "sectionId"},       {StartMsRole, "startMs"}, {EndMsRole, "endMs"},
            {SummaryStateRole, "summaryState"}, {TitleRole, "title"},     {BulletsRole, "bullets"},
            {ParagraphIdsRole, "paragraphIds"}};
}

void LiveSectionList::setSections(const QList<LiveSection> &sections)
{
    // A section whose paragraph ids alone changed is still announced if its equality covers them,
    // since no field is compared separately here.
    replaceItems(
        sections, [](const LiveSection &s) { return s.id; },
        [](const LiveSection &a, const LiveSection &b) { return a == b; });
}
