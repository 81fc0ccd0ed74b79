#pragma once

#include "live/LiveServices.h"
#include "server/ServerAddress.h"

#include <QNetworkRequest>
#include <QUrl>

// The live socket's request aimed at a FakeLiveServer (its baseUrl()); the rest
// of the model keeps talking to the fake notes server. The token is fixed and
// a rejected one is never renewed.
class LiveSocketTo final : public LiveSocketApi
{
public:
    explicit LiveSocketTo(QString base) : m_base(std::move(base)) {}
    Result<QNetworkRequest, APIError> liveRequest(const QString &language, qint64 offsetMs) override
    {
        QNetworkRequest request(QUrl(ServerAddress::liveURL(m_base, language, offsetMs)));
        request.setRawHeader("Authorization", "Bearer live-token");
        return request;
    }
    bool renewAfterRejected(const QNetworkRequest &) override { return false; }

private:
    QString m_base;
};
