/*
 * Finds views among the program's Qt resources, with an empty URL for a missing one.
 */
#include "views/library/ViewFiles.h"

#include <QFileInfo>

namespace {

const QString root = QStringLiteral(":/qt/qml/Ostrel/qml/");

} // namespace

bool ViewFiles::exists(const QString &path)
{
    // A ".." could climb out of the qml folder.
    return !path.isEmpty() && !path.contains(QLatin1String("..")) && QFileInfo(root + path).isFile();
}

QUrl ViewFiles::url(const QString &path)
{
    // The root starts with ":/", so "qrc" in front makes "qrc:/".
    return exists(path) ? QUrl(QStringLiteral("qrc") + root + path) : QUrl();
}
