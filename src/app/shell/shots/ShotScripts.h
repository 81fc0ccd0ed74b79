#pragma once

#include "shell/shots/ShotOptions.h"

#include <QList>
#include <QSize>
#include <QString>

// One step of a script: what is prepared, then at most one picture.
struct ShotAction
{
    enum class Kind {
        run,        // a statement on `app` (the model), `stage`, `kinds` (sheet kinds) and `tabs` (note tabs)
        pause,      // a fixed wait, scaled by the run's pace
        waitWhile,  // polls a condition once a second, at most `seconds` times
        stopUnless, // the script ends here when the condition is false
    };
    Kind kind = Kind::run;
    QString text;
    double seconds = 0;
};

struct ShotScene
{
    enum class Capture { window, offscreen, none };
    QString name;   // the picture's file name without ".png"
    QString when;   // a condition; false skips the scene with its preparation
    QList<ShotAction> prepare;
    Capture capture = Capture::window;
    QString view;   // offscreen: the QML type rendered alone
    QSize size;     // offscreen: its window's size
    // A condition the picture waits for besides the settled views: what the
    // scene shows has arrived (a list filled, an answer given).
    QString ready;
};

namespace ShotScripts {
// The whole run of one variant: the opening (the first picture and the first note
// opened, where the variant has them) followed by the variant's own scenes.
QList<ShotScene> script(ShotOptions::Script variant);
// Every picture a variant writes when the account has what each scene needs.
QStringList sceneNames(ShotOptions::Script variant);
} // namespace ShotScripts
