/*
 * Holds the table of target languages with its lookups, decides which errors end live translation,
 * and picks the newest translated text to show. Both lookups scan the one table, so a language
 * added there gets a display name and counts as known without further changes. The table and the
 * stop codes are built on first use and live until the program ends, so the references handed out
 * stay valid.
 */
#include "live/TranslateRules.h"

#include "text/Lang.h"

QString TranslateLanguage::name() const
{
    return Lang::isEnglish() ? en : ko;
}

namespace TranslateRules {

const QList<TranslateLanguage> &languages()
{
    static const QList<TranslateLanguage> list{
        {QStringLiteral("ko"), QStringLiteral("한국어"), QStringLiteral("Korean")},
        {QStringLiteral("en"), QStringLiteral("영어"), QStringLiteral("English")},
        {QStringLiteral("ja"), QStringLiteral("일본어"), QStringLiteral("Japanese")},
        {QStringLiteral("zh"), QStringLiteral("중국어(간체)"), QStringLiteral("Chinese (Simplified)")},
        {QStringLiteral("es"), QStringLiteral("스페인어"), QStringLiteral("Spanish")},
        {QStringLiteral("fr"), QStringLiteral("프랑스어"), QStringLiteral("French")},
        {QStringLiteral("de"), QStringLiteral("독일어"), QStringLiteral("German")},
        {QStringLiteral("vi"), QStringLiteral("베트남어"), QStringLiteral("Vietnamese")},
    };
    return list;
}

const QSet<QString> &stopCodes()
{
    static const QSet<QString> codes{QStringLiteral("consent_required"), QStringLiteral("signed_out"),
                                     QStringLiteral("unauthorized")};
    return codes;
}

QString name(const QString &code)
{
    for (const TranslateLanguage &l : languages()) {
        if (l.code == code)
            return l.name();
    }
    return code;
}

bool isKnown(const QString &code)
{
    for (const TranslateLanguage &l : languages()) {
        if (l.code == code)
            return true;
    }
    return false;
}

bool stops(const APIError &error)
{
    // A 401 stops translation whatever its code says; any other status stops it only through the
    // code, so 500 with "signed_out" stops and 500 with "error" does not.
    return error.status() == 401 || stopCodes().contains(error.code());
}

} // namespace TranslateRules

std::optional<QString> TranslateUi::latest(const QList<LiveParagraph> &paragraphs) const
{
    for (qsizetype i = paragraphs.size() - 1; i >= 0; --i) {
        const auto it = items.constFind(paragraphs.at(i).id);
        // A paragraph with no entry yet, or one whose text is still empty, is passed over, so
        // older text stays until newer text arrives.
        if (it != items.cend() && !it->text.isEmpty())
            return it->text;
    }
    return std::nullopt;
}
