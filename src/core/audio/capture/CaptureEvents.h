#pragma once

#include "audio/gaps/InputWatch.h"

#include <QByteArray>
#include <QString>

#include <functional>

// The owner's callbacks for one recording. All are raised on the capture thread
// "notes.capture", in the order of events; an owner hops to its own thread
// before touching its state. Every field defaults to a no-op.
struct CaptureEvents
{
    // Once for every closed chunk file, in chunk order.
    std::function<void(int seq, qint64 bytes, qint64 durationMs)> onChunkClosed = [](int, qint64, qint64) {};
    // 16 kHz mono signed 16-bit little-endian PCM: the whole mix of one tick, before it is encoded.
    std::function<void(const QByteArray &pcm)> onPcm = [](const QByteArray &) {};
    // Every tick while running: the peak level of each source since the last tick, 0..1; (0, 0) while paused.
    std::function<void(float mic, float system)> onLevels = [](float, float) {};
    // A message ready to show, in the UI language.
    std::function<void(const QString &message)> onError = [](const QString &) {};
    // Writing the chunk files works again after a failure told through onError
    // (disk full, write error): it has gone well for a while. Once per failure.
    std::function<void()> onWriteRecovered = [] {};
    // Input-watch reports, and once more at the end for a gap still open.
    std::function<void(const InputWatch::Event &event)> onInput = [](const InputWatch::Event &) {};
    // Once, when the recording has ended (after a stop or a failed start).
    std::function<void()> onStopped = [] {};
};
