#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The texts of the search panel and what its body shows. In the current UI
// language; callers sit under a LangRedraw root. Pure.
class SearchRows : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Body { Prompt, Results, NoneFound };
    Q_ENUM(Body)

    using QObject::QObject;

    // By the field's text trimmed of spaces: nothing typed asks for a text; a
    // search under way shows the (maybe still empty) list.
    Q_INVOKABLE static int body(const QString &fieldText, int resultCount, bool searching);
    Q_INVOKABLE static QString bodyText(int body);

    // Date, duration and folder, the present ones joined by " · ".
    // `durationMs` below 0 means unknown.
    Q_INVOKABLE static QString meta(const QString &startedAt, qint64 durationMs, const QString &folder);
    // "1:02:05  snippet" when the match's time is known (`snippetMs` ≥ 0), else
    // the snippet; empty without a snippet.
    Q_INVOKABLE static QString snippetLine(const QString &snippet, qint64 snippetMs);
};
