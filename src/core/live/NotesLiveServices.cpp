#include "live/NotesLiveServices.h"

#include <QJsonObject>

Result<QNetworkRequest, APIError> NotesLiveSocket::liveRequest(const QString &language, qint64 offsetMs)
{
    return m_api->liveRequest(language, offsetMs);
}

bool NotesLiveSocket::renewAfterRejected(const QNetworkRequest &request)
{
    return m_api->renewAfterRejected(request);
}

// The summary and re-transcription requests go through the request core here
// until NotesAPI carries methods of its own for them.
Result<ParagraphSummary, APIError> NotesParagraphService::paragraphSummary(const QString &text, const QString &kind,
                                                                           const CancelToken &cancel)
{
    const QJsonObject body{{QStringLiteral("text"), text}, {QStringLiteral("kind"), kind}};
    return m_api->call<ParagraphSummary>("POST", QStringLiteral("/v1/live/paragraphs/summary"), body, std::nullopt,
                                         std::nullopt, cancel);
}

Result<RefinedParagraph, APIError> NotesParagraphService::refineParagraph(const QByteArray &pcm,
                                                                          const QString &language,
                                                                          const CancelToken &cancel)
{
    // The language goes into the path as it is; the rate is fixed.
    const QString path = QStringLiteral("/v1/live/paragraphs/transcribe?language=") + language
        + QStringLiteral("&sample_rate=16000");
    return m_api->call<RefinedParagraph>("POST", path, std::nullopt, pcm, refineTimeout, cancel);
}

Result<ParagraphTranslation, APIError> NotesParagraphService::translateParagraph(
    const QString &text, const QString &target, const QString &kind, const std::optional<QString> &previous,
    const CancelToken &cancel)
{
    return m_api->translateParagraph(text, target, kind, previous, cancel);
}
