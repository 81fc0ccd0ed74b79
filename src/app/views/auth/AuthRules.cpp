/*
 * Decides what the sign-in sheet shows for a screen number: its texts, inputs, links and first
 * focus. Most lookups first pass the number through screenOf, so they agree on one fallback
 * screen, while link lookups work on the link values that links() hands out. fields() is the base
 * for the focus choice, and links() for the lookup by position. No state is kept, so the caller
 * passes the screen, e-mail and busy flag each time.
 */
#include "views/auth/AuthRules.h"

#include "model/account/AccountModel.h"
#include "text/Lang.h"

using Screen = AccountModel::Screen;

namespace {

// Folds `none` and numbers outside the enum into the login screen. Callers can therefore let their
// default label stand for login, as the other four screens are named or share its answer.
Screen screenOf(int screen)
{
    const auto s = Screen(screen);
    switch (s) {
    case Screen::login:
    case Screen::signUp:
    case Screen::confirm:
    case Screen::forgot:
    case Screen::reset:
        return s;
    case Screen::none:
        break;
    }
    return Screen::login;
}

QString shownEmail(const QString &email)
{
    return email.trimmed().toLower();
}

} // namespace

bool AuthRules::isOpen(int screen)
{
    // Tests the raw number on purpose: screenOf would turn `none` into login, and the sheet would
    // then count as open for good.
    return Screen(screen) != Screen::none;
}

QString AuthRules::title(int screen)
{
    switch (screenOf(screen)) {
    case Screen::signUp:
        return T(u"가입하기"_qs, u"Sign up"_qs);
    case Screen::confirm:
        return T(u"이메일 확인"_qs, u"Verify email"_qs);
    case Screen::forgot:
        return T(u"비밀번호 찾기"_qs, u"Forgot password"_qs);
    case Screen::reset:
        return T(u"새 비밀번호 정하기"_qs, u"Set a new password"_qs);
    default:
        return T(u"로그인"_qs, u"Sign in"_qs);
    }
}

QString AuthRules::subtitle(int screen, const QString &email)
{
    // Used by the confirm and reset texts alone; the other screens ignore the e-mail.
    const QString e = shownEmail(email);
    switch (screenOf(screen)) {
    case Screen::signUp:
        return T(u"이메일과 비밀번호만 있으면 됩니다. 가입하면 이메일로 6자리 코드가 갑니다."_qs,
                 u"All you need is an email and password. We'll email you a 6-digit code."_qs);
    case Screen::confirm:
        return T(e + u" 주소로 보낸 6자리 코드를 넣으면 가입이 끝나고 바로 로그인됩니다."_qs,
                 u"Enter the 6-digit code sent to "_qs + e + u" to finish signing up and sign in."_qs);
    case Screen::forgot:
        return T(u"가입한 이메일을 넣으면 비밀번호를 새로 정할 6자리 코드를 보냅니다."_qs,
                 u"Enter your account email and we'll send a 6-digit code to reset your password."_qs);
    case Screen::reset:
        return T(e + u" 주소로 보낸 6자리 코드와 새 비밀번호를 넣어 주세요."_qs,
                 u"Enter the 6-digit code sent to "_qs + e + u" and a new password."_qs);
    default:
        return T(u"한 번 로그인하면 다음부터는 바로 열립니다."_qs,
                 u"Sign in once and Ostrel opens right away next time."_qs);
    }
}

QString AuthRules::action(int screen)
{
    switch (screenOf(screen)) {
    case Screen::signUp:
        return T(u"동의하고 가입하기"_qs, u"Agree and sign up"_qs);
    case Screen::confirm:
        return T(u"확인"_qs, u"OK"_qs);
    case Screen::forgot:
        return T(u"코드 받기"_qs, u"Send code"_qs);
    case Screen::reset:
        return T(u"비밀번호 바꾸고 로그인"_qs, u"Reset password and sign in"_qs);
    default:
        return T(u"로그인"_qs, u"Sign in"_qs);
    }
}

QList<int> AuthRules::fields(int screen)
{
    // The order of each list is the order of the inputs. Login and sign-up share the default pair,
    // while confirm and reset leave out the e-mail because their subtitle already names it.
    switch (screenOf(screen)) {
    case Screen::confirm:
        return {Code};
    case Screen::forgot:
        return {Email};
    case Screen::reset:
        return {Code, Password};
    default:
        return {Email, Password};
    }
}

