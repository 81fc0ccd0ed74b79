#pragma once

#include "model/lists/KeyedListModel.h"
#include "store/LocalRecording.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

// The local recordings that still wait for upload, oldest first (the store's
// order), as the views list them, keyed by client id: an unchanged list emits
// nothing and a changed record emits only its dataChanged. Main thread only.
class PendingList : public KeyedListModel<LocalRecording>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")
    // The base's row count, declared again: QML tooling does not see through the
    // class template between.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The store has been read: until then the list is empty for want of reading,
    // not for want of recordings (the start-up read runs on a worker).
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    enum Role {
        ClientIdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        SourceRole,
        StartedAtRole,
        EndedRole, // the recording has ended (an open one is being recorded or was cut off)
        ChunkCountRole,
        StoredChunksRole,
        LastErrorRole,
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loaded() const { return m_loaded; }
    const QList<LocalRecording> &records() const { return items(); }
    bool contains(const QString &clientId) const { return rowOf(clientId) >= 0; }

    // Makes the rows follow `records` and marks the list loaded.
    void set(const QList<LocalRecording> &records);

Q_SIGNALS:
    void loadedChanged();

protected:
    QString keyOf(const LocalRecording &r) const override { return r.clientId; }

private:
    bool m_loaded = false;
};
