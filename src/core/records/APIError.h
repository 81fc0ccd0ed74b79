#pragma once

#include "records/JsonReading.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The envelope in which the server explains a failed request:
// {"error": {"code": …, "message": …, "missing": […]}}.
struct ErrorBody
{
    struct Detail
    {
        std::optional<QString> code;
        std::optional<QString> message;
        std::optional<QList<qint64>> missing; // chunk sequence numbers the server lacks

        bool readFields(Json::Fields &f);
    };

    Detail error;

    bool readFields(Json::Fields &f);
};

// The error value of the server calls' own failures. `message` is ready to show, in
// the UI language that was current when the error was made; callers react to `code`
// (and `missing` for "missing_chunks") and only ever show `message`.
// status, code and message are fixed at construction; only missing can change.
class APIError
{
public:
    APIError() = default; // status 0, empty code and message: a placeholder for containers
    APIError(int status, QString code, QString message, QList<qint64> missing = {});

    int status() const { return m_status; } // 0 when no HTTP answer came
    const QString &code() const { return m_code; }
    const QString &message() const { return m_message; }
    const QList<qint64> &missing() const { return m_missing; }
    void setMissing(QList<qint64> missing) { m_missing = std::move(missing); }
    bool operator==(const APIError &) const = default;

    // The error for an answer whose status lies outside 200 to 299: the envelope's
    // code, message and missing list when the body reads as an ErrorBody (only absent
    // members are replaced by the general ones), else code "error" and a general
    // message that carries the status.
    static APIError fromFailedAnswer(int status, const QByteArray &body);

private:
    int m_status = 0;
    QString m_code;
    QString m_message;
    QList<qint64> m_missing;
};
