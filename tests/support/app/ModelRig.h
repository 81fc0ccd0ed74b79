#pragma once

#include "model/app/AppModel.h"
#include "model/app/CompositionRoot.h"
#include "support/FakeNotesServer.h"
#include "support/audio/FakeAudioSource.h"

#include <QDBusConnection>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

// One model over the production wiring, with its own settings file, store folder
// and fake notes server, and a clock the test moves. Audio comes from generated
// sources unless the test asks for the PulseAudio ones.
struct ModelRig
{
    QTemporaryDir dir;
    FakeNotesServer server;
    QString settingsFile = dir.filePath(QStringLiteral("settings.ini"));
    QString storeRoot = dir.filePath(QStringLiteral("recordings"));
    std::shared_ptr<FakeAudioSource::Control> mic = std::make_shared<FakeAudioSource::Control>();
    std::shared_ptr<FakeAudioSource::Control> system = std::make_shared<FakeAudioSource::Control>();
    std::shared_ptr<std::atomic<qint64>> now = std::make_shared<std::atomic<qint64>>(1'000'000);
    std::shared_ptr<std::atomic<int>> beeps = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<QList<AudioProcessProbe::Proc>> procs = std::make_shared<QList<AudioProcessProbe::Proc>>();
    std::unique_ptr<AppModel> model;
    // The wall clock the model writes recording times with; the system's when empty.
    std::function<QDateTime()> wallClock;
    // Where the sign-in calls go: the fake server, for a test that serves them.
    std::optional<QUrl> cognitoEndpoint;

    // The profile the fake's /v1/me answers.
    static QJsonObject profile(bool canUpload, bool live = false)
    {
        return {{QStringLiteral("id"), QStringLiteral("u1")},
                {QStringLiteral("can_upload"), canUpload},
                {QStringLiteral("live"), live}};
    }

    ModelRig()
    {
        // A server without sign-in (development mode) that allows uploads.
        server.http().reply("GET", QStringLiteral("/v1/auth/config"), FakeServer::Reply::error(404, "not_found"));
        server.http().reply("GET", QStringLiteral("/v1/me"), FakeServer::Reply::json(profile(true)));
        settings()->setValue(QStringLiteral("appLanguage"), QStringLiteral("en"));
    }

    std::shared_ptr<QSettings> settings() const
    {
        return std::make_shared<QSettings>(settingsFile, QSettings::IniFormat);
    }

    QProcessEnvironment env() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("RADEZ_ARA_SERVER"), server.baseURL());
        env.insert(QStringLiteral("RADEZ_ARA_STORE"), storeRoot);
        env.insert(QStringLiteral("RADEZ_ARA_KEYCHAIN"), QStringLiteral("memory"));
        return env;
    }

    CompositionRoot::Options options(bool pulse = false) const
    {
        CompositionRoot::Options o;
        o.env = env();
        o.settings = settings();
        o.cognitoEndpoint = cognitoEndpoint;
        o.systemBus = QDBusConnection(QStringLiteral("ostrel-test-no-bus"));
        o.sessionBus = QDBusConnection(QStringLiteral("ostrel-test-no-bus"));
        if (!pulse) {
            auto mic = this->mic;
            auto system = this->system;
            o.sources = [mic, system](AudioMixer::Source which) -> std::unique_ptr<AudioSource> {
                return std::make_unique<FakeAudioSource>(which == AudioMixer::Source::mic ? mic : system);
            };
        }
        auto beeps = this->beeps;
        o.beep = [beeps] { ++*beeps; };
        auto procs = this->procs;
        o.processes = [procs] { return *procs; };
        return o;
    }

    AppModel &start(bool pulse = false, qint64 chunkMillis = 1000)
    {
        ModelServices services = CompositionRoot::build(options(pulse));
        services.chunkMillis = chunkMillis;
        services.wallClock = wallClock;
        auto now = this->now;
        services.steadyMs = [now] { return now->load(); };
        model = std::make_unique<AppModel>(std::move(services), [now] { return now->load(); });
        return *model;
    }

    // start(), then waits for the start-up refresh to have loaded the profile.
    AppModel &ready(bool pulse = false, qint64 chunkMillis = 1000)
    {
        start(pulse, chunkMillis);
        (void)QTest::qWaitFor([this] { return model->me().has_value(); }, 10000);
        return *model;
    }

    // Publishes the model as the QML singleton (until the model goes) and builds `qml`, the body of an
    // item made with the app's module imported, in `engine`. Null when it does not
    // build; the component's errors are then in `errors`.
    std::unique_ptr<QObject> qmlItem(QQmlEngine &engine, const QByteArray &qml, QString *errors = nullptr)
    {
        AppModel::setQmlInstance(model.get());
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Ostrel\n" + qml, QUrl());
        std::unique_ptr<QObject> item(component.create());
        if (!item && errors)
            *errors = component.errorString();
        return item;
    }

    // Runs the model's half-second tick `count` times with the clock moved on.
    void ticks(int count)
    {
        for (int i = 0; i < count; ++i) {
            *now += AppModel::tickMs;
            model->tick();
        }
    }
};
