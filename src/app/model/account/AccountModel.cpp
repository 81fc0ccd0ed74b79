/*
 * Drives the sign-in sheet: the form is checked, the blocking session call runs on a thread pool,
 * and a coroutine applies the outcome on the main thread. Two counters sort out late results:
 * m_generation tells whether the sheet has moved on since a call began, m_busyToken which call
 * owns the busy flag. Reports from the session take another path, through Relay, and meet the
 * sign-in and sign-out results in applyAccountState. The model can be destroyed while a call is
 * out, so a QPointer is tested after a co_await before any member is used.
 */
#include "model/account/AccountModel.h"

#include "text/Lang.h"

#include <QCoroFuture>
#include <QSettings>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrent>

#include <mutex>

namespace {

// A boolean setting as the INI file keeps it; anything that is not a boolean reads as false.
bool storedFlag(const QSettings &settings, const QString &key)
{
    // A value set in this run can still be a bool, while one read back from the file is text. Only
    // the exact text "true" counts: "1" or "TRUE" reads as false.
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    return value.typeId() == QMetaType::QString && value.toString() == QLatin1String("true");
}

QString tryAgainLater()
{
    return T(QStringLiteral("잠시 뒤 다시 시도해 주세요."), QStringLiteral("Please try again in a moment."));
}

// The message of a failed sign-in operation; a cancelled call was never the user's doing.
QString messageOf(const AuthError &error)
{
    if (error.code == AuthError::Code::cancelled || error.message().isEmpty())
        return tryAgainLater();
    return error.message();
}

} // namespace

// Carries the sign-in service's reports to the main thread. Detached by the
// model's destructor under the lock the reports are posted under.
struct AccountModel::Relay
{
    std::mutex lock;
    // Null once the model is going away; a report that arrives later is dropped.
    AccountModel *model = nullptr;

    void post(const AuthState &state)
    {
        // Held across invokeMethod too, so the destructor cannot finish while a call is being
        // queued on the model. Calls already queued are discarded by Qt when their target object
        // is deleted.
        std::lock_guard guard(lock);
        if (model)
            QMetaObject::invokeMethod(
                model, [target = model, state] { target->applyAccountState(state); }, Qt::QueuedConnection);
    }
};

AccountModel::AccountModel(std::shared_ptr<AuthSession> auth, QSettings *settings, Hooks hooks, QThreadPool *pool,
                           QObject *parent)
    : QObject(parent), m_auth(std::move(auth)), m_relay(std::make_shared<Relay>()), m_settings(settings), m_hooks(std::move(hooks)), m_pool(pool)
{
    Q_ASSERT(m_auth && m_settings);
    m_relay->model = this;
    if (!m_pool) {
        m_ownPool = std::make_unique<QThreadPool>();
        // Two threads let a sign-out start while another call is blocked on the network; a third
        // job waits in the queue.
        m_ownPool->setMaxThreadCount(2);
        m_pool = m_ownPool.get();
    }
}

AccountModel::~AccountModel()
{
    {
        std::lock_guard guard(m_relay->lock);
        m_relay->model = nullptr;
    }
    wipePassword();
    // Cancelled before the wait below, which could otherwise last as long as a blocked call. A
    // pool passed in is not waited for: its jobs hold their own copies of the session pointer and
    // the token.
    m_cancel.cancel();
    if (m_ownPool)
        m_ownPool->waitForDone();
}

void AccountModel::checkThread() const
{
    Q_ASSERT_X(QThread::currentThread() == thread(), "AccountModel", "written off the main thread");
}

AccountModel::AccountKind AccountModel::accountKind() const
{
    switch (m_account.kind) {
    case AuthState::Kind::signedIn:
        return AccountKind::signedIn;
    case AuthState::Kind::unknown:
        return AccountKind::unknown;
    case AuthState::Kind::dev:
        return AccountKind::dev;
    case AuthState::Kind::signedOut:
        break;
    }
    return AccountKind::signedOut;
}

void AccountModel::setEmail(const QString &email)
{
    checkThread();
    if (m_email == email)
        return;
    m_email = email;
    Q_EMIT emailChanged();
}

void AccountModel::setCode(const QString &code)
{
    checkThread();
    if (m_code == code)
        return;
    m_code = code;
    Q_EMIT codeChanged();
}

void AccountModel::setAgreed(bool agreed)
{
    checkThread();
    if (m_agreed == agreed)
        return;
    m_agreed = agreed;
    Q_EMIT agreedChanged();
}

void AccountModel::setPassword(const QString &password)
{
    checkThread();
    // The signal reports only the step between empty and filled: going from "abc" to "abcd" emits
    // nothing.
    const bool had = hasPassword();
    m_password = password;
    if (had != hasPassword())
        Q_EMIT hasPasswordChanged();
}

