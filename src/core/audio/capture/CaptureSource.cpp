/*
 * Translates a source choice to its stored text, back again, and to a menu label. Parsing compares
 * the text with toString() of each listed choice, so both directions share one spelling.
 */
#include "audio/capture/CaptureSource.h"

#include "text/Lang.h"

std::optional<CaptureSource> captureSourceFromString(const QString &text)
{
    for (CaptureSource source : allCaptureSources()) {
        if (toString(source) == text)
            return source;
    }
    return std::nullopt;
}

QString toString(CaptureSource source)
{
    switch (source) {
    case CaptureSource::both: return QStringLiteral("both");
    case CaptureSource::system: return QStringLiteral("system");
    case CaptureSource::mic: return QStringLiteral("mic");
    }
    // Reached only by a value outside the enum, which gives a null string.
    return {};
}

QString label(CaptureSource source)
{
    switch (source) {
    case CaptureSource::both: return T(QStringLiteral("컴퓨터 소리 + 마이크"), QStringLiteral("Computer audio + mic"));
    case CaptureSource::system: return T(QStringLiteral("컴퓨터 소리만"), QStringLiteral("Computer audio only"));
    case CaptureSource::mic: return T(QStringLiteral("마이크만"), QStringLiteral("Mic only"));
    }
    return {};
}

const QList<CaptureSource> &allCaptureSources()
{
    // captureSourceFromString searches this list, so a choice missing here could be written but
    // not read back.
    static const QList<CaptureSource> all{CaptureSource::both, CaptureSource::system, CaptureSource::mic};
    return all;
}
