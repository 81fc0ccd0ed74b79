#pragma once

#include "server/TokenStore.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The tokens as one item of the desktop keyring (Secret Service), found by service
// and account. Never falls back to a plain-text file. Blocking: each call waits for
// the keyring without a time limit (TimedTokenStore adds one); call it off the UI
// thread. Safe from any thread.
class KeychainTokenStore : public TokenStore
{
public:
    KeychainTokenStore(QString service, QString account);

    // No item, or unreadable item data, gives none and leaves the item as it is.
    Loaded load() override;
    // Replaces the item's data, or adds the item when there is none; a Secret Service
    // item is labelled "Ostrel 로그인".
    Written save(const AuthTokens &tokens) override;
    // Removing a missing item succeeds.
    Written clear() override;

    // The item's bytes as stored; none when there is no item or the keyring refuses.
    std::optional<QByteArray> readData() const;
    void writeData(const QByteArray &data) const;

    QString service() const { return m_service; }
    QString account() const { return m_account; }

private:
    QString m_service;
    QString m_account;
};