void AccountModel::wipePassword()
{
    if (m_password.isEmpty())
        return;
    // Overwrite our own buffer before letting it go; copies handed to a finished call are gone already.
    m_password.fill(QChar(u'\0'));
    m_password.clear();
    m_password.squeeze();
    Q_EMIT hasPasswordChanged();
    Q_EMIT passwordCleared();
}

void AccountModel::setScreen(Screen screen)
{
    checkThread();
    if (m_screen == screen)
        return;
    m_screen = screen;
    Q_EMIT screenChanged();
}

void AccountModel::setError(const std::optional<QString> &error)
{
    checkThread();
    if (m_error == error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

void AccountModel::setInfo(const std::optional<QString> &info)
{
    checkThread();
    if (m_info == info)
        return;
    m_info = info;
    Q_EMIT infoChanged();
}

void AccountModel::setBusy(bool busy)
{
    checkThread();
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

quint64 AccountModel::beginBusy()
{
    setBusy(true);
    // Say call A gets token 1. A form reset raises the counter to 2 and clears busy, then call B
    // gets 3. When A ends with 1 it no longer matches, so B stays busy.
    return ++m_busyToken;
}

void AccountModel::endBusy(quint64 token)
{
    // A form reset meanwhile has cleared it already, and a newer call may own it now.
    if (token == m_busyToken)
        setBusy(false);
}

void AccountModel::setAccount(const AuthState &state)
{
    checkThread();
    if (m_account == state)
        return;
    m_account = state;
    Q_EMIT accountChanged();
}

// Leaves m_generation alone; closeAuth and openLogin raise it themselves before they call this.
void AccountModel::resetForm(const QString &email)
{
    setEmail(email);
    wipePassword();
    setCode(QString());
    setAgreed(false);
    setError(std::nullopt);
    setInfo(std::nullopt);
    ++m_busyToken;
    setBusy(false);
}

AuthSession::OnChange AccountModel::changeHandler() const
{
    // The handler shares the relay, not the model, so it may outlive the model and then finds a
    // null pointer.
    return [relay = m_relay](const AuthState &state) { relay->post(state); };
}

void AccountModel::setInitialAccount(const AuthState &state)
{
    setAccount(state);
}

void AccountModel::stageMessages(const std::optional<QString> &error, const std::optional<QString> &info)
{
    checkThread();
    setError(error);
    setInfo(info);
}

void AccountModel::applyAccountState(const AuthState &state)
{
    checkThread();
    // A copy, because setAccount overwrites m_account and the transition is judged after that.
    const AuthState previous = m_account;
    if (state != previous) {
        setAccount(state);
        // Only the step from signed in to signed out counts; going from unknown to signed out at
        // start-up clears nothing.
        if (state.kind == AuthState::Kind::signedOut && previous.kind == AuthState::Kind::signedIn)
            Q_EMIT accountDataCleared();
    }
    // Runs for an unchanged state as well: a repeated signed-out state can still open the sheet
    // once m_loginDismissed has been reset.
    switch (state.kind) {
    case AuthState::Kind::unknown:
        return;
    case AuthState::Kind::signedIn:
        // Remembered across runs so that a later signed-out state opens the login screen instead
        // of sign-up. The dev kind shares the closing step below but does not set this.
        m_settings->setValue(QLatin1String(everSignedInKey), true);
        [[fallthrough]];
    case AuthState::Kind::dev:
        // While busy the running operation closes the sheet itself.
        if (m_screen != Screen::none && !m_busy)
            closeAuth();
        return;
    case AuthState::Kind::signedOut:
        // Opens the sheet only when it is closed, so a repeated report does not replace a form the
        // user is filling in.
        if (m_screen == Screen::none && !m_loginDismissed && !(m_hooks.screenshotMode && m_hooks.screenshotMode()))
            setScreen(storedFlag(*m_settings, QLatin1String(everSignedInKey)) ? Screen::login : Screen::signUp);
        return;
    }
}

void AccountModel::dismiss()
{
    checkThread();
    // Stays set until a sign-in succeeds or a sign-out completes; opening the sheet by hand does
    // not reset it.
    m_loginDismissed = true;
    closeAuth();
}

void AccountModel::closeAuth()
{
    checkThread();
    // Makes a running call leave the form alone when it ends. The call is not cancelled, and a
    // sign-in that succeeds is still applied.
    ++m_generation;
    setScreen(Screen::none);
    resetForm(m_email);
}

void AccountModel::openLogin()
{
    checkThread();
    ++m_generation;
    // A signed-in account's address replaces whatever was typed; otherwise the typed address is
    // kept.
    resetForm(m_account.kind == AuthState::Kind::signedIn ? m_account.email : m_email);
    setScreen(Screen::login);
}

void AccountModel::showAuth(Screen screen)
{
    checkThread();
    // Unlike closeAuth, this leaves busy set: a call still running keeps it until it ends, though
    // its outcome will no longer touch the form.
    ++m_generation;
    setError(std::nullopt);
    setInfo(std::nullopt);
    setCode(QString());
    // The password typed for sign-up or sign-in stays for the confirmation, which signs in with it.
    if (screen != Screen::confirm)
        wipePassword();
    setScreen(screen);
}

// Returns the first problem in the order of the checks, or nullopt when the form can be sent.
std::optional<QString> AccountModel::formProblem(Screen screen) const
{
    switch (screen) {
    case Screen::none:
        break;
    case Screen::login:
        if (auto problem = AuthInput::emailProblem(m_email))
            return problem;
        // Signing in only needs some password; the passwordProblem rules apply where a new one is
        // chosen, on sign-up and reset.
        if (m_password.isEmpty())
            return T(QStringLiteral("비밀번호를 넣어 주세요."), QStringLiteral("Please enter your password."));
        break;
    case Screen::signUp:
        if (auto problem = AuthInput::emailProblem(m_email))
            return problem;
        if (auto problem = AuthInput::passwordProblem(m_password))
            return problem;
        if (!m_agreed)
            return T(QStringLiteral("녹음 처리에 동의해야 가입할 수 있습니다."),
                     QStringLiteral("You need to agree to recording processing to sign up."));
        break;
    case Screen::confirm:
        return AuthInput::codeProblem(m_code);
    case Screen::forgot:
        return AuthInput::emailProblem(m_email);
    case Screen::reset:
        if (auto problem = AuthInput::codeProblem(m_code))
            return problem;
        return AuthInput::passwordProblem(m_password);
    }
    return std::nullopt;
}

void AccountModel::submitAuth()
{
    checkThread();
    // Ignores a second press while a call is out. It also rules out Screen::none, so the login
    // default of op below is never sent for a closed sheet.
    if (m_busy || m_screen == Screen::none)
        return;
    if (const auto problem = formProblem(m_screen)) {
        setError(problem);
        setInfo(std::nullopt);
        return;
    }
    Op op = Op::login;
    switch (m_screen) {
    case Screen::none:
    case Screen::login:
        break;
    case Screen::signUp:
        op = Op::signUp;
        break;
    case Screen::confirm:
        op = Op::confirm;
        break;
    case Screen::forgot:
        op = Op::forgot;
        break;
    case Screen::reset:
        op = Op::reset;
        break;
    }
    const quint64 token = beginBusy();
    setError(std::nullopt);
    // The form goes in by value, so editing or wiping the fields during the call does not change
    // what is sent. A forgot request needs no password and gets none.
    runOperation(op, token, m_email, op == Op::forgot ? QString() : m_password, m_code);
}

QCoro::Task<AuthState> AccountModel::readState()
{
    // The job holds its own reference, so the session lives until the job ends even if the model
    // goes first.
    const std::shared_ptr<AuthSession> auth = m_auth;
    // Every job is made before its co_await, never inside it: GCC 12 destroys a
    // lambda temporary of a co_await expression twice (its captures with it).
    QFuture<AuthState> state = QtConcurrent::run(m_pool, [auth] { return auth->state(); });
    co_return co_await state;
}

QCoro::Task<> AccountModel::runOperation(Op op, quint64 busyToken, QString email, QString password, QString code)
{
    const QPointer<AccountModel> self(this);
    // Taken before the first suspension, to be compared with m_generation once the call returns.
    const quint64 generation = m_generation;
    const std::shared_ptr<AuthSession> auth = m_auth;
    const CancelToken cancel = m_cancel;
    auto job = [auth, op, email, password, code, cancel]() -> Result<void, AuthError> {
        switch (op) {
        case Op::login:
            return auth->signIn(email, password, cancel);
        case Op::signUp:
            return auth->signUp(email, password, cancel);
        case Op::confirm:
            return auth->confirmSignUp(email, code, password, cancel);
        case Op::forgot:
            return auth->forgotPassword(email, cancel);
        case Op::reset:
            return auth->confirmForgotPassword(email, code, password, cancel);
        }
        return AuthError::other();
    };
    QFuture<Result<void, AuthError>> call = QtConcurrent::run(m_pool, std::move(job));
    const Result<void, AuthError> outcome = co_await call;
    password.fill(QChar(u'\0'));
    if (!self)
        co_return;
    // These three leave the user signed in on success; sign-up and forgot lead on to a screen that
    // asks for a code.
    const bool signsIn = op == Op::login || op == Op::confirm || op == Op::reset;
    if (outcome && signsIn) {
        // Signed in even when the sheet was closed meanwhile: the account has changed.
        co_await finishSignIn(busyToken);
        co_return;
    }
    // The sheet was closed, reopened or moved on while the call ran: the outcome no longer belongs to it.
    if (generation != m_generation) {
        endBusy(busyToken);
        co_return;
    }
    if (outcome) {
        if (op == Op::signUp) {
            // Uses the address that was sent, since m_email may have been edited during the call
            // without raising the generation.
            m_settings->setValue(QLatin1String(signupConsentEmailKey), AuthInput::normalizeEmail(email));
            endBusy(busyToken);
            showAuth(Screen::confirm);
        } else {
            endBusy(busyToken);
            // Entering the reset screen wipes the password, so the new one is typed into an empty
            // field.
            showAuth(Screen::reset);
        }
        co_return;
    }
    endBusy(busyToken);
    const AuthError error = outcome.error();
    if (error.code == AuthError::Code::notConfirmed) {
        // The account exists but its sign-up was not finished: the sheet moves to the code screen,
        // keeping the typed password, and a new code is requested.
        showAuth(Screen::confirm);
        // Read after showAuth, which has just raised the counter; the older generation value could
        // not match any more.
        const quint64 onConfirm = m_generation;
        QFuture<void> resend =
            QtConcurrent::run(m_pool, [auth, email, cancel] { (void)auth->resendCode(email, cancel); });
        co_await resend;
        if (!self || onConfirm != m_generation)
            co_return;
        setInfo(T(QStringLiteral("가입을 끝내려면 이메일로 받은 6자리 코드를 넣어 주세요. 코드를 다시 보냈습니다."),
                  QStringLiteral("To finish signing up, enter the 6-digit code we emailed you. We sent a new code.")));
        co_return;
    }
    // The password has done its work; a confirmation still needs it for its next try.
    if (op != Op::confirm)
        wipePassword();
    setError(messageOf(error));
}

QCoro::Task<> AccountModel::finishSignIn(quint64 busyToken)
{
    const QPointer<AccountModel> self(this);
    endBusy(busyToken);
    // Forgets an earlier dismissal so that a later signed-out state may open the sheet again.
    m_loginDismissed = false;
    // Closes the sheet and wipes the password at once instead of waiting for the state to be read.
    closeAuth();
    const AuthState state = co_await readState();
    if (!self)
        co_return;
    // Published before the refresh starts, so the refresh works with the new account.
    applyAccountState(state);
    if (m_hooks.refreshAll)
        co_await m_hooks.refreshAll();
}

void AccountModel::resendCode()
{
    checkThread();
    if (m_busy)
        return;
    // Which kind of code to send is fixed now, from the current screen: reset asks for a password
    // code, any other screen for a sign-up code.
    runResend(beginBusy(), m_screen == Screen::reset, m_email);
}

QCoro::Task<> AccountModel::runResend(quint64 busyToken, bool resetCode, QString email)
{
    const QPointer<AccountModel> self(this);
    const quint64 generation = m_generation;
    const std::shared_ptr<AuthSession> auth = m_auth;
    const CancelToken cancel = m_cancel;
    QFuture<Result<void, AuthError>> call = QtConcurrent::run(m_pool, [auth, resetCode, email, cancel] {
        return resetCode ? auth->forgotPassword(email, cancel) : auth->resendCode(email, cancel);
    });
    const Result<void, AuthError> outcome = co_await call;
    if (!self)
        co_return;
    // The sheet has moved on, so neither the confirmation nor the error is shown on a screen it
    // does not belong to.
    if (generation != m_generation) {
        endBusy(busyToken);
        co_return;
    }
    if (outcome) {
        setError(std::nullopt);
        setInfo(T(QStringLiteral("코드를 다시 보냈습니다. 이메일을 확인해 주세요."),
                  QStringLiteral("We sent a new code. Please check your email.")));
    } else {
        setError(messageOf(outcome.error()));
        setInfo(std::nullopt);
    }
    endBusy(busyToken);
}

void AccountModel::signOut()
{
    checkThread();
    // Does not look at busy or at the form, so signing out works while another call is running.
    runSignOut();
}

QCoro::Task<> AccountModel::runSignOut()
{
    const QPointer<AccountModel> self(this);
    const std::shared_ptr<AuthSession> auth = m_auth;
    QFuture<void> call = QtConcurrent::run(m_pool, [auth] { auth->signOut(); });
    co_await call;
    if (!self)
        co_return;
    // Emitted whatever the earlier state was. applyAccountState may emit it as well when it sees
    // signed in turn to signed out, so receivers must cope with being emptied twice.
    Q_EMIT accountDataCleared();
    // Reset before the state is applied, so the sheet can open again even if the user had
    // dismissed it earlier.
    m_loginDismissed = false;
    const AuthState state = co_await readState();
    if (!self)
        co_return;
    applyAccountState(state);
}
