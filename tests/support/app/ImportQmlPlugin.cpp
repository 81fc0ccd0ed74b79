#include <QtQml/qqmlextensionplugin.h>

// The QML module lives in a static library; its plugin must be pulled in by hand.
Q_IMPORT_QML_PLUGIN(OstrelPlugin)
