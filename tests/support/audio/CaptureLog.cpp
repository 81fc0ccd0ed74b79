/*
 * Records capture callbacks that may come from several threads, with one mutex over all the lists.
 * The callbacks from events() lock, let note() log the word and the thread, then store their
 * payload. The getters lock too and return copies.
 */
#include "support/audio/CaptureLog.h"

#include <QThread>

// The caller must hold m_mutex; locking it here again would deadlock. A thread without an object
// name is listed as an empty string.
void CaptureLog::note(const QString &what)
{
    m_order << what;
    const QString thread = QThread::currentThread()->objectName();
    if (!m_threads.contains(thread))
        m_threads << thread;
}

// The callbacks capture this, so the log must outlive whatever holds them.
CaptureEvents CaptureLog::events()
{
    CaptureEvents e;
    e.onChunkClosed = [this](int seq, qint64 bytes, qint64 ms) {
        QMutexLocker lock(&m_mutex);
        note(QStringLiteral("chunk"));
        m_chunks.append({seq, bytes, ms});
    };
    e.onPcm = [this](const QByteArray &pcm) {
        QMutexLocker lock(&m_mutex);
        note(QStringLiteral("pcm"));
        // Blocks are joined into one array; their number remains only as the "pcm" words in the
        // order list.
        m_pcm += pcm;
    };
    e.onLevels = [this](float mic, float system) {
        QMutexLocker lock(&m_mutex);
        note(QStringLiteral("levels"));
        m_levels.append({mic, system});
    };
    e.onError = [this](const QString &message) {
        QMutexLocker lock(&m_mutex);
        note(QStringLiteral("error"));
        m_errors << message;
    };
    e.onWriteRecovered = [this] {
        QMutexLocker lock(&m_mutex);
        note(QStringLiteral("recovered"));
    };
    e.onInput = [this](const InputWatch::Event &event) {
        QMutexLocker lock(&m_mutex);
        note(QStringLiteral("input"));
        m_inputs << event;
    };
    e.onStopped = [this] {
        QMutexLocker lock(&m_mutex);
        note(QStringLiteral("stopped"));
        ++m_stopped;
    };
    return e;
}

// Each getter is consistent in itself, but a callback may land between two getter calls.
QStringList CaptureLog::order() const { QMutexLocker lock(&m_mutex); return m_order; }
QList<CaptureLog::Chunk> CaptureLog::chunks() const { QMutexLocker lock(&m_mutex); return m_chunks; }
QByteArray CaptureLog::pcm() const { QMutexLocker lock(&m_mutex); return m_pcm; }
qint64 CaptureLog::pcmBytes() const { QMutexLocker lock(&m_mutex); return m_pcm.size(); }
QList<QPair<float, float>> CaptureLog::levels() const { QMutexLocker lock(&m_mutex); return m_levels; }
QStringList CaptureLog::errors() const { QMutexLocker lock(&m_mutex); return m_errors; }
QList<InputWatch::Event> CaptureLog::inputs() const { QMutexLocker lock(&m_mutex); return m_inputs; }
int CaptureLog::stopped() const { QMutexLocker lock(&m_mutex); return m_stopped; }
QStringList CaptureLog::threads() const { QMutexLocker lock(&m_mutex); return m_threads; }
