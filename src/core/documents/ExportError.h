#pragma once

#include <QString>

// The error of writing an exported document (Word or PDF): a ready-to-show message
// in the UI language that was current when it was made.
struct ExportError
{
    QString message;

    QString description() const { return message; }
    bool operator==(const ExportError &) const = default;
};
