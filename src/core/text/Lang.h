#pragma once

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The UI language. Made from text only by exact match ("ko", "en").
enum class UILang { ko, en };

std::optional<UILang> uiLangFromString(const QString &text);
QString toString(UILang lang);

// The process-wide UI language. Korean until the first apply(); read from every
// thread, so each access is one short locked load or store.
namespace Lang {

inline const QString settingKey = QStringLiteral("appLanguage");
const QStringList &settings(); // "system", "ko", "en"

UILang current();
void setCurrent(UILang lang);
bool isEnglish();
QLocale locale(); // en_US or ko_KR, following current()

// Pure: environment beats setting, setting beats the system's first preferred language.
UILang resolve(const std::optional<QString> &setting, const QStringList &preferred,
               const QMap<QString, QString> &env);

// Resolves with the system's preferred languages and the process environment,
// stores the result and returns it.
UILang apply(const std::optional<QString> &setting);

} // namespace Lang

// Picks the Korean or the English form by the current UI language.
QString T(const QString &ko, const QString &en);

// "1 place", "0 places", "2 people" (with the irregular form given).
QString plural(qint64 n, const QString &word, const std::optional<QString> &pluralForm = std::nullopt);

// "%02d:%02d" below one hour, "%d:%02d:%02d" from one hour; negative counts as 0.
QString clock(qint64 ms);

namespace TemplateNames {
const QMap<QString, QString> &english();
QString display(const QString &id, const QString &name);
} // namespace TemplateNames
