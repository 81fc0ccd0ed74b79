#pragma once

#include "views/recording/CaptionPanel.h"
#include "model/app/AppModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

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
    // Each entry a map: "kind" ("text", "action", "separator"), "text", "action".
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)

public:
    struct Entry
    {
        enum class Kind { text, action, separator };
        Kind kind = Kind::action;
        QString text;
        QString action; // what `trigger` runs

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

    // Runs an entry's action: "lecture", "meeting", "pause", "stop", "bookmark",
    // "captions", "window", "todos", "quit".
    Q_INVOKABLE void trigger(const QString &action);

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
