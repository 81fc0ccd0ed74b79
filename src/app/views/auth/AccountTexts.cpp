/*
 * Supplies the wording and visibility choices of the account views from an account kind that
 * arrives as a plain int. Each call casts that int back to the enum and picks the text anew, so no
 * state is held and a language change takes effect at the next call.
 */
#include "views/auth/AccountTexts.h"

#include "model/account/AccountModel.h"
#include "text/Lang.h"

using Kind = AccountModel::AccountKind;

bool AccountTexts::showsBanner(int accountKind)
{
    return Kind(accountKind) == Kind::signedOut;
}

bool AccountTexts::signedIn(int accountKind)
{
    return Kind(accountKind) == Kind::signedIn;
}

QString AccountTexts::bannerTitle()
{
    return T(u"로그인하면 올라갑니다"_qs, u"Uploads after you sign in"_qs);
}

QString AccountTexts::bannerWaiting(int count)
{
    // Zero and negative counts both give the empty text, so the sentence below always has at least
    // one recording to speak of.
    if (count <= 0)
        return {};
    // The Korean counter stays the same for every number, so the number is simply inserted;
    // English leaves count and noun to plural().
    return T(u"이 컴퓨터에 녹음 "_qs + QString::number(count) + u"개가 기다리고 있습니다."_qs,
             plural(count, u"recording"_qs) + u" waiting on this computer."_qs);
}

QString AccountTexts::signIn()
{
    return T(u"로그인"_qs, u"Sign in"_qs);
}

QString AccountTexts::signOut()
{
    return T(u"로그아웃"_qs, u"Sign out"_qs);
}

QString AccountTexts::sectionTitle()
{
    return T(u"계정"_qs, u"Account"_qs);
}

QString AccountTexts::signedInAs()
{
    return T(u"로그인한 이메일"_qs, u"Signed in as"_qs);
}

QString AccountTexts::accountNote(int accountKind)
{
    switch (Kind(accountKind)) {
    case Kind::signedIn:
        return T(u"로그아웃해도 이 컴퓨터에 남은 녹음은 지우지 않고, 다시 로그인하면 이어서 올립니다."_qs,
                 u"Signing out doesn't delete recordings on this computer; they upload again when you sign back in."_qs);
    case Kind::signedOut:
        return T(u"로그인하지 않았습니다. 녹음은 이 컴퓨터에 남고, 로그인하면 올라갑니다."_qs,
                 u"You're not signed in. Recordings stay on this computer and upload after you sign in."_qs);
    case Kind::dev:
        return T(u"개발 서버에 붙어 있어 로그인이 필요 없습니다(기기 이름으로 구분합니다)."_qs,
                 u"Connected to a dev server; no sign-in needed (identified by device name)."_qs);
    // Leaves the switch for the shared text at the end, which also answers an int that matches no
    // kind. With no default label, compilers can warn when a new kind is left out here.
    case Kind::unknown:
        break;
    }
    return T(u"서버에 연결하지 못해 로그인 상태를 확인하지 못했습니다. 녹음은 그대로 할 수 있습니다."_qs,
             u"Couldn't reach the server to check sign-in. You can still record."_qs);
}

bool AccountTexts::hasButton(int accountKind)
{
    // The dev and unknown kinds get no button: one needs no sign-in, the other has an unconfirmed
    // state.
    return Kind(accountKind) == Kind::signedIn || Kind(accountKind) == Kind::signedOut;
}

QString AccountTexts::consentLabel()
{
    return T(u"녹음 처리에 동의합니다(필수)"_qs, u"I agree to recording processing (required)"_qs);
}

QStringList AccountTexts::consentParagraphs()
{
    return {
        T(u"녹음을 서버로 보내 글로 옮기고 문서로 정리합니다."_qs,
          u"Recordings are sent to the server, transcribed, and organized into documents."_qs),
        T(u"· 음성과 전사문은 국내(서울)에 보관합니다."_qs, u"· Audio and transcripts are stored in Korea (Seoul)."_qs),
        T(u"· 요약과 번역을 만들 때 전사문 글이 해외(미국)의 AI 서비스로 전달됩니다. 음성은 나가지 않습니다."_qs,
          u"· To make summaries and translations, transcript text is sent to an AI service in the US. Audio is not sent."_qs),
        T(u"· 녹음과 전사문은 AI 학습에 쓰이지 않습니다."_qs,
          u"· Recordings and transcripts are not used for AI training."_qs),
    };
}
