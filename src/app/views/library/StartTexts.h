#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The texts of the list's top bar: the split start button and its menu, the
// audio-source menu and the running-recording pill. In the current UI language;
// callers sit under a LangRedraw root. Pure.
class StartTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // "강의 녹음 시작" / "Record lecture"; a kind outside lecture and meeting
    // leaves its word out (" 녹음 시작" / "Record ").
    Q_INVOKABLE static QString startTitle(const QString &lastKind);
    // The arrow menu's entries to record a kind ("lecture", "meeting"), checked
    // ("✓ ") for the last kind used.
    Q_INVOKABLE static QString kindEntry(const QString &kind, const QString &lastKind);
    // The source menu: the values in menu order, and an entry's title (checked
    // for the current default source).
    Q_INVOKABLE static QStringList sources();
    Q_INVOKABLE static QString sourceLabel(const QString &source);
    Q_INVOKABLE static QString sourceEntry(const QString &source, const QString &current);

    // The pill: "Recording" or "Paused"; the lost-input text, empty while
    // nothing is lost or the recording is paused.
    Q_INVOKABLE static QString pillState(bool paused);
    Q_INVOKABLE static QString lostText(bool lost, const QString &lostSource, bool paused);
    Q_INVOKABLE static QString clock(qint64 elapsedMs);

    // The import's open dialog: its message (the dialog's title here) and its
    // file filter, audio files and MPEG-4 and QuickTime movies.
    Q_INVOKABLE static QString importMessage();
    Q_INVOKABLE static QStringList importFilters();
};
