#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The symbols the views name (the system symbol names of the original
// design, such as "xmark" or "folder") and the icon file that draws each.
// The files are lucide-static's, shipped in resources/icons and installed
// beside the program. Should one still be missing, the url is empty and views
// draw the symbol's stand-in glyph instead; an unknown name gives an empty url
// and an empty glyph, and nothing is logged.
//
// Main thread only (the image provider reads the immutable table from the
// loader threads).
class Icons : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The process's table, made on first use, never freed.
    static Icons *instance();
    // The QML singleton: instance() (C++ ownership); also gives the engine the
    // "symbol" image provider that tinted() urls use.
    static Icons *create(QQmlEngine *engine, QJSEngine *);

    // The icon file's name for a symbol ("x.svg"), empty for an unknown one.
    static QString fileName(const QString &symbol);
    // The stand-in text for a symbol whose icon file is missing; empty for an
    // unknown one.
    Q_INVOKABLE static QString glyph(const QString &symbol);
    // Whether the symbol is drawn filled (the ".fill" symbols whose picture
    // keeps its meaning when filled, such as play and pause).
    static bool solid(const QString &symbol);
    // Every symbol of the table, in table order.
    static QStringList symbols();
    // Every icon file the table names, sorted, without duplicates.
    static QStringList fileNames();

    // The folder the icon files are read from: the first of the installed
    // share folder, one beside the program and the source tree's that exists;
    // empty when none does.
    QString directory() const { return m_dir; }
    // Points the table at another folder (tests).
    void setDirectory(const QString &dir) { m_dir = dir; }

    // Whether the symbol's icon file is at hand.
    Q_INVOKABLE bool has(const QString &symbol) const { return !path(symbol).isEmpty(); }
    // The icon file of a symbol as a file url; empty when unknown or missing.
    Q_INVOKABLE QUrl url(const QString &symbol) const;
    // The symbol drawn in one colour (the files draw in "currentColor"), as an
    // image url of the "symbol" provider; empty when unknown or missing.
    Q_INVOKABLE QUrl tinted(const QString &symbol, const QColor &color) const;
    // The path of a symbol's file, empty when unknown or missing.
    QString path(const QString &symbol) const;

private:
    Icons();

    QString m_dir;
};
