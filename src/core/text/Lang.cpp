/*
 * Keeps the process-wide UI language and the text helpers around it. apply gathers the environment
 * variable, the setting and the system's languages, lets resolve choose and stores the result
 * through setCurrent. From then on current, and through it isEnglish, locale, T and
 * TemplateNames::display, answer from that stored value. A switch affects later calls, while
 * strings already returned keep their language. plural and clock do not look at the language.
 */
#include "text/Lang.h"

#include <QProcessEnvironment>

#include <mutex>

namespace {

// Built on first use, so the mutex is ready even when a static initializer in another file asks
// for the language.
std::mutex &langMutex()
{
    static std::mutex mutex;
    return mutex;
}

UILang storedLang = UILang::ko;

} // namespace

std::optional<UILang> uiLangFromString(const QString &text)
{
    if (text == QLatin1String("ko"))
        return UILang::ko;
    if (text == QLatin1String("en"))
        return UILang::en;
    return std::nullopt;
}

QString toString(UILang lang)
{
    return lang == UILang::en ? QStringLiteral("en") : QStringLiteral("ko");
}

namespace Lang {

const QStringList &settings()
{
    static const QStringList values{QStringLiteral("system"), QStringLiteral("ko"), QStringLiteral("en")};
    return values;
}

UILang current()
{
    std::lock_guard lock(langMutex());
    return storedLang;
}

void setCurrent(UILang lang)
{
    std::lock_guard lock(langMutex());
    storedLang = lang;
}

bool isEnglish()
{
    return current() == UILang::en;
}

QLocale locale()
{
    return isEnglish() ? QLocale(QStringLiteral("en_US")) : QLocale(QStringLiteral("ko_KR"));
}

UILang resolve(const std::optional<QString> &setting, const QStringList &preferred,
               const QMap<QString, QString> &env)
{
    const auto envIt = env.constFind(QStringLiteral("RADEZ_ARA_LANG"));
    if (envIt != env.constEnd()) {
        // Lower-cased first, so "EN" counts here, while the setting below must match exactly. An
        // unknown value such as "fr" is ignored and the setting decides.
        if (const auto fromEnv = uiLangFromString(envIt.value().toLower()))
            return *fromEnv;
    }
    // "system" names no language, so it falls through to the preferred languages, as an absent or
    // unknown setting does.
    if (setting) {
        if (const auto fromSetting = uiLangFromString(*setting))
            return *fromSetting;
    }
    // Just the first entry counts: {"en-US", "ko-KR"} gives English although Korean is listed. An
    // empty list gives English too, unlike the Korean default that holds before the first apply.
    const QString first = preferred.isEmpty() ? QString() : preferred.first().toLower();
    return first.startsWith(QLatin1String("ko")) ? UILang::ko : UILang::en;
}

UILang apply(const std::optional<QString> &setting)
{
    QMap<QString, QString> env;
    const QProcessEnvironment system = QProcessEnvironment::systemEnvironment();
    if (system.contains(QStringLiteral("RADEZ_ARA_LANG")))
        env.insert(QStringLiteral("RADEZ_ARA_LANG"), system.value(QStringLiteral("RADEZ_ARA_LANG")));
    const UILang lang = resolve(setting, QLocale::system().uiLanguages(), env);
    setCurrent(lang);
    return lang;
}

} // namespace Lang

// The choice is made at each call, so a text kept by the caller must be asked for again after a
// language change.
QString T(const QString &ko, const QString &en)
{
    return Lang::isEnglish() ? en : ko;
}

QString plural(qint64 n, const QString &word, const std::optional<QString> &pluralForm)
{
    QString text = QString::number(n) + QLatin1Char(' ');
    // Exactly 1 takes the singular; 0 and negative numbers take the plural form.
    if (n == 1)
        return text + word;
    return text + (pluralForm ? *pluralForm : word + QLatin1Char('s'));
}

QString clock(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    // Whole seconds, rounded down: 59,999 ms shows as 00:59, and 3,599,999 ms as 59:59, just short
    // of the hour form.
    const qint64 s = ms / 1000;
    if (ms >= 3'600'000) {
        // For 3,725,000 ms, s is 3725: 1 hour, then 125 / 60 = 2 minutes and 5 seconds, shown as
        // 1:02:05.
        return QString::asprintf("%lld:%02d:%02d", static_cast<long long>(ms / 3'600'000),
                                 static_cast<int>((s % 3600) / 60), static_cast<int>(s % 60));
    }
    return QString::asprintf("%02lld:%02d", static_cast<long long>(s / 60), static_cast<int>(s % 60));
}

namespace TemplateNames {

// Keyed by template id. Several ids share a name ("Prose summary", "Blog post"), so a name cannot
// be turned back into its id.
const QMap<QString, QString> &english()
{
    static const QMap<QString, QString> names{
        {QStringLiteral("tpl_meeting_general"), QStringLiteral("General meeting notes")},
        {QStringLiteral("tpl_meeting_weekly"), QStringLiteral("Weekly / recurring meeting")},
        {QStringLiteral("tpl_meeting_prose"), QStringLiteral("Prose summary")},
        {QStringLiteral("tpl_lecture_summary"), QStringLiteral("Key points summary")},
        {QStringLiteral("tpl_lecture_cornell"), QStringLiteral("Cornell notes")},
        {QStringLiteral("tpl_lecture_prose"), QStringLiteral("Prose summary")},
        {QStringLiteral("tpl_meeting_onepage"), QStringLiteral("One-page document")},
        {QStringLiteral("tpl_lecture_onepage"), QStringLiteral("One-page document")},
        {QStringLiteral("tpl_lecture_topics"), QStringLiteral("Lecture notes (by topic weight)")},
        {QStringLiteral("tpl_meeting_ir"), QStringLiteral("IR / pitch")},
        {QStringLiteral("tpl_meeting_shareholders"), QStringLiteral("Shareholders' meeting")},
        {QStringLiteral("tpl_meeting_sales"), QStringLiteral("Sales meeting")},
        {QStringLiteral("tpl_meeting_hiring"), QStringLiteral("Hiring interview")},
        {QStringLiteral("tpl_meeting_user_interview"), QStringLiteral("User interview")},
        {QStringLiteral("tpl_meeting_one_on_one"), QStringLiteral("One-on-one")},
        {QStringLiteral("tpl_meeting_coffee"), QStringLiteral("Coffee chat")},
        {QStringLiteral("tpl_meeting_blog"), QStringLiteral("Blog post")},
        {QStringLiteral("tpl_lecture_blog"), QStringLiteral("Blog post")},
    };
    return names;
}

// An id that is not in the table keeps the given name, even when the UI is English.
QString display(const QString &id, const QString &name)
{
    if (Lang::isEnglish()) {
        const auto it = english().constFind(id);
        if (it != english().constEnd())
            return it.value();
    }
    return name;
}

} // namespace TemplateNames
