#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The consent sheet's wording and buttons for what it asks about (`then`:
// "record", "importFile" or "upload"). A recording can go on without consent
// (it then stays on this computer); an import or upload cannot. Texts follow
// the UI language current at the call.
class ConsentTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString title();
    // What happens with consent.
    Q_INVOKABLE static QString withConsent(const QString &then);
    // The line on AI services abroad, the same for every request.
    Q_INVOKABLE static QString abroad();
    // What happens without consent.
    Q_INVOKABLE static QString withoutConsent(const QString &then);
    Q_INVOKABLE static QString cancel();
    // Empty when the request has no such button (imports and uploads).
    Q_INVOKABLE static QString recordWithout(const QString &then);
    Q_INVOKABLE static QString agree(const QString &then);
};
