#pragma once

#include "views/recording/CaptionPanel.h"
#include "model/app/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The content of the tray icon's menu: the recording's state and controls (or
// the two starts while idle), then the window, the to-dos and quit. Entries
// are worked out again whenever the session, the meeting hint or the captions
// window changes; none is ever disabled.
// Main thread only.
class TrayMenu : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(CaptionPanel *captions READ captions WRITE setCaptions NOTIFY modelChanged)
    // Each entry a map: "kind" ("text", "action", "separator"), "text", and
    // "command" (a Command; -1 on the entries that do not act). Not a list
    // model: the entries fill a platform menu, which has no view to keep, and
    // its filler changes the texts in place while the shape stays.
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    // What an entry does when chosen.
    enum Command {
        RecordLecture,
        RecordMeeting,
        PauseOrResume,
        StopRecording,
        Bookmark,
        ToggleCaptions,
        OpenWindow,
        OpenTodos,
        Quit,
    };
    Q_ENUM(Command)

    struct Entry
    {
        enum class Kind { text, action, separator };
        Kind kind = Kind::action;
        QString text;
        std::optional<Command> command; // set on the action entries only

        bool operator==(const Entry &) const = default;
    };
    struct State
    {
        bool recording = false;
        bool paused = false;
        qint64 elapsedMs = 0;
        QString meetingHint;
        bool captionsShown = false;
    };

    static QList<Entry> entriesFor(const State &state);

    explicit TrayMenu(QObject *parent = nullptr);

    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);
    CaptionPanel *captions() const { return m_captions; }
    void setCaptions(CaptionPanel *captions);
    QVariantList entries() const;

    // Runs an entry's command; the starts and the to-dos bring the window forward.
    Q_INVOKABLE void trigger(TrayMenu::Command command);

Q_SIGNALS:
    void modelChanged();
    void entriesChanged();
    // No main window is left to bring forward: the shell opens a new one.
    void openWindowRequested();

private:
    void refresh();
    void showWindow();

    QPointer<AppModel> m_model;
    QPointer<CaptionPanel> m_captions;
    QList<Entry> m_entries;
};
