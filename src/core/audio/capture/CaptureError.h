#pragma once

#include <QString>

// The error of the capture path: one case carrying a ready-to-show message
// (already in the UI language that was current when it was made).
struct CaptureError
{
    CaptureError() = default;
    CaptureError(QString message) : m_message(std::move(message)) {}

    const QString &message() const { return m_message; }
    bool operator==(const CaptureError &) const = default;

private:
    QString m_message;
};
