#pragma once

#include <QString>

#include <optional>

// The error of every sign-in, sign-up, confirmation and password-reset step: a code
// for the program's logic and a message already in the UI language of the moment it
// was made.
struct AuthError
{
    // The first eleven are the identity service's outcomes; `cancelled` marks a call
    // whose caller cancelled it while it ran (it is never shown).
    enum class Code {
        usernameExists,
        notConfirmed,
        notAuthorized,
        userNotFound,
        codeMismatch,
        expiredCode,
        invalidPassword,
        invalidParameter,
        tooMany,
        offline,
        other,
        cancelled,
    };

    AuthError() = default;
    AuthError(Code code, QString message) : code(code), m_message(std::move(message)) {}

    Code code = Code::other;

    // Maps an error type name of the identity service (namespace before "#" allowed).
    static AuthError from(const QString &type, bool refreshing);
    static AuthError offline();
    static AuthError other();
    static AuthError cancelled();
    // The service's answer cannot be trusted to name a host (bad region or client id).
    static AuthError badConfig();

    static std::optional<Code> codeFromString(const QString &text);
    static QString toString(Code code);

    const QString &message() const { return m_message; }
    bool operator==(const AuthError &) const = default;

private:
    QString m_message;
};

// Checks the sign-in form runs on its fields before sending anything; each gives the
// message to show, or nothing when the field is acceptable.
namespace AuthInput {

std::optional<QString> emailProblem(const QString &text);
std::optional<QString> passwordProblem(const QString &text);
std::optional<QString> codeProblem(const QString &text);

// The code as it is sent: spaces and tabs removed from both ends, line breaks kept.
QString cleanCode(const QString &text);
// The e-mail as it is sent: white space and line breaks removed from both ends, lowercased.
QString normalizeEmail(const QString &text);

} // namespace AuthInput
