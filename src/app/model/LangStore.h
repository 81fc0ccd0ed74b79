#pragma once

#include "text/Lang.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// The observable side of the process-wide UI language (Lang): views bind to
// it. A window root with no typing at stake rebuilds its view tree when `lang`
// changes (LangRedraw.qml), so every Korean/English text is chosen afresh;
// sheets and panels whose fields hold typing re-label in place instead
// (LangText.qml). Main thread only; Lang itself may be read from any thread.
class LangStore : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString lang READ langName NOTIFY langChanged)
    Q_PROPERTY(bool english READ english NOTIFY langChanged)

public:
    // The process's store, made on first use, never freed.
    static LangStore *instance();
    // The QML singleton: instance() (C++ ownership).
    static LangStore *create(QQmlEngine *, QJSEngine *);

    UILang lang() const { return m_lang; }
    QString langName() const { return toString(m_lang); }
    bool english() const { return m_lang == UILang::en; }

    // Resolves a setting ("system", "ko", "en"; RADEZ_ARA_LANG wins) into the
    // process-wide language, then publishes it; a result equal to the shown
    // language publishes nothing, so no root is rebuilt.
    UILang apply(const QString &setting);
    // As apply(), after keeping the setting for the next start.
    Q_INVOKABLE void choose(const QString &setting);

    // The text of the current language (T); QML bindings that call it also
    // read `lang` or sit under a LangRedraw root (LangText.t does the former).
    Q_INVOKABLE QString t(const QString &ko, const QString &en) const { return T(ko, en); }

Q_SIGNALS:
    void langChanged();

private:
    LangStore();

    UILang m_lang;
};
