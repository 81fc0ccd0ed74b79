#pragma once

#include "StartSettings.h"

#include <QObject>
#include <QSettings>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class SharedSettings;

// The user's settings as the views bind to them. Every assignment stores the value
// under its key at once (also an unchanged value); the base address and the
// keep-audio flag are also copied into the shared box that the services read.
// Main thread only.
class SettingsState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(QString baseURL READ baseURL WRITE setBaseURL NOTIFY baseURLChanged)
    Q_PROPERTY(QString defaultSource READ defaultSourceText WRITE setDefaultSourceText NOTIFY defaultSourceChanged)
    Q_PROPERTY(bool followTiro READ followTiro WRITE setFollowTiro NOTIFY followTiroChanged)
    Q_PROPERTY(QString lastKind READ lastKind WRITE setLastKind NOTIFY lastKindChanged)
    Q_PROPERTY(bool showLiveText READ showLiveText WRITE setShowLiveText NOTIFY showLiveTextChanged)
    Q_PROPERTY(bool refineLive READ refineLive WRITE setRefineLive NOTIFY refineLiveChanged)
    Q_PROPERTY(bool autoCheckNames READ autoCheckNames WRITE setAutoCheckNames NOTIFY autoCheckNamesChanged)
    Q_PROPERTY(bool autoCaptions READ autoCaptions WRITE setAutoCaptions NOTIFY autoCaptionsChanged)
    Q_PROPERTY(bool translateOn READ translateOn WRITE setTranslateOn NOTIFY translateOnChanged)
    Q_PROPERTY(QString translateLang READ translateLang WRITE setTranslateLang NOTIFY translateLangChanged)
    Q_PROPERTY(bool keepAudio READ keepAudio WRITE setKeepAudio NOTIFY keepAudioChanged)
    Q_PROPERTY(bool detectMeetings READ detectMeetings WRITE setDetectMeetings NOTIFY detectMeetingsChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY languageChanged)
    Q_PROPERTY(QString deviceId READ deviceId CONSTANT)

public:
    // Takes the values read at start without storing them.
    SettingsState(std::shared_ptr<QSettings> settings, std::shared_ptr<SharedSettings> shared,
                  const StartSettings &start, QObject *parent = nullptr);

    QString baseURL() const { return m_baseURL; }
    CaptureSource defaultSource() const { return m_defaultSource; }
    QString defaultSourceText() const { return toString(m_defaultSource); }
    bool followTiro() const { return m_followTiro; }
    QString lastKind() const { return m_lastKind; }
    bool showLiveText() const { return m_showLiveText; }
    bool refineLive() const { return m_refineLive; }
    bool autoCheckNames() const { return m_autoCheckNames; }
    bool autoCaptions() const { return m_autoCaptions; }
    bool translateOn() const { return m_translateOn; }
    QString translateLang() const { return m_translateLang; }
    bool keepAudio() const { return m_keepAudio; }
    bool detectMeetings() const { return m_detectMeetings; }
    QString language() const { return m_language; }
    QString deviceId() const { return m_deviceId; }
    // The developer flag "devMenu" (absent: false), read anew on every call.
    bool devMenu() const { return m_settings->value(QStringLiteral("devMenu"), false).toBool(); }

    void setBaseURL(const QString &url);
    void setDefaultSource(CaptureSource source);
    // An unknown text is refused (the setting keeps its value).
    void setDefaultSourceText(const QString &text);
    void setFollowTiro(bool on);
    void setLastKind(const QString &kind);
    void setShowLiveText(bool on);
    void setRefineLive(bool on);
    void setAutoCheckNames(bool on);
    void setAutoCaptions(bool on);
    void setTranslateOn(bool on);
    void setTranslateLang(const QString &code);
    void setKeepAudio(bool on);
    void setDetectMeetings(bool on);
    // Applies the interface language at once, through the views' language store
    // (RADEZ_ARA_LANG still wins).
    void setLanguage(const QString &language);

Q_SIGNALS:
    void baseURLChanged();
    void defaultSourceChanged();
    void followTiroChanged();
    void lastKindChanged();
    void showLiveTextChanged();
    void refineLiveChanged();
    void autoCheckNamesChanged();
    void autoCaptionsChanged();
    void translateOnChanged();
    void translateLangChanged();
    void keepAudioChanged();
    void detectMeetingsChanged();
    void languageChanged();

private:
    void store(const QString &key, const QVariant &value);
    void setFlag(bool &field, bool value, const QString &key, void (SettingsState::*changed)());

    std::shared_ptr<QSettings> m_settings;
    std::shared_ptr<SharedSettings> m_shared;
    QString m_baseURL;
    CaptureSource m_defaultSource;
    bool m_followTiro;
    QString m_lastKind;
    bool m_showLiveText;
    bool m_refineLive;
    bool m_autoCheckNames;
    bool m_autoCaptions;
    bool m_translateOn;
    QString m_translateLang;
    bool m_keepAudio;
    bool m_detectMeetings;
    QString m_language;
    QString m_deviceId;
};
