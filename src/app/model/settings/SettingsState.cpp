/*
 * A setter works in a fixed order: it writes the value to QSettings, hands it to the shared box or
 * the language store where one keeps a copy, and only then compares it with the field, sets the
 * field and emits the signal. A slot therefore finds the stored value, the copy and the getter
 * already in agreement. The flags without such a copy share setFlag for these steps.
 */
#include "SettingsState.h"

#include "SharedSettings.h"
#include "model/ThreadCheck.h"

#include "model/LangStore.h"
#include "text/Lang.h"

// The start values go into the fields alone: nothing is emitted, and neither the shared box nor
// the language store gets its start value from here.
SettingsState::SettingsState(std::shared_ptr<QSettings> settings, std::shared_ptr<SharedSettings> shared,
                             const StartSettings &start, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_shared(std::move(shared))
    , m_baseURL(start.baseURL)
    , m_defaultSource(start.defaultSource)
    , m_followTiro(start.followTiro)
    , m_lastKind(start.lastKind)
    , m_showLiveText(start.showLiveText)
    , m_refineLive(start.refineLive)
    , m_autoCheckNames(start.autoCheckNames)
    , m_autoCaptions(start.autoCaptions)
    , m_translateOn(start.translateOn)
    , m_translateLang(start.translateLang)
    , m_keepAudio(start.keepAudio)
    , m_detectMeetings(start.detectMeetings)
    , m_language(start.language)
    , m_deviceId(start.deviceId)
{
}

// The setters write through here, so the thread check also covers an assignment that turns out to
// change nothing.
void SettingsState::store(const QString &key, const QVariant &value)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    m_settings->setValue(key, value);
}

void SettingsState::setFlag(bool &field, bool value, const QString &key, void (SettingsState::*changed)())
{
    store(key, value);
    // Tested only after the write, because the field may hold a default that was never stored:
    // with no "followTiro" key the field starts false, and setting false still writes the key.
    if (field == value)
        return;
    field = value;
    Q_EMIT(this->*changed)();
}

void SettingsState::setBaseURL(const QString &url)
{
    // Assigning the address that RADEZ_ARA_SERVER gave at start emits nothing but stores it, so it
    // outlasts the variable.
    store(QStringLiteral("baseURL"), url);
    m_shared->setBaseURL(url);
    if (m_baseURL == url)
        return;
    m_baseURL = url;
    Q_EMIT baseURLChanged();
}

void SettingsState::setDefaultSource(CaptureSource source)
{
    // captureSourceFromString must be able to read back what toString writes here, or the next
    // start falls back to CaptureSource::both.
    store(QStringLiteral("source"), toString(source));
    if (m_defaultSource == source)
        return;
    m_defaultSource = source;
    Q_EMIT defaultSourceChanged();
}

void SettingsState::setDefaultSourceText(const QString &text)
{
    if (const std::optional<CaptureSource> source = captureSourceFromString(text))
        setDefaultSource(*source);
}

void SettingsState::setFollowTiro(bool on)
{
    setFlag(m_followTiro, on, QStringLiteral("followTiro"), &SettingsState::followTiroChanged);
}

void SettingsState::setLastKind(const QString &kind)
{
    store(QStringLiteral("kind"), kind);
    if (m_lastKind == kind)
        return;
    m_lastKind = kind;
    Q_EMIT lastKindChanged();
}

void SettingsState::setShowLiveText(bool on)
{
    setFlag(m_showLiveText, on, QStringLiteral("showLiveText"), &SettingsState::showLiveTextChanged);
}

void SettingsState::setRefineLive(bool on)
{
    setFlag(m_refineLive, on, QStringLiteral("refineLive"), &SettingsState::refineLiveChanged);
}

void SettingsState::setAutoCheckNames(bool on)
{
    setFlag(m_autoCheckNames, on, QStringLiteral("autoCheckNames"), &SettingsState::autoCheckNamesChanged);
}

void SettingsState::setAutoCaptions(bool on)
{
    setFlag(m_autoCaptions, on, QStringLiteral("autoCaptions"), &SettingsState::autoCaptionsChanged);
}

void SettingsState::setTranslateOn(bool on)
{
    setFlag(m_translateOn, on, QStringLiteral("translateOn"), &SettingsState::translateOnChanged);
}

void SettingsState::setTranslateLang(const QString &code)
{
    // The code is stored as given; the check against the known languages is made when the settings
    // are read at start.
    store(QStringLiteral("translateLang"), code);
    if (m_translateLang == code)
        return;
    m_translateLang = code;
    Q_EMIT translateLangChanged();
}

void SettingsState::setKeepAudio(bool on)
{
    store(QStringLiteral("keepAudio"), on);
    // The reason for not using setFlag: the box must hold the new flag before a slot on
    // keepAudioChanged can set off work that reads it on another thread.
    m_shared->setKeepAudio(on);
    if (m_keepAudio == on)
        return;
    m_keepAudio = on;
    Q_EMIT keepAudioChanged();
}

void SettingsState::setDetectMeetings(bool on)
{
    setFlag(m_detectMeetings, on, QStringLiteral("detectMeetings"), &SettingsState::detectMeetingsChanged);
}

void SettingsState::setLanguage(const QString &language)
{
    store(Lang::settingKey, language);
    // Runs before the comparison, so choosing the current language again still applies it.
    // m_language keeps the value asked for, whatever the language store makes of it.
    LangStore::instance()->apply(language);
    if (m_language == language)
        return;
    m_language = language;
    Q_EMIT languageChanged();
}
