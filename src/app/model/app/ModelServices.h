#pragma once

#include "model/SleepInhibitor.h"
#include "model/settings/SharedSettings.h"
#include "model/settings/StartSettings.h"

#include "audio/pulse/AudioProcessProbe.h"
#include "audio/capture/CaptureSession.h"
#include "system/SystemSignals.h"
#include "live/LiveServices.h"
#include "live/LiveTranscriber.h"
#include "live/LiveTranslator.h"
#include "server/AuthSession.h"
#include "server/NotesAPI.h"
#include "server/UploadEngine.h"
#include "store/LocalStore.h"

#include <QDateTime>
#include <QSettings>

#include <functional>
#include <memory>

// Everything AppModel works with, built in one place (CompositionRoot) and handed
// over whole. Tests build the same set around their fakes.
struct ModelServices
{
    std::shared_ptr<QSettings> settings;
    StartSettings start; // what was read at start, before any service existed
    std::shared_ptr<SharedSettings> shared;
    std::shared_ptr<LocalStore> store;
    std::shared_ptr<AuthSession> auth;
    std::shared_ptr<NotesAPI> api;
    std::shared_ptr<UploadEngine> uploader;
    std::shared_ptr<LiveTranscriber> transcriber;
    std::shared_ptr<LiveTranslator> translator;
    // Summaries and re-transcriptions of live paragraphs, through the model's client.
    std::shared_ptr<ParagraphService> paragraphs;
    // The lid and sleep source the capture reads; declared before it so that it outlives it.
    std::unique_ptr<SystemSignals> systemSignals;
    std::unique_ptr<CaptureSession> capture;
    std::unique_ptr<SystemActivity> activity;
    std::unique_ptr<Notifier> notifier;
    // The clocks of a recording's times: the wall clock gives its start, and its end is
    // that start plus the time measured since on `steadyMs`, a clock that never jumps
    // and counts suspend (CaptureClock). Empty: the system's; tests move them.
    std::function<QDateTime()> wallClock;
    std::function<qint64()> steadyMs;
    // Length of a recording's chunk files (ten minutes; tests shorten it).
    qint64 chunkMillis = 600'000;
    // The sound server's recording clients; blocking (up to about 2 s), run on a pool.
    std::function<QList<AudioProcessProbe::Proc>()> processes;
};
