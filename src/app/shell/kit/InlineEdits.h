#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The one in-place edit of the application: the key of the element being
// edited ("" for none) and whether the serial edit queue is busy. Every
// EditableText watches it, so setting another key ends the open edit, and any
// code that sets or clears the key opens or closes one. The model owns one.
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

    // Ends whichever edit is open (the pane backgrounds call it).
    Q_INVOKABLE void end() { setKey({}); }

Q_SIGNALS:
    void keyChanged();
    void workingChanged();

private:
    QString m_key;
    bool m_working = false;
};
