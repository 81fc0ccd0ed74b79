#pragma once

#include <QQuickItem>
#include <QQuickWindow>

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
