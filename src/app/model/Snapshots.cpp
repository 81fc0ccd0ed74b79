/*
 * Starts at most one snapshot run per model, and only when the process environment yields shot
 * options; otherwise it does nothing.
 */
#include "AppModel.h"

#include "shell/shots/ShotDriver.h"

#include <QProcessEnvironment>

void AppModel::runSnapshotsIfAsked()
{
    const std::optional<ShotOptions> options = ShotOptions::fromEnvironment(QProcessEnvironment::systemEnvironment());
    if (!options || m_snapshotStarted)
        return;
    m_snapshotStarted = true;
    auto *driver = new ShotDriver(this, *options, this);
    driver->start();
}
