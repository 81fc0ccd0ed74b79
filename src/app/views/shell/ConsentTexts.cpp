/*
 * Picks the consent sheet's wording by a single test: whether the request is exactly "record". Any
 * other string, an empty one included, falls through to the upload wording, so "importFile" and
 * "upload" read the same. Nothing is stored between calls.
 */
#include "views/shell/ConsentTexts.h"

#include "text/Lang.h"

namespace {

// The match is exact and case-sensitive: "Record" would get the upload wording.
bool isRecord(const QString &then)
{
    return then == QLatin1String("record");
}

} // namespace

QString ConsentTexts::title()
{
    return T("녹음 처리 동의", "Recording consent");
}

QString ConsentTexts::withConsent(const QString &then)
{
    if (isRecord(then))
        return T("동의하면 녹음하는 동안 소리를 서버로 보내 바로 글로 보여 주고, 끝나면 문서를 만듭니다.",
                 "If you agree, audio is sent to the server while recording to show live text, and a document "
                 "is made when you finish.");
    return T("문서를 만들려면 녹음을 서버로 올려야 합니다.",
             "To make a document, the recording must be uploaded to the server.");
}

QString ConsentTexts::abroad()
{
    return T("글로 옮긴 내용은 요약과 번역을 만들기 위해 해외에 있는 AI 서비스로 보낼 수 있습니다.",
             "The transcript may be sent to AI services outside Korea to create summaries and translations.");
}

QString ConsentTexts::withoutConsent(const QString &then)
{
    if (isRecord(then))
        return T("동의하지 않아도 녹음할 수 있습니다. 그때는 녹음이 이 컴퓨터에만 남고 실시간 글은 나오지 않습니다.",
                 "You can still record without consent. The recording stays on this computer only, with no "
                 "live text.");
    return T("동의하지 않아도 녹음은 이 컴퓨터에 그대로 남습니다.",
             "Without consent, the recording stays on this computer.");
}

QString ConsentTexts::cancel()
{
    return T("취소", "Cancel");
}

QString ConsentTexts::recordWithout(const QString &then)
{
    // Goes together with withoutConsent: only its record wording says one can carry on, so only
    // that request gets a button for it.
    return isRecord(then) ? T("동의 없이 녹음", "Record without consent") : QString();
}

QString ConsentTexts::agree(const QString &then)
{
    return isRecord(then) ? T("동의하고 녹음 시작", "Agree and record") : T("동의하고 올리기", "Agree and upload");
}
