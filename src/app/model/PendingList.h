#pragma once

#include "model/lists/KeyedListModel.h"
#include "store/LocalRecording.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

// The local recordings that still wait for upload, oldest first (the store's
// order), as the views list them, keyed by client id: an unchanged list emits
// nothing and a changed record emits only its dataChanged. The rows carry their
// texts in the UI language; the status line also depends on the account and
// the profile (setUploadGate()), so a change there announces the rows whose
// status it changes. Main thread only.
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
        // What a row shows, in the UI language (see retranslate()).
        ShownTitleRole, // the title, else the kind's recording name
        StatusTextRole, // what holds the upload back, or that it uploads
        TimeTextRole,   // the start's time of day
    };

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loaded() const { return m_loaded; }
    const QList<LocalRecording> &records() const { return items(); }
    bool contains(const QString &clientId) const { return rowOf(clientId) >= 0; }

    // Makes the rows follow `records` and marks the list loaded.
    void set(const QList<LocalRecording> &records);
    // Whether the user is signed out and whether the loaded profile may upload
    // (false while none is loaded): what the status lines say.
    void setUploadGate(bool signedOut, bool canUpload);
    // The UI language changed: the rows' texts are announced again.
    void retranslate();

Q_SIGNALS:
    void loadedChanged();

protected:
    QString keyOf(const LocalRecording &r) const override { return r.clientId; }

private:
    QString statusOf(const LocalRecording &r) const;

    bool m_loaded = false;
    bool m_signedOut = false;
    bool m_canUpload = false;
};
