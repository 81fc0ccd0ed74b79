/*
 * Reads a screenshot run's options from environment variables, and gives each script the short
 * word that names it.
 */
#include "shell/shots/ShotOptions.h"

std::optional<ShotOptions> ShotOptions::fromEnvironment(const QProcessEnvironment &env)
{
    const QString folder = env.value(QStringLiteral("RADEZ_ARA_SNAPSHOT"));
    if (folder.isEmpty())
        return std::nullopt;
    const auto on = [&env](const char *name) { return env.value(QLatin1String(name)) == QLatin1String("1"); };
    // Fields not assigned below keep their defaults, so an environment run has pace 1.0 and a 1180
    // by 760 window.
    ShotOptions o;
    o.folder = folder;
    o.dark = on("RADEZ_ARA_SNAPSHOT_DARK");
    if (on("RADEZ_ARA_SNAPSHOT_AUTH"))
        o.script = Script::auth;
    else if (on("RADEZ_ARA_SNAPSHOT_TRANSLATE"))
        o.script = Script::translate;
    else if (on("RADEZ_ARA_SNAPSHOT_NAMES"))
        o.script = Script::names;
    else if (on("RADEZ_ARA_SNAPSHOT_GAPS"))
        o.script = Script::gaps;
    return o;
}

QString ShotOptions::scriptName(Script script)
{
    switch (script) {
    case Script::main: return QStringLiteral("main");
    case Script::names: return QStringLiteral("names");
    case Script::gaps: return QStringLiteral("gaps");
    case Script::auth: return QStringLiteral("auth");
    case Script::translate: return QStringLiteral("translate");
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn about a
    // new unnamed script.
    return {};
}