bool AuthRules::hasConsent(int screen)
{
    return screenOf(screen) == Screen::signUp;
}

QString AuthRules::placeholder(int screen, int field)
{
    switch (field) {
    case Email:
        return T(u"이메일"_qs, u"Email"_qs);
    case Code:
        return T(u"이메일로 받은 6자리 코드"_qs, u"6-digit code from your email"_qs);
    case Password:
        // The length hint appears where a password is being chosen, at sign-up and reset; login
        // asks for an existing one and shows the plain word.
        switch (screenOf(screen)) {
        case Screen::signUp:
            return T(u"비밀번호(8자 이상)"_qs, u"Password (8+ characters)"_qs);
        case Screen::reset:
            return T(u"새 비밀번호(8자 이상)"_qs, u"New password (8+ characters)"_qs);
        default:
            return T(u"비밀번호"_qs, u"Password"_qs);
        }
    default:
        return {};
    }
}

int AuthRules::focusField(int screen, const QString &email)
{
    const QList<int> inputs = fields(screen);
    // Reset holds both a code and a password; the code wins there, whatever the e-mail is.
    if (inputs.contains(Code))
        return Code;
    // On login, an empty e-mail focuses Email and "a@b" focuses Password. On forgot, "a@b" also
    // asks for Password, which that screen lacks, so the result is NoField.
    const int wanted = email.isEmpty() ? Email : Password;
    return inputs.contains(wanted) ? wanted : NoField;
}

QList<int> AuthRules::links(int screen)
{
    switch (screenOf(screen)) {
    case Screen::signUp:
        return {SignInLink};
    case Screen::confirm:
        return {ResendLink, OtherEmailLink};
    case Screen::forgot:
        return {BackLink};
    case Screen::reset:
        return {ResendLink, BackLink};
    default:
        return {ForgotLink, SignUpLink};
    }
}

int AuthRules::linkAt(int screen, int position)
{
    // The fallback must be -1, since 0 is ForgotLink. Login has two links, so position 2 gives -1,
    // as does a negative position.
    return links(screen).value(position, -1);
}

QString AuthRules::linkText(int link)
{
    switch (link) {
    case ForgotLink:
        return T(u"비밀번호를 잊었어요"_qs, u"Forgot password?"_qs);
    case SignUpLink:
        return T(u"가입하기"_qs, u"Sign up"_qs);
    case SignInLink:
        return T(u"로그인"_qs, u"Sign in"_qs);
    case ResendLink:
        return T(u"코드 다시 받기"_qs, u"Resend code"_qs);
    case OtherEmailLink:
        return T(u"다른 이메일로 가입"_qs, u"Sign up with another email"_qs);
    case BackLink:
        return T(u"로그인으로 돌아가기"_qs, u"Back to sign in"_qs);
    default:
        return {};
    }
}

int AuthRules::linkTarget(int link)
{
    switch (link) {
    case ForgotLink:
        return int(Screen::forgot);
    case SignUpLink:
    // Choosing another e-mail goes back to the sign-up screen, where the address is typed.
    case OtherEmailLink:
        return int(Screen::signUp);
    case SignInLink:
    case BackLink:
        return int(Screen::login);
    // Resend stays on its screen, so it shares the -1 with unknown links; check for it before
    // using the result as a screen.
    default:
        return -1;
    }
}

QString AuthRules::linkLead(int link)
{
    switch (link) {
    case SignUpLink:
        return T(u"처음이세요?"_qs, u"New here?"_qs);
    case SignInLink:
        return T(u"이미 가입했어요"_qs, u"Already have an account?"_qs);
    default:
        return {};
    }
}

bool AuthRules::linkToned(int link)
{
    return link == SignUpLink || link == SignInLink || link == ResendLink;
}

QString AuthRules::message(const QString &error, const QString &info)
{
    // An info text stays hidden for as long as an error is set, and shows again once the error is
    // empty.
    return error.isEmpty() ? info : error;
}

QString AuthRules::footer()
{
    return T(u"로그인하지 않아도 녹음은 이 컴퓨터에 남습니다. 로그인하면 올라갑니다."_qs,
             u"Recordings stay on this computer until you sign in."_qs);
}

QString AuthRules::later()
{
    return T(u"나중에"_qs, u"Later"_qs);
}
