#pragma once

#include "live/LiveText.h"
#include "records/APIError.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// One target language of the live translation.
struct TranslateLanguage
{
    QString code; // sent to the server
    QString ko;
    QString en;

    QString name() const; // by the current UI language
    QString id() const { return code; }

    bool operator==(const TranslateLanguage &) const = default;
};

namespace TranslateRules {

const QList<TranslateLanguage> &languages();

inline constexpr int maxInFlight = 2;
inline constexpr int catchUp = 3;          // newest paragraphs translated when a target is chosen
inline constexpr int previousChars = 1500; // of the preceding paragraph, as context
inline constexpr int maxChars = 8000;      // of a paragraph sent at most
inline constexpr int retryDelayMs = 3000;

const QSet<QString> &stopCodes(); // "consent_required", "signed_out", "unauthorized"

// The display name of a code in the table; the code itself otherwise.
QString name(const QString &code);
bool isKnown(const QString &code);
// Errors that end translation until a new target or a new recording.
bool stops(const APIError &error);

} // namespace TranslateRules

enum class TranslationState { working, done, failed };

struct LiveTranslation
{
    TranslationState state = TranslationState::working;
    QString text;

    bool operator==(const LiveTranslation &) const = default;
};

// The published translation state, per paragraph id.
struct TranslateUi
{
    std::optional<QString> target; // none: translation is off
    bool stopped = false;          // a stop error ended it
    QHash<QString, LiveTranslation> items;

    TranslateUi() = default;
    explicit TranslateUi(std::optional<QString> t) : target(std::move(t)) {}

    bool isOn() const { return target.has_value() && !stopped; }
    // From the newest paragraph back: the first non-empty translation, whatever its state.
    std::optional<QString> latest(const QList<LiveParagraph> &paragraphs) const;

    bool operator==(const TranslateUi &) const = default;
};
