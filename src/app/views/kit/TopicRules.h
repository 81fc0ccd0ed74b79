#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The rules of one topic block (qml/kit/TopicBlock.qml): what its head shows
// and the in-place edit keys of its title and bullets. Texts follow the
// current UI language: callers sit under a LangRedraw root.
class TopicRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Editable only with both an edit key and an owner that takes the saves.
    Q_INVOKABLE static bool editable(const QString &editKey, bool hasEditAction);
    // The shown title of a read-only block; an empty one reads "Untitled".
    Q_INVOKABLE static QString shownTitle(const QString &title);
    // The placeholder of an editable block's title field.
    Q_INVOKABLE static QString untitled();
    // The start alone when the time is a button that plays from there, else
    // the range "start – end"; both as clock texts (hours from one hour on).
    Q_INVOKABLE static QString timeText(double startMs, double endMs, bool playable);
    Q_INVOKABLE static QString playHelp();
    Q_INVOKABLE static QString titleKey(const QString &editKey);
    Q_INVOKABLE static QString bulletKey(const QString &editKey, int position);
};
