#include "shell/Application.h"
#include "shell/CommandLine.h"

#include <QtQml/qqmlextensionplugin.h>

// The QML module lives in a static library; its plugin must be pulled in by hand.
Q_IMPORT_QML_PLUGIN(OstrelPlugin)
Q_IMPORT_QML_PLUGIN(OstrelModelPlugin)

int main(int argc, char *argv[])
{
    if (const std::optional<int> exitCode = answerBeforeStart(argc, argv))
        return *exitCode;
    return runOstrel(argc, argv);
}
