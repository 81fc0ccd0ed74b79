#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts and choices of the panel building blocks (PanelTopBar, Chip,
// TabUnderline, PillPicker under qml/kit), kept out of QML so they are tested.
// Texts follow the current UI language: callers sit under a LangRedraw root.
class PanelKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The size button of the top bar: the symbol and help of the action a
    // click does (expand while normal, restore while expanded).
    Q_INVOKABLE static QString sizeSymbol(bool expanded);
    Q_INVOKABLE static QString sizeHelp(bool expanded);
    Q_INVOKABLE static QString closeSymbol() { return QStringLiteral("arrow.right.to.line"); }
    Q_INVOKABLE static QString closeHelp();

    Q_INVOKABLE static QString modeTitle(const QString &mode);

    // The widths of a row of chips sharing `room` with `spacing` between them:
    // each its natural width while all fit; else the widest are cut to one
    // common width, so short chips stay whole and long ones elide, none below
    // `floor` (or its natural width, when that is smaller).
    Q_INVOKABLE static QList<qreal> chipWidths(const QList<qreal> &natural, qreal room, qreal spacing,
                                               qreal floor = 56);
};
