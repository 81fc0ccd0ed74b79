/*
 * Forwards each live text call unchanged to the shared NotesAPI and returns its result as it is,
 * so errors, cancellation and token renewal are decided there.
 */
#include "live/NotesLiveServices.h"

Result<QNetworkRequest, APIError> NotesLiveSocket::liveRequest(const QString &language, qint64 offsetMs)
{
    return m_api->liveRequest(language, offsetMs);
}

bool NotesLiveSocket::renewAfterRejected(const QNetworkRequest &request)
{
    return m_api->renewAfterRejected(request);
}

Result<ParagraphSummary, APIError> NotesParagraphService::paragraphSummary(const QString &text, const QString &kind,
                                                                           const CancelToken &cancel)
{
    // The caller's own token is handed on, so cancelling it is visible to the client call.
    return m_api->paragraphSummary(text, kind, cancel);
}

Result<RefinedParagraph, APIError> NotesParagraphService::refineParagraph(const QByteArray &pcm,
                                                                          const QString &language,
                                                                          const CancelToken &cancel)
{
    return m_api->refineParagraph(pcm, language, cancel);
}

Result<ParagraphTranslation, APIError> NotesParagraphService::translateParagraph(
    const QString &text, const QString &target, const QString &kind, const std::optional<QString> &previous,
    const CancelToken &cancel)
{
    // An unset previous is passed on as such; LiveTranslator leaves it unset for the first
    // paragraph in its list.
    return m_api->translateParagraph(text, target, kind, previous, cancel);
}
