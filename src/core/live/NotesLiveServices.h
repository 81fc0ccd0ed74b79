#pragma once

#include "live/LiveServices.h"
#include "server/NotesAPI.h"

#include <memory>

// The server client seen through the narrow interfaces of live text; what the app
// model hands to LiveTranscriber and LiveTranslator. Both hold the client shared
// and add no state of their own, so they are safe from any thread as NotesAPI is.

class NotesLiveSocket final : public LiveSocketApi
{
public:
    explicit NotesLiveSocket(std::shared_ptr<const NotesAPI> api) : m_api(std::move(api)) {}

    Result<QNetworkRequest, APIError> liveRequest(const QString &language, qint64 offsetMs) override;
    bool renewAfterRejected(const QNetworkRequest &request) override;

private:
    std::shared_ptr<const NotesAPI> m_api;
};

class NotesParagraphService final : public ParagraphService
{
public:
    static constexpr double refineTimeout = 150.0;

    explicit NotesParagraphService(std::shared_ptr<const NotesAPI> api) : m_api(std::move(api)) {}

    Result<ParagraphSummary, APIError> paragraphSummary(const QString &text, const QString &kind,
                                                        const CancelToken &cancel) override;
    Result<RefinedParagraph, APIError> refineParagraph(const QByteArray &pcm, const QString &language,
                                                       const CancelToken &cancel) override;
    Result<ParagraphTranslation, APIError> translateParagraph(const QString &text, const QString &target,
                                                              const QString &kind,
                                                              const std::optional<QString> &previous,
                                                              const CancelToken &cancel) override;

private:
    std::shared_ptr<const NotesAPI> m_api;
};
