#pragma once

#include "base/CancelToken.h"
#include "base/Result.h"
#include "records/APIError.h"

#include <QString>

#include <functional>
#include <optional>

// Where a server client gets its bearer token. Shared by every client and called
// from any thread, by any number of requests at once; a provider that renews tokens
// serialises its own renewals.
class AccessTokenProvider
{
public:
    virtual ~AccessTokenProvider() = default;

    // The token for the next request to `server`, the trimmed base address the request
    // goes to. Its error ends the caller's request unchanged.
    virtual Result<QString, APIError> accessToken(const QString &server, const CancelToken &cancel = {}) = 0;
    // Given the token `server` just refused (401): a token worth exactly one more
    // attempt (it may equal the refused one), or none, meaning no retry. Never fails.
    virtual std::optional<QString> renew(const QString &rejected, const QString &server,
                                         const CancelToken &cancel = {}) = 0;
    // The retried request was refused as well, with `rejected` (the token renew gave);
    // awaited before the caller fails.
    virtual void rejectedTwice(const QString &rejected) = 0;
};

// A fixed token source: the function is asked afresh for every request, never renews.
class StaticToken final : public AccessTokenProvider
{
public:
    explicit StaticToken(std::function<QString()> value) : m_value(std::move(value)) {}

    Result<QString, APIError> accessToken(const QString &, const CancelToken & = {}) override { return m_value(); }
    std::optional<QString> renew(const QString &, const QString &, const CancelToken & = {}) override
    {
        return std::nullopt;
    }
    void rejectedTwice(const QString &) override {}

private:
    std::function<QString()> m_value;
};
