/*
 * Turns the server's error type names into error codes with a Korean and an English message, and
 * checks what the user typed for signing in. AuthError::from strips a prefix from the type, treats
 * NotAuthorizedException by itself, searches the table and falls back to other(). The names in
 * codeNames carry codes to text and back by position alone. The AuthInput checks return a message
 * when the input is wrong and nullopt when it passes; they clean their own copy, so the caller has
 * to clean the text it goes on to use.
 */
#include "server/AuthError.h"

#include "text/Graphemes.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

#include <unicode/uchar.h>

#include <array>

namespace {

// One error type with its code and messages. The messages hold UTF-8 and have to be read with
// fromUtf8; the type is plain ASCII and is compared as Latin-1.
struct Row
{
    const char *type;
    AuthError::Code code;
    const char *ko;
    const char *en;
};

// Looked up in order; NotAuthorizedException is handled before the table because
// its message depends on whether a session was being renewed.
const std::array<Row, 11> &rows()
{
    // The array size has to follow the number of rows: one row too many does not compile, while
    // one too few leaves a last row of null pointers that the lookup would still visit. Several
    // types may share a code, as the four rows for tooMany do.
    static const std::array<Row, 11> table{{
        {"UsernameExistsException", AuthError::Code::usernameExists, "이미 가입한 이메일입니다. 로그인해 주세요.",
         "This email is already registered. Please sign in."},
        {"UserNotConfirmedException", AuthError::Code::notConfirmed,
         "이메일 확인이 아직 끝나지 않았습니다. 이메일로 받은 6자리 코드를 넣어 주세요.",
         "Your email isn't verified yet. Enter the 6-digit code we emailed you."},
        {"UserNotFoundException", AuthError::Code::userNotFound, "이메일이나 비밀번호가 맞지 않습니다.",
         "Incorrect email or password."},
        {"CodeMismatchException", AuthError::Code::codeMismatch,
         "코드가 맞지 않습니다. 이메일로 받은 6자리 코드를 다시 확인해 주세요.",
         "That code is incorrect. Check the 6-digit code in your email."},
        {"ExpiredCodeException", AuthError::Code::expiredCode, "코드의 유효 시간이 지났습니다. 코드를 다시 받아 주세요.",
         "This code has expired. Please request a new one."},
        {"InvalidPasswordException", AuthError::Code::invalidPassword, "비밀번호는 8자 이상이어야 합니다.",
         "Password must be at least 8 characters."},
        {"InvalidParameterException", AuthError::Code::invalidParameter, "이메일 형식이 올바르지 않습니다.",
         "Please enter a valid email address."},
        {"LimitExceededException", AuthError::Code::tooMany, "시도가 너무 많습니다. 잠시 뒤 다시 해 주세요.",
         "Too many attempts. Please try again later."},
        {"TooManyRequestsException", AuthError::Code::tooMany, "시도가 너무 많습니다. 잠시 뒤 다시 해 주세요.",
         "Too many attempts. Please try again later."},
        {"TooManyFailedAttemptsException", AuthError::Code::tooMany, "시도가 너무 많습니다. 잠시 뒤 다시 해 주세요.",
         "Too many attempts. Please try again later."},
        {"CodeDeliveryFailureException", AuthError::Code::tooMany, "시도가 너무 많습니다. 잠시 뒤 다시 해 주세요.",
         "Too many attempts. Please try again later."},
    }};
    return table;
}

// The position of a name is its code: codeFromString casts the index to Code, and toString uses
// the code as the index. The names must therefore stay in the order of the enumerators, and a new
// code needs its name at the matching place.
const std::array<const char *, 12> &codeNames()
{
    static const std::array<const char *, 12> names{
        "usernameExists", "notConfirmed",     "notAuthorized", "userNotFound", "codeMismatch", "expiredCode",
        "invalidPassword", "invalidParameter", "tooMany",       "offline",      "other",        "cancelled"};
    return names;
}

// Unicode numeric type decimal, digit or numeric: takes in other scripts' digits,
// full-width digits, fractions and numeral ideographs such as 一 and 五.
bool hasNumericType(char32_t codePoint)
{
    return u_getIntPropertyValue(static_cast<UChar32>(codePoint), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

} // namespace

AuthError AuthError::from(const QString &type, bool refreshing)
{
    // Keeps what follows the last '#', so "x#CodeMismatchException" gives "CodeMismatchException".
    // Empty pieces are skipped, so a trailing '#' does not hide the name. A type of nothing but
    // '#' has no pieces and is used whole, which matches no row.
    const QStringList pieces = type.split(QLatin1Char('#'), Qt::SkipEmptyParts);
    const QString name = pieces.isEmpty() ? type : pieces.last();
    if (name == QLatin1String("NotAuthorizedException")) {
        // Both cases return the same code, so only the message tells an expired session from a
        // wrong password.
        if (refreshing)
            return {Code::notAuthorized,
                    T(QStringLiteral("로그인이 만료됐습니다. 다시 로그인해 주세요."),
                      QStringLiteral("Your session expired. Please sign in again."))};
        return {Code::notAuthorized, T(QStringLiteral("이메일이나 비밀번호가 맞지 않습니다."), QStringLiteral("Incorrect email or password."))};
    }
    for (const Row &row : rows()) {
        if (name == QLatin1String(row.type))
            return {row.code, T(QString::fromUtf8(row.ko), QString::fromUtf8(row.en))};
    }
    // Reached by every type without a row; the comparison is exact, including upper and lower
    // case.
    return other();
}

AuthError AuthError::offline()
{
    return {Code::offline, T(QStringLiteral("서버에 연결하지 못했습니다. 연결 상태를 확인해 주세요."),
                             QStringLiteral("Couldn't reach the server. Check your connection."))};
}

AuthError AuthError::other()
{
    return {Code::other,
            T(QStringLiteral("잠시 뒤 다시 시도해 주세요."), QStringLiteral("Please try again in a moment."))};
}

AuthError AuthError::cancelled()
{
    return {Code::cancelled, T(QStringLiteral("요청을 취소했습니다."), QStringLiteral("The request was cancelled."))};
}

// Shares Code::other with other(), so code that looks only at the error code can't tell the two
// apart.
AuthError AuthError::badConfig()
{
    return {Code::other, T(QStringLiteral("이 서버의 로그인 설정이 올바르지 않아 로그인할 수 없습니다."),
                           QStringLiteral("This server's sign-in settings are invalid, so you can't sign in."))};
}

// Needs the exact spelling: "codeMismatch" is found at index 4 and becomes the code with that
// value, while an unknown text gives nullopt.
std::optional<AuthError::Code> AuthError::codeFromString(const QString &text)
{
    const auto &names = codeNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (text == QLatin1String(names[i]))
            return static_cast<Code>(i);
    }
    return std::nullopt;
}

// The code must have an entry in codeNames, since the array index is not checked.
QString AuthError::toString(Code code)
{
    return QString::fromLatin1(codeNames()[static_cast<size_t>(code)]);
}

namespace AuthInput {

QString normalizeEmail(const QString &text)
{
    // QChar::isSpace covers tab, the line breaks (U+000A..U+000D, U+0085) and the
    // Unicode separator categories, the same set the checks below speak of.
    return text.trimmed().toLower();
}

QString cleanCode(const QString &text)
{
    return trimSpacesTabs(text);
}

// Checks the normalized form, so white space around the address is no error.
std::optional<QString> emailProblem(const QString &text)
{
    const QString email = normalizeEmail(text);
    if (email.isEmpty())
        return T(QStringLiteral("이메일을 넣어 주세요."), QStringLiteral("Please enter your email."));
    const QStringList parts = email.split(QLatin1Char('@'));
    const bool valid = parts.size() == 2 && !parts[0].isEmpty() && parts[1].contains(QLatin1Char('.'))
                       && !parts[1].startsWith(QLatin1Char('.')) && !parts[1].endsWith(QLatin1Char('.'))
                       && !email.contains(QLatin1Char(' '));
    if (!valid)
        return T(QStringLiteral("이메일 형식이 올바르지 않습니다."), QStringLiteral("Please enter a valid email address."));
    return std::nullopt;
}

std::optional<QString> passwordProblem(const QString &text)
{
    // The text is not trimmed first, so spaces at the ends count towards the eight.
    if (Graphemes::count(text) < 8)
        return T(QStringLiteral("비밀번호는 8자 이상이어야 합니다."), QStringLiteral("Password must be at least 8 characters."));
    return std::nullopt;
}

// The length is decided after cleaning, so a pasted code with spaces around it still passes. With
// "12a456" the length is right, but the third character has no numeric type and the loop ends
// there.
std::optional<QString> codeProblem(const QString &text)
{
    const QStringList characters = Graphemes::split(cleanCode(text));
    bool valid = characters.size() == 6;
    for (const QString &character : characters) {
        // A wrong length skips the character tests altogether, and the first bad character ends
        // them.
        if (!valid)
            break;
        // Only the first code point of a character is tested. For an empty one value(0) gives 0,
        // which has no numeric type and so fails.
        valid = hasNumericType(character.toUcs4().value(0));
    }
    if (!valid)
        return T(QStringLiteral("이메일로 받은 6자리 숫자를 넣어 주세요."), QStringLiteral("Enter the 6-digit code from your email."));
    return std::nullopt;
}

} // namespace AuthInput
