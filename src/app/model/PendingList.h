#pragma once

#include "store/LocalRecording.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

// The local recordings that still wait for upload, oldest first, as the views list
// them. Updated by row against the previous list (matched by client id), so an
// unchanged list emits nothing and a changed record emits only its dataChanged.
// Main thread only.
class PendingList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")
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

    explicit PendingList(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return int(m_rows.size()); }
    bool loaded() const { return m_loaded; }
    const QList<LocalRecording> &records() const { return m_rows; }
    bool contains(const QString &clientId) const { return indexOf(clientId) >= 0; }

    // Makes the rows equal to `records` with row inserts, moves, removals and
    // changes, and marks the list loaded.
    void set(const QList<LocalRecording> &records);

Q_SIGNALS:
    void countChanged();
    void loadedChanged();

private:
    int indexOf(const QString &clientId, int from = 0) const;

    QList<LocalRecording> m_rows;
    bool m_loaded = false;
};
