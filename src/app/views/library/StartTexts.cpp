/*
 * Composes the texts of the top bar's start button, menus, recording pill and import dialog. Kinds
 * and audio sources travel as plain strings between QML and here: sources() hands out the source
 * values, and sourceLabel() and sourceEntry() take them back to find their titles. Nothing is
 * stored, so the caller passes the last kind and the current source each time.
 */
#include "views/library/StartTexts.h"

#include "texts/RecordingTexts.h"

#include "audio/capture/CaptureSource.h"
#include "text/Lang.h"

namespace {

const QString check = QStringLiteral("\u2713 ");

} // namespace

QString StartTexts::startTitle(const QString &lastKind)
{
    const QString word = kindLabel(lastKind);
    // The word already comes in the current language; only the English text lowers it, so
    // "Lecture" gives "Record lecture".
    return T(word + u" 녹음 시작"_qs, u"Record "_qs + word.toLower());
}

QString StartTexts::kindEntry(const QString &kind, const QString &lastKind)
{
    // Any kind other than "meeting" gets the lecture title.
    const QString title = kind == QLatin1String("meeting") ? T(u"회의로 녹음"_qs, u"Record meeting"_qs)
                                                           : T(u"강의로 녹음"_qs, u"Record lecture"_qs);
    return kind == lastKind ? check + title : title;
}

QStringList StartTexts::sources()
{
    QStringList out;
    // The menu order is the order of allCaptureSources().
    for (CaptureSource s : allCaptureSources())
        out.append(toString(s));
    return out;
}

QString StartTexts::sourceLabel(const QString &source)
{
    const std::optional<CaptureSource> s = captureSourceFromString(source);
    // A string that names no capture source gives an empty label.
    return s ? label(*s) : QString();
}

QString StartTexts::sourceEntry(const QString &source, const QString &current)
{
    const QString title = sourceLabel(source);
    return source == current ? check + title : title;
}

QString StartTexts::pillState(bool paused)
{
    return paused ? T(u"일시정지"_qs, u"Paused"_qs) : T(u"녹음 중"_qs, u"Recording"_qs);
}

QString StartTexts::lostText(bool lost, const QString &lostSource, bool paused)
{
    if (!lost || paused)
        return {};
    // Any lost source other than "mic", an empty one included, gets the general text.
    return lostSource == QLatin1String("mic") ? T(u"마이크 소리 없음"_qs, u"No mic audio"_qs)
                                              : T(u"소리 없음"_qs, u"No audio"_qs);
}

QString StartTexts::clock(qint64 elapsedMs)
{
    // The "::" reaches the shared function; without it this method would call itself.
    return ::clock(elapsedMs);
}

QString StartTexts::importMessage()
{
    return T(u"글로 옮길 소리 파일을 고르세요."_qs, u"Choose an audio file to transcribe."_qs);
}

QStringList StartTexts::importFilters()
{
    // Any sound the decoder reads, and the two movie formats (MPEG-4, QuickTime)
    // whose sound track it takes.
    return {T(u"소리 파일"_qs, u"Audio files"_qs)
            + u" (*.m4a *.mp3 *.wav *.aac *.flac *.ogg *.opus *.webm *.mp4 *.mov)"_qs};
}
