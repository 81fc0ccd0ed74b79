#pragma once

#include "server/AuthError.h"
#include "server/AuthSession.h"

#include <QCoroTask>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QThreadPool;

// The account side of the app model: the published sign-in state, the sign-in
// sheet's screen and form, and the operations behind the sheet's buttons (sign up,
// confirm, sign in, forgot and reset a password, send a code again, sign out).
//
// Every AuthSession call blocks on the network or the token store, so each runs on
// the pool and the result is applied on the main thread; all state here is read and
// written on the main thread only.
//
// The typed password is write-only: it is held privately, never published through a
// property, and wiped as soon as the call that needed it is over (it is kept across
// the confirm screen only, because confirming signs in with it).
class AccountModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(AccountKind accountKind READ accountKind NOTIFY accountChanged)
    Q_PROPERTY(QString accountEmail READ accountEmail NOTIFY accountChanged)
    Q_PROPERTY(Screen screen READ screen NOTIFY screenChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY emailChanged)
    Q_PROPERTY(bool hasPassword READ hasPassword NOTIFY hasPasswordChanged)
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool agreed READ agreed WRITE setAgreed NOTIFY agreedChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    Q_PROPERTY(QString info READ info NOTIFY infoChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    enum class AccountKind { signedIn, unknown, dev, signedOut };
    Q_ENUM(AccountKind)
    // `none`: the sheet is closed.
    enum class Screen { none, login, signUp, confirm, forgot, reset };
    Q_ENUM(Screen)

    // What the account flow needs from the rest of the model.
    struct Hooks
    {
        // The full refresh after a sign-in (configuration, profile, sign-up consent,
        // upload sync, list and side data).
        std::function<QCoro::Task<>()> refreshAll;
        // The screenshot mode never opens the sheet by itself.
        std::function<bool()> screenshotMode;
    };

    // `settings` holds "everSignedIn" and "signupConsentEmail" and must outlive the
    // model; `pool` runs the blocking AuthSession calls (the model makes its own when
    // none is given).
    AccountModel(std::shared_ptr<AuthSession> auth, QSettings *settings, Hooks hooks,
                 QThreadPool *pool = nullptr, QObject *parent = nullptr);
    ~AccountModel() override;

    static constexpr auto everSignedInKey = "everSignedIn";
    static constexpr auto signupConsentEmailKey = "signupConsentEmail";

    const AuthState &account() const { return m_account; }
    AccountKind accountKind() const;
    QString accountEmail() const { return m_account.email; }
    Screen screen() const { return m_screen; }
    QString email() const { return m_email; }
    bool hasPassword() const { return !m_password.isEmpty(); }
    QString code() const { return m_code; }
    bool agreed() const { return m_agreed; }
    QString error() const { return m_error.value_or(QString()); }
    QString info() const { return m_info.value_or(QString()); }
    bool busy() const { return m_busy; }
    // The user closed the sheet; signed-out reports then leave it closed.
    bool loginDismissed() const { return m_loginDismissed; }

    void setEmail(const QString &email);
    void setCode(const QString &code);
    void setAgreed(bool agreed);
    // The sheet's password field; the text is held only until the call that uses it ends.
    Q_INVOKABLE void setPassword(const QString &password);

    // The subscriber to install with AuthSession::setOnChange: hands every reported
    // state to applyAccountState on the main thread, from whichever thread reported
    // it; does nothing once the model is gone. Holds no reference to the model.
    AuthSession::OnChange changeHandler() const;

    // Publishes the state as it is at start-up, without the reactions of applyAccountState.
    void setInitialAccount(const AuthState &state);
    // The one place a new account state is applied: the sign-in service's reports
    // (hopped onto the main thread), every sign-in and sign-out, and the full refresh.
    void applyAccountState(const AuthState &state);

    // The sheet's close button: the user dismissed it.
    // Shows a message on the sign-in sheet as an operation would leave it (the
    // screenshot mode's demo forms).
    void stageMessages(const std::optional<QString> &error, const std::optional<QString> &info);
    Q_INVOKABLE void dismiss();
    Q_INVOKABLE void closeAuth();
    Q_INVOKABLE void openLogin();
    Q_INVOKABLE void showAuth(Screen screen);
    Q_INVOKABLE void submitAuth();
    Q_INVOKABLE void resendCode();
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void accountChanged();
    void screenChanged();
    void emailChanged();
    void hasPasswordChanged();
    void codeChanged();
    void agreedChanged();
    void errorChanged();
    void infoChanged();
    void busyChanged();
    // The model wiped the password: the sheet empties its password field.
    void passwordCleared();
    // A signed-in account went away: the profile, notes list, selection, folders
    // and to-dos are to be emptied (the selection with its change handling).
    void accountDataCleared();

private:
    struct Relay;
    enum class Op { login, signUp, confirm, forgot, reset };

    void checkThread() const;
    void setScreen(Screen screen);
    void setError(const std::optional<QString> &error);
    void setInfo(const std::optional<QString> &info);
    void setBusy(bool busy);
    // Sets busy for one call; only that call's end (or a form reset) clears it.
    quint64 beginBusy();
    void endBusy(quint64 token);
    void setAccount(const AuthState &state);
    void wipePassword();
    // A fresh form that keeps `email`.
    void resetForm(const QString &email);
    std::optional<QString> formProblem(Screen screen) const;

    QCoro::Task<> runOperation(Op op, quint64 busyToken, QString email, QString password, QString code);
    QCoro::Task<> finishSignIn(quint64 busyToken);
    QCoro::Task<> runResend(quint64 busyToken, bool resetCode, QString email);
    QCoro::Task<> runSignOut();
    // The AuthSession's state, read on the pool.
    QCoro::Task<AuthState> readState();

    std::shared_ptr<AuthSession> m_auth;
    std::shared_ptr<Relay> m_relay;
    QSettings *m_settings;
    Hooks m_hooks;
    // Cancels the calls still out when the model goes.
    const CancelToken m_cancel = CancelToken::create();
    std::unique_ptr<QThreadPool> m_ownPool;
    QThreadPool *m_pool;

    AuthState m_account = AuthState::unknown();
    Screen m_screen = Screen::none;
    QString m_email;
    QString m_password;
    QString m_code;
    bool m_agreed = false;
    std::optional<QString> m_error;
    std::optional<QString> m_info;
    bool m_busy = false;
    bool m_loginDismissed = false;
    // Bumped whenever the sheet is closed, opened or switched: an operation that
    // ends after that leaves the form alone.
    quint64 m_generation = 0;
    quint64 m_busyToken = 0;
};
