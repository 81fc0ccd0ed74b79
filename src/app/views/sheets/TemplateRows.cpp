/*
 * Filters the library's templates down to one side and turns each into the texts a row shows. The
 * owner calls show whenever the library changes and retranslate when the language does; names and
 * kind labels are computed on each read, so no text is stored.
 */
#include "views/sheets/TemplateRows.h"

#include "texts/RecordingTexts.h"
#include "views/sheets/TemplateSheetState.h"

TemplateRows::TemplateRows(Side side, QObject *parent) : KeyedListModel(parent), m_side(side) {}

void TemplateRows::show(const QList<TemplateInfo> &all)
{
    QList<TemplateInfo> shown;
    // Both comparisons must agree: a built-in template passes only on the built-in side, and any
    // other scope only on the user's.
    for (const TemplateInfo &t : all)
        if ((t.scope == QStringLiteral("builtin")) == (m_side == Side::builtin))
            shown.append(t);
    setItems(std::move(shown));
}

void TemplateRows::retranslate()
{
    // An empty list has no valid first and last index to announce. The id is left out because it
    // does not depend on the language.
    if (!m_items.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), {NameRole, KindLabelRole});
}

QVariant TemplateRows::data(const QModelIndex &index, int role) const
{
    const TemplateInfo *t = at(index.row());
    if (!t || index.parent().isValid())
        return {};
    switch (role) {
    case TemplateIdRole:
        return t->id;
    case NameRole:
        return TemplateNames::display(t->id, t->name);
    case KindLabelRole:
        return TemplateSheetState::kindLabel(t->kind);
    default:
        return {};
    }
}

QHash<int, QByteArray> TemplateRows::roleNames() const
{
    return {{TemplateIdRole, "templateId"}, {NameRole, "name"}, {KindLabelRole, "kindLabel"}};
}
