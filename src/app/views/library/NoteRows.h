#pragma once

#include <QObject>
#include <QString>
#include <QTimeZone>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the main area and the notes list show: the sliding panel's width and
// corners, the texts and tones of a note row, a waiting recording's status and
// the page title. Texts follow the current UI language, so callers sit under a
// LangRedraw root. Pure; main thread for QML, any thread from C++.
class NoteRows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal columnMax MEMBER columnMax CONSTANT)

public:
    // How a row's state part is drawn.
    enum Tone { NoTone, AccentTone, DangerTone, CautionTone };
    Q_ENUM(Tone)

    struct State
    {
        QString text; // empty: no state part
        Tone tone = NoTone;
        bool busy = false; // a spinner before the text

        bool operator==(const State &) const = default;
    };

    using QObject::QObject;

    static constexpr qreal pageStrip = 64;   // the page left visible beside a panel
    static constexpr qreal panelMax = 1120;
    static constexpr qreal panelMin = 560;
    static constexpr qreal cornerRadius = 20;
    static constexpr qreal columnMax = 980;  // the list column's widest

    // The panel covers the column when expanded; else it leaves a strip of the
    // page but never gets narrower than the column or panelMin allow.
    Q_INVOKABLE static qreal panelWidth(qreal columnWidth, bool expanded);
    Q_INVOKABLE static qreal panelRadius(bool expanded) { return expanded ? 0 : cornerRadius; }

    // "3:07 PM" / "오후 3:07" in `zone`; the empty text for an absent or
    // unreadable ISO-8601 time.
    static QString timeOfDay(const std::optional<QString> &iso, const QTimeZone &zone);
    Q_INVOKABLE static QString timeOfDay(const QString &iso);

    // Processing (a spinner unless failed) wins over the review count.
    static State state(const QString &progress, qint64 reviewCount);
    Q_INVOKABLE static QString stateText(const QString &progress, qint64 reviewCount)
    {
        return state(progress, reviewCount).text;
    }
    Q_INVOKABLE static int stateTone(const QString &progress, qint64 reviewCount)
    {
        return state(progress, reviewCount).tone;
    }
    Q_INVOKABLE static bool stateBusy(const QString &progress, qint64 reviewCount)
    {
        return state(progress, reviewCount).busy;
    }

    // The server's title, else the untitled name of the kind.
    Q_INVOKABLE static QString title(const QString &title, const QString &kind);
    // "강의" / "Lecture", "회의" / "Meeting"; empty for any other kind.
    Q_INVOKABLE static QString kindLabel(const QString &kind);
    // Only the all-notes list names a note's folder (a folder's own list does not).
    Q_INVOKABLE static bool showsFolder(const QString &folderFilter, const QString &folder)
    {
        return folderFilter.isEmpty() && !folder.isEmpty();
    }
    // The folder's name, else "All notes".
    Q_INVOKABLE static QString pageTitle(const QString &folderFilter);

    // A recording still waiting on this computer: its title, else the kind's
    // recording name; and its status line. `canUpload` is the loaded profile's
    // flag (false while no profile is loaded).
    Q_INVOKABLE static QString waitingTitle(const QString &title, const QString &kind);
    Q_INVOKABLE static QString waitingStatus(bool signedOut, const QString &lastError, bool canUpload);
};
