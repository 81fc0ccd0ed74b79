#include <QtQml/qqmlextensionplugin.h>

// The QML modules live in static libraries; their plugins must be pulled in by hand.
Q_IMPORT_QML_PLUGIN(OstrelPlugin)
Q_IMPORT_QML_PLUGIN(OstrelModelPlugin)
