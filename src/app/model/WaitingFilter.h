#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The recordings waiting on this computer as the notes list and the sidebar
// show them: a list of local recordings (any model with a "clientId" role)
// without the one being recorded now. Both views read the same `count`, so the
// sidebar's number always matches the rows under the list's header.
// Main thread only.
//
// QML tooling knows no item models, so views reach it through WaitingState.
class WaitingFilter : public QSortFilterProxyModel
{
    Q_OBJECT

    Q_PROPERTY(QObject *source READ source WRITE setSource NOTIFY sourceChanged)
    // The running recording's client id; empty while nothing records.
    Q_PROPERTY(QString hiddenClientId READ hiddenClientId WRITE setHiddenClientId NOTIFY hiddenClientIdChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit WaitingFilter(QObject *parent = nullptr);

    QObject *source() const { return sourceModel(); }
    // Any list model with a "clientId" role; anything else shows nothing.
    void setSource(QObject *source);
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

// The waiting list as the views bind to it: the rows (a WaitingFilter, typed
// as an object for QML tooling) and their number. Follows the running
// recording by itself. Main thread only.
class WaitingState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(QObject *list READ list CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    WaitingState(QAbstractItemModel *pending, QObject *parent = nullptr);

    WaitingFilter *filter() { return &m_filter; }
    QObject *list() { return &m_filter; }
    int count() const { return m_filter.count(); }
    void setRecordingClientId(const QString &clientId) { m_filter.setHiddenClientId(clientId); }

Q_SIGNALS:
    void countChanged();

private:
    WaitingFilter m_filter;
};
