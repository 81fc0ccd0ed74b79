#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The keyboard shortcuts card: each row's keys, written with Ctrl, Shift and
// Alt as the menus here bind them (the same in both languages), and what it
// does in the current UI language.
class Shortcuts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    struct Row
    {
        QString keys;
        QString text;
        bool operator==(const Row &) const = default;
    };

    static QList<Row> rows();
    // The rows as maps with "keys" and "text", for the sheet's repeater (a
    // fixed table, so a plain list rather than a list model).
    Q_INVOKABLE static QVariantList list();
    Q_INVOKABLE static QString title();
    Q_INVOKABLE static QString close();
};
