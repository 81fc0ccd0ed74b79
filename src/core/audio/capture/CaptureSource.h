#pragma once

#include <QList>
#include <QString>

#include <optional>

// Which sources a recording captures. Stored by its text form ("both",
// "system", "mic") in the settings and in the local recording record.
enum class CaptureSource { both, system, mic };

// Exact match of the text form only; anything else gives no source.
std::optional<CaptureSource> captureSourceFromString(const QString &text);
QString toString(CaptureSource source);

// The menu text in the current UI language, read anew on every call.
QString label(CaptureSource source);

// In menu order: both, system, mic.
const QList<CaptureSource> &allCaptureSources();

inline bool capturesMic(CaptureSource source) { return source != CaptureSource::system; }
inline bool capturesSystem(CaptureSource source) { return source != CaptureSource::mic; }
