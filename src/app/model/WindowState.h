/*
 * Keeps the values the views bind to and tells them about changes. Every setter passes its field,
 * the new value and a signal to the one set template, which checks the thread, drops an equal
 * value, stores and then emits. The texts are stored as given, without a check against the values
 * the comments list, so callers must pass a valid one. No setter touches another field: keeping
 * related values in step is the caller's task.
 */
#pragma once

#include <QObject>
#include <QThread>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The window-wide state of the recording side that the views read: the one notice,
// the consent question, the import, the meeting hint, the outside recorder's state,
// the recording panel and the draft for the next recording, and the selected note.
// Main thread only; a setter signals only on a change.
class WindowState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(QString notice READ notice WRITE setNotice NOTIFY noticeChanged)
    Q_PROPERTY(bool consentAsked READ consentAsked NOTIFY consentChanged)
    // What the consent question is for: "record", "importFile" or "upload"; empty for none.
    Q_PROPERTY(QString consentThen READ consentThen NOTIFY consentChanged)
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(QString meetingHint READ meetingHint NOTIFY meetingHintChanged)
    Q_PROPERTY(QString tiro READ tiro NOTIFY tiroChanged)
    Q_PROPERTY(bool recordingPanelHidden READ recordingPanelHidden WRITE setRecordingPanelHidden NOTIFY
                   recordingPanelHiddenChanged)
    Q_PROPERTY(QString liveMode READ liveMode WRITE setLiveMode NOTIFY liveModeChanged)
    Q_PROPERTY(QString draftContext READ draftContext WRITE setDraftContext NOTIFY draftContextChanged)
    Q_PROPERTY(QString draftFolder READ draftFolder WRITE setDraftFolder NOTIFY draftFolderChanged)
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY selectionChanged) // empty: none
    Q_PROPERTY(QString serverError READ serverError NOTIFY serverErrorChanged)
    // The sliding panel covers the whole main area (square corners).
    Q_PROPERTY(bool panelExpanded READ panelExpanded WRITE setPanelExpanded NOTIFY panelExpandedChanged)

public:
    explicit WindowState(QObject *parent = nullptr) : QObject(parent) {}

    QString notice() const { return m_notice; }
    bool consentAsked() const { return m_consentAsked; }
    QString consentThen() const { return m_consentThen; }
    bool importing() const { return m_importing; }
    QString meetingHint() const { return m_meetingHint; }
    QString tiro() const { return m_tiro; }
    bool recordingPanelHidden() const { return m_recordingPanelHidden; }
    QString liveMode() const { return m_liveMode; }
    QString draftContext() const { return m_draftContext; }
    QString draftFolder() const { return m_draftFolder; }
    QString selection() const { return m_selection; }
    QString serverError() const { return m_serverError; }
    bool panelExpanded() const { return m_panelExpanded; }

    // Empty texts mean none.
    void setNotice(const QString &v) { set(m_notice, v, &WindowState::noticeChanged); }
    // The notice's alert was closed.
    Q_INVOKABLE void dismissNotice() { setNotice({}); }
    // Shares consentChanged with setConsentThen. Changing both emits twice, and a view that reads
    // on the first signal sees one new value beside one old value, so the order of the two calls
    // is visible.
    void setConsentAsked(bool v) { set(m_consentAsked, v, &WindowState::consentChanged); }
    void setConsentThen(const QString &v) { set(m_consentThen, v, &WindowState::consentChanged); }
    void setImporting(bool v) { set(m_importing, v, &WindowState::importingChanged); }
    void setMeetingHint(const QString &v) { set(m_meetingHint, v, &WindowState::meetingHintChanged); }
    // "notRunning", "idle" or "capturing".
    void setTiro(const QString &v) { set(m_tiro, v, &WindowState::tiroChanged); }
    void setRecordingPanelHidden(bool v) { set(m_recordingPanelHidden, v, &WindowState::recordingPanelHiddenChanged); }
    // "summary" or "script".
    void setLiveMode(const QString &v) { set(m_liveMode, v, &WindowState::liveModeChanged); }
    void setDraftContext(const QString &v) { set(m_draftContext, v, &WindowState::draftContextChanged); }
    void setDraftFolder(const QString &v) { set(m_draftFolder, v, &WindowState::draftFolderChanged); }
    void setSelection(const QString &v) { set(m_selection, v, &WindowState::selectionChanged); }
    void setServerError(const QString &v) { set(m_serverError, v, &WindowState::serverErrorChanged); }
    void setPanelExpanded(bool v) { set(m_panelExpanded, v, &WindowState::panelExpandedChanged); }

Q_SIGNALS:
    void noticeChanged();
    // Notifies for two properties, so bindings to either one are read again when the other
    // changes.
    void consentChanged();
    void importingChanged();
    void meetingHintChanged();
    void tiroChanged();
    void recordingPanelHiddenChanged();
    void liveModeChanged();
    void draftContextChanged();
    void draftFolderChanged();
    void selectionChanged();
    void serverErrorChanged();
    void panelExpandedChanged();

private:
    // T is deduced from the field and from the value, so both must have exactly the same type; the
    // member pointer selects the signal to emit.
    template <typename T>
    void set(T &field, const T &value, void (WindowState::*changed)())
    {
        // Compiled out where Qt's asserts are off, so callers have to keep to the main thread
        // themselves.
        Q_ASSERT_X(QThread::currentThread() == thread(), Q_FUNC_INFO, "published state written off its thread");
        // A null and an empty QString compare equal, so clearing a text that is already empty
        // emits nothing. This check also ends the loop when a handler writes the same value back.
        if (field == value)
            return;
        // Stored before the signal goes out: handlers read the getter and must find the new value
        // there.
        field = value;
        Q_EMIT(this->*changed)();
    }

    QString m_notice;
    // Starts as false beside an empty purpose, so the pair agrees before anything is asked.
    bool m_consentAsked = false;
    QString m_consentThen;
    bool m_importing = false;
    QString m_meetingHint;
    // A first report of "notRunning" equals this start value and emits no signal; views must read
    // the property once instead of waiting for a change.
    QString m_tiro = QStringLiteral("notRunning");
    bool m_recordingPanelHidden = false;
    // Never empty at the start, so a view has a valid mode before the first setLiveMode call.
    QString m_liveMode = QStringLiteral("script");
    QString m_draftContext;
    QString m_draftFolder;
    QString m_selection;
    QString m_serverError;
    bool m_panelExpanded = false;
};
