#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Which sidebar row is selected and what the sidebar allows. At most one of
// all notes, to-dos and the folders is selected: the to-dos page wins over a
// folder filter that is still set. Pure.
class NavRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool allNotesSelected(bool showTodos, const QString &folderFilter)
    {
        return !showTodos && folderFilter.isEmpty();
    }
    Q_INVOKABLE static bool folderSelected(bool showTodos, const QString &folderFilter, const QString &name)
    {
        return !showTodos && !folderFilter.isEmpty() && folderFilter == name;
    }
    // Moving a note to a new folder needs an open note or a running recording.
    Q_INVOKABLE static bool canMoveToNewFolder(const QString &selection, bool recording)
    {
        return !selection.isEmpty() || recording;
    }
};
