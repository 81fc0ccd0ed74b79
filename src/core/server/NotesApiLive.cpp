#include "server/NotesAPI.h"
#include "server/ServerAddress.h"

using namespace Qt::StringLiterals;

namespace {

constexpr double refineTimeout = 150.0;

} // namespace

Result<ParagraphSummary, APIError> NotesAPI::paragraphSummary(const QString &text, const QString &kind,
                                                              const CancelToken &cancel) const
{
    return call<ParagraphSummary>("POST", u"/v1/live/paragraphs/summary"_s,
                                  QJsonObject{{u"text"_s, text}, {u"kind"_s, kind}}, std::nullopt, std::nullopt,
                                  cancel);
}

Result<RefinedParagraph, APIError> NotesAPI::refineParagraph(const QByteArray &pcm, const QString &language,
                                                             const CancelToken &cancel) const
{
    // The language is encoded like any query value so that it cannot add members of
    // its own; a plain code ("ko-KR") is unchanged by that. The rate is fixed.
    const QString path = u"/v1/live/paragraphs/transcribe?language="_s + ServerAddress::queryValue(language)
        + u"&sample_rate=16000"_s;
    return call<RefinedParagraph>("POST", path, std::nullopt, pcm, refineTimeout, cancel);
}
