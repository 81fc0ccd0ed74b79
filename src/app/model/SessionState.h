#pragma once

#include "audio/capture/CaptureSource.h"
#include "audio/gaps/InputGap.h"
#include "text/Lang.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The recording in progress as a value: the model changes a copy and publishes it.
struct Session
{
    QString clientId;
    QString kind;
    CaptureSource source = CaptureSource::both;
    qint64 elapsedMs = 0;
    bool paused = false;
    float micLevel = 0;
    float systemLevel = 0;
    int closedChunks = 0;
    int uploadedChunks = 0;
    bool stopping = false;
    bool liveOn = false;
    bool startedWithTiro = false;
    bool micHeard = false;
    bool systemHeard = false;
    std::optional<InputGap> lost; // the input gap open now
    // The other source's gap, open beside `lost`: nothing comes in at all.
    std::optional<InputGap> lostOther;

    bool operator==(const Session &) const = default;
};

// The published recording: `active` is false while nothing records (every other
// field then holds its empty value). One change signal for the whole record, since
// the model replaces it as a whole. The recording's local record (marks, folder,
// context, gaps) lives in the store, not here: the model announces each change it
// makes to it with `recordChanged`, which a paused recording needs most, since
// then nothing else is republished. Main thread only.
class SessionState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString clientId READ clientId NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString source READ source NOTIFY changed)
    Q_PROPERTY(qint64 elapsedMs READ elapsedMs NOTIFY changed)
    // The recorded time as the views show it ("04:07", "1:02:05").
    Q_PROPERTY(QString clock READ clock NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(float micLevel READ micLevel NOTIFY changed)
    Q_PROPERTY(float systemLevel READ systemLevel NOTIFY changed)
    Q_PROPERTY(int closedChunks READ closedChunks NOTIFY changed)
    Q_PROPERTY(int uploadedChunks READ uploadedChunks NOTIFY changed)
    Q_PROPERTY(bool stopping READ stopping NOTIFY changed)
    Q_PROPERTY(bool liveOn READ liveOn NOTIFY changed)
    Q_PROPERTY(bool startedWithTiro READ startedWithTiro NOTIFY changed)
    Q_PROPERTY(bool micHeard READ micHeard NOTIFY changed)
    Q_PROPERTY(bool systemHeard READ systemHeard NOTIFY changed)
    Q_PROPERTY(bool inputLost READ inputLost NOTIFY changed)
    Q_PROPERTY(QString lostSource READ lostSource NOTIFY changed) // "mic" or "system"; empty while none
    Q_PROPERTY(QString lostTitle READ lostTitle NOTIFY changed)
    Q_PROPERTY(QString lostWhy READ lostWhy NOTIFY changed)

public:
    explicit SessionState(QObject *parent = nullptr) : QObject(parent) {}

    const std::optional<Session> &value() const { return m_value; }
    // Replaces the record; signals only when it differs.
    void publish(const std::optional<Session> &value);

    bool active() const { return m_value.has_value(); }
    QString clientId() const { return get().clientId; }
    QString kind() const { return get().kind; }
    QString source() const { return m_value ? toString(m_value->source) : QString(); }
    qint64 elapsedMs() const { return get().elapsedMs; }
    QString clock() const { return ::clock(get().elapsedMs); }
    bool paused() const { return get().paused; }
    float micLevel() const { return get().micLevel; }
    float systemLevel() const { return get().systemLevel; }
    int closedChunks() const { return get().closedChunks; }
    int uploadedChunks() const { return get().uploadedChunks; }
    bool stopping() const { return get().stopping; }
    bool liveOn() const { return get().liveOn; }
    bool startedWithTiro() const { return get().startedWithTiro; }
    bool micHeard() const { return get().micHeard; }
    bool systemHeard() const { return get().systemHeard; }
    bool inputLost() const { return m_value && m_value->lost; }
    QString lostSource() const { return m_value && m_value->lost ? m_value->lost->source : QString(); }
    QString lostTitle() const;
    QString lostWhy() const;

Q_SIGNALS:
    void changed();
    void recordChanged();

private:
    const Session &get() const;

    std::optional<Session> m_value;
};
