/*
 * Holds the UI language the views show, in one object for C++ and QML, and signals when a setting
 * resolves to a different one.
 */
#include "model/LangStore.h"

#include <QJSEngine>
#include <QSettings>

LangStore::LangStore()
    : m_lang(Lang::current())
{
}

LangStore *LangStore::instance()
{
    static LangStore *const store = new LangStore;
    return store;
}

LangStore *LangStore::create(QQmlEngine *, QJSEngine *)
{
    LangStore *store = instance();
    // Without this the QML engine could delete an object that C++ callers still hold.
    QJSEngine::setObjectOwnership(store, QJSEngine::CppOwnership);
    return store;
}

UILang LangStore::apply(const QString &setting)
{
    // Lang first: the texts rebuilt on the signal must already read the new language.
    const UILang lang = Lang::apply(setting);
    if (lang != m_lang) {
        m_lang = lang;
        Q_EMIT langChanged();
    }
    return lang;
}

void LangStore::choose(const QString &setting)
{
    QSettings().setValue(Lang::settingKey, setting);
    apply(setting);
}
