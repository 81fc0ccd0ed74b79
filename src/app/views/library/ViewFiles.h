#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Views of other areas that the main window hosts (the panels, the login
// banner) are loaded by file, so the window can be built and tested before
// they exist: a missing one leaves its slot empty instead of failing to load.
class ViewFiles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // `path` is relative to the module's qml folder ("note/NotePanel.qml").
    Q_INVOKABLE static bool exists(const QString &path);
    Q_INVOKABLE static QUrl url(const QString &path);
};
