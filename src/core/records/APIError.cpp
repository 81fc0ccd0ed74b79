/*
 * Turns a failed server answer into an APIError, with general texts where the body offers none.
 * The body is decoded as an ErrorBody, and the outcome picks one of two paths in fromFailedAnswer.
 */
#include "records/APIError.h"

#include "text/Lang.h"

using namespace Qt::StringLiterals;

bool ErrorBody::Detail::readFields(Json::Fields &f)
{
    return f.optional("code"_L1, code) && f.optional("message"_L1, message)
        && f.optional("missing"_L1, missing);
}

bool ErrorBody::readFields(Json::Fields &f)
{
    // Without an "error" member the decode fails, which sends fromFailedAnswer to its general
    // message.
    return f.required("error"_L1, error);
}

APIError::APIError(int status, QString code, QString message, QList<qint64> missing)
    : m_status(status), m_code(std::move(code)), m_message(std::move(message)), m_missing(std::move(missing))
{
}

APIError APIError::fromFailedAnswer(int status, const QByteArray &body)
{
    const Decoded<ErrorBody> envelope = Json::decode<ErrorBody>(body);
    if (!envelope) {
        const QString number = QString::number(status);
        // For status 502 with an HTML page as body, the English message is "Couldn't process the
        // request (502)."
        return APIError(status, u"error"_s,
                        T(u"요청을 처리하지 못했습니다("_s + number + u")."_s,
                          u"Couldn't process the request ("_s + number + u")."_s));
    }
    const ErrorBody::Detail &detail = envelope->error;
    return APIError(status, detail.code.value_or(u"error"_s),
                    detail.message ? *detail.message
                                   : T(u"요청을 처리하지 못했습니다."_s, u"Couldn't process the request."_s),
                    detail.missing.value_or(QList<qint64>{}));
}
