#pragma once

#include <QString>

// The error of the capture path: one case carrying a ready-to-show message
// (already in the UI language that was current when it was made).
struct CaptureError
{
    QString message;

    QString description() const { return message; }
    bool operator==(const CaptureError &) const = default;
};
