#pragma once

#include "ModelServices.h"

#include <QDBusConnection>
#include <QProcessEnvironment>
#include <QUrl>

#include <optional>

class AppModel;

// The one place that builds and connects the program's services. The defaults
// are production; a test replaces only what it must (settings file, buses, audio
// sources, the identity service's address) and keeps the rest of the wiring.
namespace CompositionRoot {

struct Options
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    std::shared_ptr<QSettings> settings;                   // none: the user's settings
    std::optional<QDBusConnection> systemBus;              // none: the system bus (logind)
    std::optional<QDBusConnection> sessionBus;             // none: the session bus (notifications)
    CaptureSession::SourceFactory sources;                 // empty: PulseAudio
    std::function<void()> beep;                            // empty: the application's beep
    std::function<QList<AudioProcessProbe::Proc>()> processes; // empty: the sound server
    std::optional<QUrl> cognitoEndpoint;                   // none: the regional identity service
    std::optional<LiveTimings> liveTimings;
};

// Reads the environment and settings, then builds every service. Touches no
// network and reads no keyring; the store loads its records (small files).
ModelServices build(Options options = {});

// The application's model over the production services.
std::unique_ptr<AppModel> makeModel(Options options = {});

} // namespace CompositionRoot
