#pragma once

#include "audio/capture/CaptureEvents.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QStringList>

// Records every capture callback, from whatever thread it comes, for a test to
// inspect. `order` holds one word per callback ("levels", "pcm", "chunk",
// "error", "recovered", "input", "stopped").
class CaptureLog
{
public:
    struct Chunk
    {
        int seq;
        qint64 bytes;
        qint64 durationMs;
        bool operator==(const Chunk &) const = default;
    };

    CaptureEvents events();

    QStringList order() const;
    QList<Chunk> chunks() const;
    QByteArray pcm() const;
    qint64 pcmBytes() const;
    QList<QPair<float, float>> levels() const;
    QStringList errors() const;
    QList<InputWatch::Event> inputs() const;
    int stopped() const;
    QStringList threads() const; // distinct names of the threads that called

private:
    void note(const QString &what);

    mutable QMutex m_mutex;
    QStringList m_order;
    QList<Chunk> m_chunks;
    QByteArray m_pcm;
    QList<QPair<float, float>> m_levels;
    QStringList m_errors;
    QList<InputWatch::Event> m_inputs;
    int m_stopped = 0;
    QStringList m_threads;
};
