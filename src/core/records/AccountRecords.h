#pragma once

#include "records/JsonReading.h"

#include <QList>
#include <QString>

#include <optional>

// The agreements the user made; nested in Me. The application decides by
// Me::canUpload and reads none of these.
struct Consent
{
    bool processing = false;
    bool overseas = false;
    std::optional<bool> overseasRequired;

    bool operator==(const Consent &) const = default;
    bool readFields(Json::Fields &f);
};

// The signed-in user's profile (GET /v1/me and the consent, language and vocabulary
// changes). For canUpload, live and liveRefine only a present true counts; an absent
// docLanguage is treated as "ko".
struct Me
{
    QString id;
    std::optional<Consent> consent;
    std::optional<bool> canUpload;
    std::optional<bool> live;
    std::optional<bool> liveRefine;
    std::optional<QString> docLanguage;
    std::optional<QList<QString>> vocabulary;

    bool operator==(const Me &) const = default;
    bool readFields(Json::Fields &f);
};
