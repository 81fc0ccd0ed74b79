#pragma once

#include "base/CancelToken.h"
#include "base/Result.h"
#include "records/APIError.h"
#include "records/ParagraphRecords.h"

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <optional>

// What live text needs of the server client, as narrow interfaces so that tests
// can put a fake or the loopback server behind them. NotesAPI implements both.
// Every call blocks until it has its answer and is safe from any thread.

// The live paragraph endpoints: summary, re-transcription and translation.
class ParagraphService
{
public:
    virtual ~ParagraphService() = default;

    // POST /v1/live/paragraphs/summary {"text", "kind"}.
    virtual Result<ParagraphSummary, APIError> paragraphSummary(const QString &text, const QString &kind,
                                                                const CancelToken &cancel) = 0;
    // POST /v1/live/paragraphs/transcribe?language=…&sample_rate=16000 with the raw
    // 16-bit PCM as the body (application/octet-stream), 150 s time limit.
    virtual Result<RefinedParagraph, APIError> refineParagraph(const QByteArray &pcm, const QString &language,
                                                               const CancelToken &cancel) = 0;
    // POST /v1/live/paragraphs/translate {"text", "target", "kind"[, "previous"]}, 60 s.
    virtual Result<ParagraphTranslation, APIError> translateParagraph(const QString &text, const QString &target,
                                                                      const QString &kind,
                                                                      const std::optional<QString> &previous,
                                                                      const CancelToken &cancel) = 0;
};

// The live-transcription socket's request and the renewal of a refused token.
class LiveSocketApi
{
public:
    virtual ~LiveSocketApi() = default;

    // The authorised request for /v1/live?language=…&offset_ms=…: the socket
    // address of the current base URL with "Authorization: Bearer <token>".
    // Fails with "bad_url", or with the token provider's error ("signed_out",
    // "offline", …). May wait on a token refresh.
    virtual Result<QNetworkRequest, APIError> liveRequest(const QString &language, qint64 offsetMs) = 0;

    // After the server refused the token of `request`: whether a renewed token is
    // available, so that reconnecting at once makes sense. Never fails.
    virtual bool renewAfterRejected(const QNetworkRequest &request) = 0;
};
