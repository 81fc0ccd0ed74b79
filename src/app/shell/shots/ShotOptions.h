#pragma once

#include <QProcessEnvironment>
#include <QSize>
#include <QString>

#include <optional>

// How the screenshot mode was asked for. It is switched on by environment only:
// nothing in the interface leads to it.
struct ShotOptions
{
    // Which fixed script runs after the window is sized.
    enum class Script { main, names, gaps, auth, translate };

    QString folder;            // where "<scene>.png" files go
    bool dark = false;         // the whole program in the dark look
    Script script = Script::main;
    // Multiplies every fixed pause; tests run the scripts faster, since each
    // scene waits for the views to settle anyway.
    double pace = 1.0;
    // Ask the application to quit when the script ends (the real program does).
    bool quitAtEnd = true;
    // The main window's size for every picture; tests also take the smallest
    // window the program allows.
    QSize windowSize{1180, 760};

    // None when RADEZ_ARA_SNAPSHOT is missing or empty. A variant counts only
    // when its variable is exactly "1"; sign-in wins over translation, which wins
    // over the names check, which wins over the lost-input script.
    static std::optional<ShotOptions> fromEnvironment(const QProcessEnvironment &env);
    static QString scriptName(Script script);
};
