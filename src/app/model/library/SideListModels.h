#pragma once

#include "model/library/KeyedListModel.h"

#include "records/LibraryRecords.h"
#include "records/TemplateRecords.h"
#include "store/LocalRecording.h"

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

// The local recordings still waiting for upload, keyed by client id, oldest first
// (the store's order). Whether the running recording is left out is the owner's
// choice: it hands over the list to show. Main thread only.
class PendingListModel : public KeyedListModel<LocalRecording>
{
    Q_OBJECT

public:
    enum Role { ClientIdRole = Qt::UserRole + 1, KindRole, TitleRole, StartedAtRole, LastErrorRole };
    Q_ENUM(Role)

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;
    void setPending(const QList<LocalRecording> &pending) { setItems(pending); }

protected:
    QString keyOf(const LocalRecording &r) const override { return r.clientId; }
    // A new chunk or mark changes the record but nothing the row shows.
    bool sameRow(const LocalRecording &a, const LocalRecording &b) const override
    {
        return a.kind == b.kind && a.title == b.title && a.startedAt == b.startedAt && a.lastError == b.lastError;
    }
    void keepRow(qsizetype row, const LocalRecording &next) override { m_items[row] = next; }
};
