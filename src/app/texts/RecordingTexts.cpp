#include "texts/RecordingTexts.h"

#include "texts/TimeTexts.h"

#include "text/Lang.h"

#include <QStringList>

std::optional<std::pair<QString, QString>> kindWords(const QString &kind)
{
    if (kind == QLatin1String("lecture"))
        return std::pair{QStringLiteral("강의"), QStringLiteral("Lecture")};
    if (kind == QLatin1String("meeting"))
        return std::pair{QStringLiteral("회의"), QStringLiteral("Meeting")};
    return std::nullopt;
}

QString kindLabel(const QString &kind)
{
    const auto words = kindWords(kind);
    return words ? T(words->first, words->second) : QString();
}

QString recordingName(const QString &kind)
{
    if (const QString word = kindLabel(kind); !word.isEmpty())
        return T(word + QStringLiteral(" 녹음"), word + QStringLiteral(" recording"));
    return T(QStringLiteral("녹음"), QStringLiteral("Recording"));
}

QString untitledName(const QString &kind)
{
    if (const QString word = kindLabel(kind); !word.isEmpty())
        return T(QStringLiteral("제목 없는 ") + word, QStringLiteral("Untitled ") + word.toLower());
    return T(QStringLiteral("제목 없는 녹음"), QStringLiteral("Untitled recording"));
}

QMap<QString, QString> progressLabels()
{
    return {
        {QStringLiteral("uploading"), T(QStringLiteral("올리는 중"), QStringLiteral("Uploading"))},
        {QStringLiteral("waiting"), T(QStringLiteral("기다리는 중"), QStringLiteral("Waiting"))},
        {QStringLiteral("transcribing"), T(QStringLiteral("글로 옮기는 중"), QStringLiteral("Transcribing"))},
        {QStringLiteral("organizing"), T(QStringLiteral("문서 만드는 중"), QStringLiteral("Making document"))},
        {QStringLiteral("ready"), QStringLiteral("")},
        {QStringLiteral("failed"), T(QStringLiteral("실패"), QStringLiteral("Failed"))},
    };
}

QList<DocLanguage> docLanguages()
{
    return {
        {QStringLiteral("ko"), T(QStringLiteral("한국어"), QStringLiteral("Korean"))},
        {QStringLiteral("en"), T(QStringLiteral("영어"), QStringLiteral("English"))},
        {QStringLiteral("ja"), T(QStringLiteral("일본어"), QStringLiteral("Japanese"))},
    };
}

RowState rowState(const QString &progress, qint64 reviewCount)
{
    const QString label = progressLabels().value(progress);
    if (!label.isEmpty()) {
        const bool failed = progress == QLatin1String("failed");
        return {label, failed ? RowState::DangerTone : RowState::AccentTone, !failed};
    }
    if (reviewCount >= 1)
        return {T(QStringLiteral("확인 필요 "), QStringLiteral("Needs review ")) + QString::number(reviewCount),
                RowState::CautionTone, false};
    return {};
}

QString shownTitle(const QString &title, const QString &kind)
{
    return title.isEmpty() ? untitledName(kind) : title;
}

QString waitingTitle(const QString &title, const QString &kind)
{
    return title.isEmpty() ? recordingName(kind) : title;
}

QString waitingStatus(bool signedOut, const QString &lastError, bool canUpload)
{
    if (signedOut)
        return T(u"로그인하면 올라갑니다"_qs, u"Uploads after you sign in"_qs);
    if (!lastError.isEmpty())
        return lastError;
    if (canUpload)
        return T(u"올리는 중"_qs, u"Uploading"_qs);
    return T(u"동의하면 올립니다"_qs, u"Uploads after consent"_qs);
}

QString searchMeta(const std::optional<QString> &startedAt, std::optional<qint64> durationMs, const QString &folder)
{
    QStringList parts{dateText(startedAt), durationText(durationMs), folder};
    parts.removeAll(QString());
    return parts.join(QStringLiteral(" · "));
}

QString snippetLine(const QString &snippet, std::optional<qint64> snippetMs)
{
    if (snippet.isEmpty())
        return {};
    return snippetMs ? clock(*snippetMs) + QStringLiteral("  ") + snippet : snippet;
}
