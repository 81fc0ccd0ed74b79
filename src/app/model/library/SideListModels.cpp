/*
 * Exposes folders and templates to a view, one small model for each. Both look the row up with
 * at(), give an empty value for a missing row or a child index, and otherwise turn one field into
 * a role's value.
 */
#include "model/library/SideListModels.h"

QVariant FolderListModel::data(const QModelIndex &index, int role) const
{
    const FolderInfo *f = at(index.row());
    if (!f || index.parent().isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return f->name;
    case CountRole:
        return f->count;
    default:
        return {};
    }
}

QHash<int, QByteArray> FolderListModel::roleNames() const
{
    // The name on the view's side is "noteCount", so a rename must keep this string in step.
    return {{NameRole, "name"}, {CountRole, "noteCount"}};
}

QVariant TemplateListModel::data(const QModelIndex &index, int role) const
{
    const TemplateInfo *t = at(index.row());
    if (!t || index.parent().isValid())
        return {};
    switch (role) {
    case IdRole:
        return t->id;
    case KindRole:
        return t->kind;
    case NameRole:
        return t->name;
    // The default role gives the readable name, while NameRole gives the stored one.
    case Qt::DisplayRole:
    case DisplayNameRole:
        return t->displayName(); // follows the UI language when it is read
    case ScopeRole:
        return t->scope.value_or(QString());
    default:
        return {};
    }
}

QHash<int, QByteArray> TemplateListModel::roleNames() const
{
    return {{IdRole, "templateId"}, {KindRole, "kind"}, {NameRole, "name"}, {DisplayNameRole, "displayName"},
            {ScopeRole, "scope"}};
}
