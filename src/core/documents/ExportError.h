#pragma once

#include <QString>

// The error of writing an exported document (Word or PDF): a ready-to-show message
// in the UI language that was current when it was made.
struct ExportError
{
    ExportError() = default;
    ExportError(QString message) : m_message(std::move(message)) {}

    const QString &message() const { return m_message; }
    bool operator==(const ExportError &) const = default;

private:
    QString m_message;
};
