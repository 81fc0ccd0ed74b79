#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one in-place edit of the application: the key of the element being
// edited ("" for none), the note it was opened on, and whether the serial edit
// queue is busy. Every EditableText watches the key, so setting another key
// ends the open edit, and any code that sets or clears the key opens or closes
// one.
//
// An edit belongs to the note that was open when it started: its commit (which
// runs while the key changes) reads `noteId`, and when another note opens (or
// none) the edit ends first, still under its own note, so what was typed is
// saved there and never lands in the note opened after. The model owns one.
//
// Keys: "item:" + item id, "seg:" + segment number, "topic:" + topic id +
// ":title" or ":b" + bullet position. Main thread only.
class InlineEdits : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool working READ working WRITE setWorking NOTIFY workingChanged)

public:
    using QObject::QObject;

    QString key() const { return m_key; }
    void setKey(const QString &key);
    bool working() const { return m_working; }
    void setWorking(bool working);
    // The note the open edit belongs to ("" while none is open); during the
    // change of the key, the note of the edit that closes.
    QString noteId() const { return m_noteId; }
    QString openNote() const { return m_openNote; }
    // The note now open ("" for none). An edit opened on another note ends
    // here, committing to that note, before anything of the new note shows.
    void setOpenNote(const QString &id);

    // Ends whichever edit is open (the pane backgrounds call it).
    Q_INVOKABLE void end() { setKey({}); }

Q_SIGNALS:
    void keyChanged();
    void workingChanged();

private:
    QString m_key;
    QString m_noteId;
    QString m_openNote;
    bool m_working = false;
};
