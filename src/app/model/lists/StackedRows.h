#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Two list models shown as one list, so that one view makes only the rows in
// sight of both: the rows of `first`, then those of `second`, each change
// passed on row by row. A reset or a layout change on either side resets the
// whole list.
//
// The rows serve a fixed set of role names, `roles`, each read from the side a
// row comes from by name (undefined where that side has no such role), plus
// `stackPart`: 0 for a row of `first`, 1 for one of `second`. The set does not
// depend on the sides, because a view reads a model's role names once, when
// it makes its first row: the sides may come and go at any time after, but
// `roles` is given when the model is made. Main thread only.
class StackedRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT

    // Item models (a view's `var` holds them as plain objects).
    Q_PROPERTY(QObject *first READ first WRITE setFirst NOTIFY firstChanged)
    Q_PROPERTY(QObject *second READ second WRITE setSecond NOTIFY secondChanged)
    Q_PROPERTY(QStringList roles READ roles WRITE setRoles NOTIFY rolesChanged)
    // The number of rows that come from each side.
    Q_PROPERTY(int firstCount READ firstCount NOTIFY firstCountChanged)
    Q_PROPERTY(int secondCount READ secondCount NOTIFY secondCountChanged)

public:
    static constexpr int StackPartRole = Qt::UserRole;

    explicit StackedRows(QObject *parent = nullptr);

    QObject *first() const { return m_parts[0]; }
    void setFirst(QObject *model) { setPart(0, qobject_cast<QAbstractItemModel *>(model)); }
    QObject *second() const { return m_parts[1]; }
    void setSecond(QObject *model) { setPart(1, qobject_cast<QAbstractItemModel *>(model)); }
    QStringList roles() const { return m_roleList; }
    void setRoles(const QStringList &roles);
    int firstCount() const { return count(0); }
    int secondCount() const { return count(1); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override { return m_roleNames; }

Q_SIGNALS:
    void firstChanged();
    void secondChanged();
    void rolesChanged();
    void firstCountChanged();
    void secondCountChanged();

private:
    void setPart(int part, QAbstractItemModel *model);
    void follow(int part);
    void unfollow(int part);
    void mapRoles(int part);
    int count(int part) const { return m_parts[part] ? m_parts[part]->rowCount() : 0; }
    int offset(int part) const { return part == 0 ? 0 : count(0); }
    void countsChanged(int part);

    QPointer<QAbstractItemModel> m_parts[2];
    QList<QMetaObject::Connection> m_links[2];
    QStringList m_roleList;
    QHash<int, QByteArray> m_roleNames;
    // Per side: this model's role -> that side's role.
    QHash<int, int> m_roles[2];
};
