#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Whole-file replacement that survives a crash or a power loss: the bytes go to a
// temporary file beside the target, are forced to disk, and the temporary file is
// then renamed over the target, so a reader sees the old file or the new one whole.
namespace DurableFile {

// Forces a file's data to disk; fdatasync unless a test stands in for it.
using Sync = std::function<bool(int fd)>;
bool fdatasyncFile(int fd);

bool replace(const QString &path, const QByteArray &bytes, const Sync &sync);

// Forces a folder's entries (a rename, a new file) to disk.
bool syncFolder(const QString &path);

} // namespace DurableFile
