#pragma once

#include "texts/TodoTexts.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts and looks of the to-dos page. In the current UI language; callers
// sit under a LangRedraw root. Pure.
class TodoRows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The filter's values in segment order, and a segment's title.
    Q_INVOKABLE static QStringList filters();
    Q_INVOKABLE static QString filterTitle(const QString &filter);
    // The page's text when the list is empty.
    Q_INVOKABLE static QString emptyText(const QString &filter);

    // The status button: its symbol, whether it is drawn in the accent colour
    // (else the tertiary one) and whether it can be clicked (a dropped to-do
    // cannot be reopened from here).
    // (The list's rows read these as roles of the to-do model.)
    Q_INVOKABLE static QString statusSymbol(const QString &status) { return todoStatusLook(status).symbol; }
    Q_INVOKABLE static bool statusAccent(const QString &status) { return todoStatusLook(status).accent; }
    Q_INVOKABLE static bool canToggle(const QString &status) { return todoStatusLook(status).canToggle; }
    // Done and dropped to-dos are struck through.
    Q_INVOKABLE static bool struck(const QString &status) { return todoStatusLook(status).struck; }

    // "Owner Kim" / "Owner TBD"; "Due 2024-05-01" / "Due TBD" (`due` is the due
    // date, else the due text as said; empty for neither).
    Q_INVOKABLE static QString ownerText(const QString &owner);
    Q_INVOKABLE static QString dueText(const QString &due);
    Q_INVOKABLE static QString reviewText();
    // The recording button: its title, else "Open recording".
    Q_INVOKABLE static QString recordingButton(const QString &recordingTitle);
};
