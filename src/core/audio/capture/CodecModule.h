#pragma once

#include "audio/capture/Codec.h"

#include <QString>

// Loads the codec module the first time a recording or an import needs it and
// keeps it loaded. The module is looked up as the dynamic linker looks up a
// library (the program's RUNPATH: beside the program in the build folder, in
// ../lib/ostrel when installed). Thread-safe.
namespace CodecModule {

// The module's table, or null with `error` set to a ready-to-show message in
// the current UI language.
const Codec::Api *load(QString *error);

// The file name looked up; a test names one that does not exist.
QString fileName();
void setFileName(const QString &name);

} // namespace CodecModule
