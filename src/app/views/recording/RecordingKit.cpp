/*
 * Gives QML static access to the recording texts and choices. Most methods forward to
 * RecordingRules, turning an optional into a bool or a text into a flag where QML needs the
 * simpler type. The rest do small jobs of their own: cutting a caption to its lines, building
 * styled text, reading a source name and mapping a state name to a colour name or text. No state
 * is kept between calls.
 */
#include "views/recording/RecordingKit.h"

#include "views/note/LineCut.h"
#include "views/recording/RecordingRules.h"

#include "audio/capture/CaptureSource.h"
#include "live/TranslateRules.h"
#include "text/Lang.h"

QString RecordingKit::clock(qint64 ms) { return ::clock(ms); }
QString RecordingKit::contextHelp() { return RecordingRules::contextHelp(); }
QString RecordingKit::gapsHelp() { return RecordingRules::gapsHelp(); }
QString RecordingKit::stopHelp() { return RecordingRules::stopHelp(); }
QString RecordingKit::bookmarkHelp() { return RecordingRules::bookmarkHelp(); }
QString RecordingKit::captionsHelp() { return RecordingRules::captionsHelp(); }
bool RecordingKit::memoSavable(const QString &typed) { return RecordingRules::memoToSave(typed).has_value(); }

QString RecordingKit::refineBadge(int refineState, const QString &liveText)
{
    return RecordingRules::refineBadge(refineState, !liveText.isEmpty());
}

QString RecordingKit::captionTranslationCut(const QString &text, const QFont &font, qreal width)
{
    // Works on text that captionTranslation has already limited by characters; this second cut
    // depends on the font and width, which only the view knows.
    return LineCut::head(text, font, width, RecordingRules::captionTranslationLines);
}

QString RecordingKit::refineSymbol(int refineState) { return RecordingRules::refineSymbol(refineState); }
QString RecordingKit::refineHelp(const QString &liveText) { return RecordingRules::refineHelp(liveText); }

QString RecordingKit::translationText(int state, const QString &text)
{
    return RecordingRules::translationText(state, text);
}

bool RecordingKit::translationSettled(int state, const QString &text)
{
    return !text.isEmpty() && TranslationState(state) == TranslationState::done;
}

QString RecordingKit::twoTone(const QString &first, const QString &second, const QColor &secondColor)
{
    const auto escape = [](const QString &text) {
        // Escaping has to come first: the other way round, the inserted <br> tags would be escaped
        // too and appear as text. "a<b" followed by a newline becomes "a&lt;b<br>".
        return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    };
    QString out = escape(first);
    if (!second.isEmpty())
        out += QStringLiteral("<font color=\"%1\">").arg(secondColor.name(QColor::HexArgb)) + escape(second)
               + QStringLiteral("</font>");
    return out;
}

QString RecordingKit::languageName(const QString &code) { return TranslateRules::name(code); }

bool RecordingKit::showsMic(const QString &source)
{
    // A source text that cannot be parsed counts as both, here and in the two methods below, so
    // the bars and the label agree.
    return capturesMic(captureSourceFromString(source).value_or(CaptureSource::both));
}

bool RecordingKit::showsSystem(const QString &source)
{
    return capturesSystem(captureSourceFromString(source).value_or(CaptureSource::both));
}

QString RecordingKit::sourceLabel(const QString &source)
{
    return label(captureSourceFromString(source).value_or(CaptureSource::both));
}

QString RecordingKit::tiroColor(const QString &state)
{
    if (state == u"capturing")
        return QStringLiteral("danger");
    if (state == u"idle")
        return QStringLiteral("textTertiary");
    // Any state other than the two above, unknown names included, is treated as closed; tiroText
    // falls through the same way.
    return QStringLiteral("outline");
}

QString RecordingKit::tiroText(const QString &state)
{
    if (state == u"capturing")
        return T(QStringLiteral("Tiro가 소리를 받는 중"), QStringLiteral("Tiro is capturing"));
    if (state == u"idle")
        return T(QStringLiteral("Tiro 켜져 있음"), QStringLiteral("Tiro is open"));
    return T(QStringLiteral("Tiro 꺼져 있음"), QStringLiteral("Tiro is closed"));
}
