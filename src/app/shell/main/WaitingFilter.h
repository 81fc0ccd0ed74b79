#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The recordings waiting on this computer as the notes list and the sidebar
// show them: a list of local recordings (any model with a "clientId" role)
// without the one being recorded now. Both views read the same `count`, so the
// sidebar's number always matches the rows under the list's header.
// Main thread only.
class WaitingFilter : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel *source READ sourceModel WRITE setSource NOTIFY sourceChanged)
    // The running recording's client id; empty while nothing records.
    Q_PROPERTY(QString hiddenClientId READ hiddenClientId WRITE setHiddenClientId NOTIFY hiddenClientIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit WaitingFilter(QObject *parent = nullptr);

    void setSource(QAbstractItemModel *source);
    QString hiddenClientId() const { return m_hidden; }
    void setHiddenClientId(const QString &clientId);
    int count() const { return rowCount(); }

Q_SIGNALS:
    void sourceChanged();
    void hiddenClientIdChanged();
    void countChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    void countMayHaveChanged();

    QString m_hidden;
    int m_clientIdRole = -1;
    int m_lastCount = 0;
};
