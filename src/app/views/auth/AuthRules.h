#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The rules of the sign-in sheet (qml/auth/AuthSheet.qml): each screen's texts,
// inputs, links and first focus. Screens are AccountModel::Screen values; `none`
// reads as the sign-in screen, which the sheet shows while it closes. Texts follow
// the current UI language: callers sit under a LangRedraw root.
class AuthRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The inputs a screen can hold, and the one that takes the focus.
    enum Field { NoField, Email, Password, Code };
    Q_ENUM(Field)

    // What the links row offers; each is shown only on the screens that have it.
    enum Link { ForgotLink, SignUpLink, SignInLink, ResendLink, OtherEmailLink, BackLink };
    Q_ENUM(Link)

    // The sheet is shown while the model has a screen.
    Q_INVOKABLE static bool isOpen(int screen);
    Q_INVOKABLE static QString title(int screen);
    // The confirm and reset texts name the e-mail trimmed and lowercased.
    Q_INVOKABLE static QString subtitle(int screen, const QString &email);
    Q_INVOKABLE static QString action(int screen);
    // The inputs in order, as Field values.
    Q_INVOKABLE static QList<int> fields(int screen);
    Q_INVOKABLE static bool shows(int screen, int field) { return fields(screen).contains(field); }
    Q_INVOKABLE static bool hasConsent(int screen);
    Q_INVOKABLE static QString placeholder(int screen, int field);
    // Code first where there is one; else the password once any e-mail is typed
    // (white space counts), else the e-mail. A screen without the chosen input
    // (forgot with an e-mail) focuses nothing.
    Q_INVOKABLE static int focusField(int screen, const QString &email);
    Q_INVOKABLE static QList<int> links(int screen);
    // The link at `position` of the row, -1 past its end.
    Q_INVOKABLE static int linkAt(int screen, int position);
    Q_INVOKABLE static QString linkText(int link);
    // The screen a link passes to showAuth; -1 for resend, which is no screen change.
    Q_INVOKABLE static int linkTarget(int link);
    // Only the text before the sign-up link and the one before sign-in (plain texts).
    Q_INVOKABLE static QString linkLead(int link);
    // Sign-up, sign-in and resend are drawn in the text colour, the others untoned.
    Q_INVOKABLE static bool linkToned(int link);
    // The main button and resend are off while an operation runs; everything else stays on.
    Q_INVOKABLE static bool mainEnabled(bool busy) { return !busy; }
    Q_INVOKABLE static bool linkEnabled(int link, bool busy) { return link != ResendLink || !busy; }
    // The message line: the error wins over the info; empty shows none.
    Q_INVOKABLE static QString message(const QString &error, const QString &info);
    Q_INVOKABLE static QString footer();
    Q_INVOKABLE static QString later();
};
