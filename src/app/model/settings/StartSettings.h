#pragma once

#include "audio/capture/CaptureSource.h"

#include <QProcessEnvironment>
#include <QSettings>
#include <QString>

#include <optional>

// Typed reads of the user settings. The INI file keeps every value as text, so a
// key is read with the type it was written with, and a value that does not read
// as that type counts as absent (the default applies; the stored text stays).
namespace SettingsRead {
// "true"/"false" as written for a boolean; anything else is absent.
std::optional<bool> boolean(const QSettings &settings, const QString &key);
// A single text; a list, a number stored as a typed variant or a byte array is absent.
std::optional<QString> text(const QSettings &settings, const QString &key);
} // namespace SettingsRead

// Everything the model reads once at start from the environment and the
// settings, before it builds a single service.
struct StartSettings
{
    // The server the program talks to unless the settings or RADEZ_ARA_SERVER say otherwise.
    static inline const QString defaultServer = QStringLiteral("https://api.ostrel.io");

    QString baseURL;
    QString deviceId;
    QString storeRoot;
    bool memoryKeychain = false;
    QString snapshotDir; // RADEZ_ARA_SNAPSHOT: the screenshot mode's folder; empty when off
    QString keychainAccount;

    CaptureSource defaultSource = CaptureSource::both;
    bool followTiro = false;
    QString lastKind = QStringLiteral("lecture");
    bool showLiveText = true;
    bool autoCaptions = false;
    bool translateOn = false;
    QString translateLang = QStringLiteral("en");
    bool refineLive = true;
    bool autoCheckNames = true;
    bool keepAudio = false;
    bool detectMeetings = false;
    QString language = QStringLiteral("system");

    // Reads the settings under the environment's overrides. The one write: a device
    // id made here (no RADEZ_ARA_DEVICE, none stored) is stored under "deviceId".
    static StartSettings read(QSettings &settings, const QProcessEnvironment &env);
    // The store root: RADEZ_ARA_STORE when set (even empty), else the default folder.
    static QString storeRootFrom(const QProcessEnvironment &env);
};
