#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// Texts of the small account views: the notes list's sign-in banner, the
// settings' account section and the sign-up consent box. Account kinds are
// AccountModel::AccountKind values. Texts follow the current UI language.
class AccountTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The notes list shows its banner only while signed out.
    Q_INVOKABLE static bool showsBanner(int accountKind);
    Q_INVOKABLE static bool signedIn(int accountKind);
    Q_INVOKABLE static QString bannerTitle();
    // How many recordings wait here; empty for none (the line is then left out).
    Q_INVOKABLE static QString bannerWaiting(int count);
    Q_INVOKABLE static QString signIn();
    Q_INVOKABLE static QString signOut();
    Q_INVOKABLE static QString sectionTitle();
    Q_INVOKABLE static QString signedInAs();
    Q_INVOKABLE static QString accountNote(int accountKind);
    // Only signed-in and signed-out accounts have a button (sign out, sign in).
    Q_INVOKABLE static bool hasButton(int accountKind);
    Q_INVOKABLE static QString consentLabel();
    Q_INVOKABLE static QStringList consentParagraphs();
};
