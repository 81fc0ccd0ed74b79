#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

struct Segment;

// One paragraph of a pasted outside transcript.
struct OtherParagraph
{
    std::optional<qint64> startMs; // present when the paragraph began with a timestamp
    QString text;                  // without its timestamp

    QString id() const;
    bool operator==(const OtherParagraph &) const = default;
};

// One row of the side-by-side view.
struct CompareRow
{
    std::optional<qint64> startMs; // none for the single whole-text row
    QString ours;
    QString other;

    QString id() const;
    bool operator==(const CompareRow &) const = default;
};

// How far our transcript is from a pasted one. The defaults are the empty result.
struct CompareResult
{
    int oursChars = 0;
    int otherChars = 0;
    std::optional<int> distance; // of the first Compare::maxChars normalized characters of each side
    bool truncated = false;
    QStringList onlyOurs;
    QStringList onlyOther;
    QList<CompareRow> rows;
    bool aligned = false;

    // distance / the larger count (maxChars when truncated past it), capped at 1.
    std::optional<double> differenceRate() const;
    bool operator==(const CompareResult &) const = default;
};

// A stretch of a QString in UTF-16 code units, for highlighting.
struct TextRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool operator==(const TextRange &) const = default;
};

// What the comparison reads of one of our segments.
struct TimedText
{
    qint64 startMs = 0;
    QString text;
};

// Comparison of our transcript with a pasted one. Pure functions, safe on any
// thread; the long ones take a stop token and give no value once it is set.
namespace Compare {

inline constexpr int maxChars = 40000;
inline constexpr int maxWords = 30;

std::optional<CompareResult> run(const QList<TimedText> &ours, const QString &otherText, std::stop_token stop = {});
std::optional<CompareResult> run(const QList<Segment> &ours, const QString &otherText, std::stop_token stop = {});

// The words of `text` (runs of letters and numbers of 2 characters or more,
// digits included) that `other` lacks, in text order.
QList<TextRange> missingRanges(const QString &text, const QString &other);

// Lower-cased letters, marks and numbers of the text as Unicode scalars.
std::u32string normalize(const QString &text);

// Levenshtein distance with unit costs in memory linear in the inputs; none
// when stopped.
std::optional<int> editDistance(std::u32string_view a, std::u32string_view b, std::stop_token stop = {});

QList<OtherParagraph> parseOther(const QString &text);
QStringList words(const QString &text);
QStringList onlyIn(const QString &text, const QString &other, int limit);

} // namespace Compare
