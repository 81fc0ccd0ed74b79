#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

// Items by objectName along the visual tree: delegates made by a Repeater or
// a view have no QObject parent, so QObject::findChild misses them.
inline QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> out;
    if (!root)
        return out;
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            out.append(item);
        out.append(itemsNamed(item, name));
    }
    return out;
}

inline QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    const QList<QQuickItem *> all = itemsNamed(root, name);
    return all.isEmpty() ? nullptr : all.first();
}

// A view's delegate at `row`, after laying the view out (a model change
// creates delegates only at the next polish).
inline QQuickItem *delegateAt(QQuickItem *view, int row)
{
    QMetaObject::invokeMethod(view, "forceLayout");
    QQuickItem *item = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, row));
    return item;
}

// The first item named `name` in the window's visual tree. Items a Repeater
// makes are not QObject children of the window's items, so findChild misses
// them; the visual tree holds them all, popups' content included.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

inline QQuickItem *findItem(QQuickWindow *window, const QString &name)
{
    return window ? findItem(window->contentItem(), name) : nullptr;
}
