#pragma once

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

// Rules for the server's base address and for the addresses made from it.
namespace ServerAddress {

// Removes "/" and " " (only these two) from both ends.
QString trimmed(const QString &base);

// Parses an absolute address strictly; none when the text is not a URL.
std::optional<QUrl> parse(const QString &text);

// Whether a bearer token or live audio may go to this address: https and wss
// always; http and ws only to a loopback host (127.0.0.0/8, ::1, localhost).
bool carriesSecrets(const QUrl &url);
bool isLoopbackHost(const QString &host);

// One path segment made from an id: every character outside the unreserved set is
// percent-encoded, "/" included.
QString segment(const QString &text);
// One query value made from an id, a language or free text: "+", "&", "=", "#" and
// spaces are percent-encoded so they reach the server as they were.
QString queryValue(const QString &text);
// "?name=value&…" with every name and value encoded as queryValue does, in the given
// order; the empty text for no items.
QString query(const QList<std::pair<QString, QString>> &items);

// The address of the live-transcription socket: the base trimmed, "https://" turned
// into "wss://" (else "http://" into "ws://", case-sensitive), then
// "/v1/live?language=" + the language + "&offset_ms=" + the offset.
QString liveURL(const QString &baseURL, const QString &language, qint64 offsetMs);

} // namespace ServerAddress
