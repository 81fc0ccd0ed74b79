/*
 * Every control call becomes a lambda posted to an engine object that lives on the session's
 * thread, so the thread's event loop runs the calls in order and the caller does not wait. The
 * destructor is the exception: it waits for the engine to shut down, then ends the thread, then
 * deletes the engine.
 */
#include "audio/capture/CaptureSession.h"

#include "audio/capture/CaptureEngine.h"

CaptureSession::CaptureSession(SourceFactory makeSource, SystemSignals *systemSignals, Clock clock)
    : m_engine(new CaptureEngine(std::move(makeSource), systemSignals, std::move(clock)))
{
    m_thread.setObjectName(QStringLiteral("notes.capture"));
    // Queued calls run on the thread the engine belongs to, so it moves before any can be posted.
    m_engine->moveToThread(&m_thread);
    m_thread.start();
}

CaptureSession::~CaptureSession()
{
    CaptureEngine *engine = m_engine;
    // Blocks until shutdown() has run, so the destructor must not run on the capture thread
    // itself: the wait would deadlock.
    QMetaObject::invokeMethod(engine, [engine] { engine->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_engine; // its thread has ended; its timer is stopped
}

void CaptureSession::start(const QString &dir, qint64 chunkMillis, CaptureSource source, CaptureEvents events)
{
    CaptureEngine *engine = m_engine;
    QMetaObject::invokeMethod(
        engine, [engine, dir, chunkMillis, source, events = std::move(events)]() mutable {
            engine->start(dir, chunkMillis, source, std::move(events));
        },
        Qt::QueuedConnection);
}

void CaptureSession::pause()
{
    CaptureEngine *engine = m_engine;
    QMetaObject::invokeMethod(engine, [engine] { engine->pause(); }, Qt::QueuedConnection);
}

void CaptureSession::resume()
{
    CaptureEngine *engine = m_engine;
    QMetaObject::invokeMethod(engine, [engine] { engine->resume(); }, Qt::QueuedConnection);
}

void CaptureSession::stop()
{
    CaptureEngine *engine = m_engine;
    QMetaObject::invokeMethod(engine, [engine] { engine->stop(); }, Qt::QueuedConnection);
}
