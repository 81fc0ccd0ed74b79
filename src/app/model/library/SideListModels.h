#pragma once

#include "model/lists/KeyedListModel.h"

#include "records/LibraryRecords.h"
#include "records/TemplateRecords.h"

// The user's folders, keyed by name, in the server's order. Main thread only.
class FolderListModel : public KeyedListModel<FolderInfo>
{
    Q_OBJECT

public:
    enum Role { NameRole = Qt::UserRole + 1, CountRole };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setFolders(const QList<FolderInfo> &folders) { setItems(folders); }

protected:
    QString keyOf(const FolderInfo &f) const override { return f.name; }
};

// The templates, built-in and the user's own, keyed by id, in the server's order.
class TemplateListModel : public KeyedListModel<TemplateInfo>
{
    Q_OBJECT

public:
    enum Role { IdRole = Qt::UserRole + 1, KindRole, NameRole, DisplayNameRole, ScopeRole };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setTemplates(const QList<TemplateInfo> &templates) { setItems(templates); }

protected:
    QString keyOf(const TemplateInfo &t) const override { return t.id; }
};
