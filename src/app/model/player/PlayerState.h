#pragma once

#include <QObject>
#include <QString>

// What the audio player shows of itself: whether a recording's audio is loaded,
// playing, where it is, how long it is and why it could not play. The player
// changes a copy and publishes it; one change signal for the whole value.
// Main thread only.
class PlayerState : public QObject
{
    Q_OBJECT

    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY changed)
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed) // empty: none

public:
    struct Value
    {
        bool loaded = false;
        bool playing = false;
        qint64 positionMs = 0;
        qint64 durationMs = 0; // the media's own length; 0 until known
        QString error{};

        bool operator==(const Value &) const = default;
    };

    using QObject::QObject;

    const Value &value() const { return m_value; }
    bool loaded() const { return m_value.loaded; }
    bool playing() const { return m_value.playing; }
    qint64 positionMs() const { return m_value.positionMs; }
    qint64 durationMs() const { return m_value.durationMs; }
    QString error() const { return m_value.error; }

    // Announces `value` when it differs from the one held.
    void publish(const Value &value);

Q_SIGNALS:
    void changed();

private:
    Value m_value;
};
