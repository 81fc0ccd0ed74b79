/*
 * Compares our transcript with a pasted one by edit distance, by the words one side lacks, and by
 * rows paired on time. run() carries the main path: the pasted text is parsed into paragraphs,
 * both sides are joined and normalized, the capped prefixes go to the distance, and the words of
 * one side are looked up in a substring index of the other. That lookup relies on words() and
 * normalize() lower-casing alike and keeping the same character classes. No state is shared
 * between calls, and a stop request yields no value instead of a partial result.
 */
#include "documents/Compare.h"

#include "documents/SubstringIndex.h"
#include "records/TranscriptRecords.h"
#include "text/Graphemes.h"
#include "text/TextTrim.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cstdint>

namespace {

// Letters, marks and numbers: the set that normalized text keeps.
bool isAlphanumeric(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

bool isNumber(char32_t c)
{
    const QChar::Category cat = QChar::category(c);
    return cat == QChar::Number_DecimalDigit || cat == QChar::Number_Letter || cat == QChar::Number_Other;
}

// Leaves out marks, unlike isAlphanumeric: missingRanges judges a whole cluster by its first
// scalar, so a stray mark cannot begin a word.
bool isLetterOrNumber(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

// Calls fn(scalar, utf16Start, utf16End) for each code point; a lone surrogate
// stands for itself.
template<typename Fn>
void forEachScalar(QStringView text, Fn fn)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            fn(QChar::surrogateToUcs4(c, text[i + 1]), i, i + 2);
            i += 2;
        } else {
            fn(char32_t(c.unicode()), i, i + 1);
            ++i;
        }
    }
}

std::u32string toScalars(QStringView text)
{
    std::u32string out;
    // The UTF-16 length is an upper bound on the number of scalars, since a surrogate pair becomes
    // one.
    out.reserve(size_t(text.size()));
    forEachScalar(text, [&](char32_t c, qsizetype, qsizetype) { out.push_back(c); });
    return out;
}

bool isLineBreak(QChar c)
{
    // CR LF counts as two breaks; parseOther skips the empty line that this leaves between them.
    const char16_t u = c.unicode();
    return (u >= 0x0A && u <= 0x0D) || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// The words of `text` not found in `other`, most frequent first, ties in
// ascending order of their scalars.
QStringList onlyInIndex(const QStringList &textWords, const SubstringIndex &other, int limit,
                        const std::stop_token &stop, bool *stopped)
{
    if (limit <= 0)
        return {};
    QHash<QString, int> counts;
    for (const QString &w : textWords)
        ++counts[w];
    struct Candidate
    {
        QString word;
        std::u32string key;
        int count;
    };
    // Collects the missing words before the limit applies, because which ones are most frequent is
    // known only after the sort.
    std::vector<Candidate> missing;
    int checked = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The token is read at every 1024th word, so a shorter list never sees a stop here; run()
        // checks again afterwards.
        if ((++checked & 0x3FF) == 0 && stop.stop_requested()) {
            *stopped = true;
            return {};
        }
        std::u32string key = toScalars(it.key());
        if (!other.contains(key))
            missing.push_back({it.key(), std::move(key), it.value()});
    }
    // Hash order is not stable, so the tie-break is what makes the result repeatable. Comparing
    // scalars also differs from comparing QStrings, whose surrogate units sort below U+E000 to
    // U+FFFF.
    std::sort(missing.begin(), missing.end(), [](const Candidate &a, const Candidate &b) {
        if (a.count != b.count)
            return a.count > b.count;
        return a.key < b.key;
    });
    QStringList out;
    for (size_t i = 0; i < missing.size() && int(i) < limit; ++i)
        out.append(missing[i].word);
    return out;
}

} // namespace

QString OtherParagraph::id() const
{
    // A paragraph without a timestamp gets -1. Paragraphs with the same start and the same opening
    // characters share an id.
    return QString::number(startMs.value_or(-1)) + u'-' + Graphemes::first(text, 12);
}

QString CompareRow::id() const
{
    return QString::number(startMs.value_or(-1)) + u'-' + Graphemes::first(other, 8) + u'-' + Graphemes::first(ours, 8);
}

// Gives none when no distance was measured, which run() leaves so when either side normalizes to
// nothing.
std::optional<double> CompareResult::differenceRate() const
{
    if (!distance)
        return std::nullopt;
    const int larger = std::max(oursChars, otherChars);
    if (larger <= 0)
        return std::nullopt;
    // A truncated distance covers at most maxChars characters, so dividing by the full length
    // would understate it. With 100000 and 90000 characters and a distance of 10000, the rate is
    // 10000 / 40000 = 0.25, not 0.1.
    const int divisor = truncated && larger > Compare::maxChars - 1 ? Compare::maxChars : larger;
    return std::min(1.0, double(*distance) / double(divisor));
}

namespace Compare {

std::u32string normalize(const QString &text)
{
    // Lower-casing comes before the filter because it can change the characters themselves, for
    // instance by adding a combining mark, and words() works in the same order.
    const QString lower = text.toLower();
    std::u32string out;
    out.reserve(size_t(lower.size()));
    forEachScalar(lower, [&](char32_t c, qsizetype, qsizetype) {
        if (isAlphanumeric(c))
            out.push_back(c);
    });
    return out;
}

// Bit-parallel Levenshtein (Myers' algorithm in Hyyrö's block form). The
// shorter text is cut into blocks of 64 rows; each block sweeps the whole
// longer text and hands the horizontal delta of its last row at every column
// to the next block. Memory: the two texts as alphabet ids, one delta per
// column and one mask per distinct character of the shorter text.
std::optional<int> editDistance(std::u32string_view a, std::u32string_view b, std::stop_token stop)
{
    // A shared beginning or end never changes the distance, and dropping it shrinks both the
    // number of blocks and the columns.
    while (!a.empty() && !b.empty() && a.front() == b.front()) {
        a.remove_prefix(1);
        b.remove_prefix(1);
    }
    // Works on what the prefix loop left, so no character is matched twice: "aa" and "aaa" become
    // "" and "a", distance 1.
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.remove_suffix(1);
        b.remove_suffix(1);
    }
    // The distance is symmetric, so the swap is free, and it puts the shorter text on the rows,
    // where 64 are handled at once.
    if (a.size() > b.size())
        std::swap(a, b);
    // After the swap an empty side can only be a. What remains is pure insertion, and equal texts
    // give 0.
    if (a.empty())
        return int(b.size());

    const size_t m = a.size();
    const size_t n = b.size();
    std::u32string alphabet(a);
    std::sort(alphabet.begin(), alphabet.end());
    alphabet.erase(std::unique(alphabet.begin(), alphabet.end()), alphabet.end());
    const auto idOf = [&](char32_t c) -> int {
        const auto it = std::lower_bound(alphabet.begin(), alphabet.end(), c);
        // -1 marks a character of the longer text that the shorter one lacks; it matches no row.
        return it != alphabet.end() && *it == c ? int(it - alphabet.begin()) : -1;
    };
    std::vector<int> patternIds(m);
    for (size_t i = 0; i < m; ++i)
        patternIds[i] = idOf(a[i]);
    std::vector<int> textIds(n);
    for (size_t j = 0; j < n; ++j)
        textIds[j] = idOf(b[j]);

    // For each character, the rows of the current block that hold it: in a block "abca", "a" has
    // bits 0 and 3. It must be all zero when a block starts.
    std::vector<std::uint64_t> peq(alphabet.size(), 0);
    // Row 0 of the matrix is 0, 1, 2, ...: every column adds +1 above block 0.
    std::vector<std::int8_t> carry(n, 1);
    // The last row of a full block. A shorter final block also writes carries from this bit, but
    // no later block reads them.
    constexpr std::uint64_t highBit = std::uint64_t(1) << 63;
    std::int64_t distance = std::int64_t(n); // D[0][n]; each block adds its rows' vertical deltas at column n

    for (size_t begin = 0; begin < m; begin += 64) {
        if (stop.stop_requested())
            return std::nullopt;
        const size_t end = std::min(m, begin + 64);
        for (size_t i = begin; i < end; ++i)
            peq[size_t(patternIds[i])] |= std::uint64_t(1) << (i - begin);

        // Bit i of pv means that row i is one more than the row above it, bit i of mv one less,
        // and neither bit means equal.
        std::uint64_t pv = ~std::uint64_t(0); // column 0 is 0, 1, 2, ... downwards
        std::uint64_t mv = 0;
        for (size_t j = 0; j < n; ++j) {
            if ((j & 0xFFFF) == 0xFFFF && stop.stop_requested())
                return std::nullopt;
            const int id = textIds[j];
            std::uint64_t eq = id >= 0 ? peq[size_t(id)] : 0;
            // The delta from the block above has to be read here, before this column's slot is
            // overwritten with the delta for the block below.
            const int hin = carry[j];
            const std::uint64_t hinNeg = hin < 0 ? 1 : 0;
            const std::uint64_t hinPos = hin > 0 ? 1 : 0;
            // Taken before the incoming -1 is merged into eq: the vertical step needs the plain
            // matches, while the horizontal step treats that -1 as a match in the first row.
            const std::uint64_t xv = eq | mv;
            eq |= hinNeg;
            // The addition carries a match down through a run of set pv bits, which settles 64
            // dependent rows in one operation.
            const std::uint64_t xh = (((eq & pv) + pv) ^ pv) | eq;
            std::uint64_t ph = mv | ~(xh | pv);
            std::uint64_t mh = pv & xh;
            // Read before the shifts below, which push bit 63 out.
            carry[j] = std::int8_t((ph & highBit) ? 1 : (mh & highBit) ? -1 : 0);
            // The shift lines up each row with the horizontal delta of the row above; bit 0 comes
            // from the previous block.
            ph = (ph << 1) | hinPos;
            mh = (mh << 1) | hinNeg;
            pv = mh | ~(xv | ph);
            mv = ph & xv;
        }
        const size_t rows = end - begin;
        // Shifting a 64-bit value by 64 is undefined, so a full block needs its own case. Three
        // rows give binary 111.
        const std::uint64_t mask = rows == 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << rows) - 1;
        // The net vertical change down this block at the last column. "kitten" against "sitting"
        // starts at 7, and four rows of -1 bring it to 3.
        distance += std::popcount(pv & mask) - std::popcount(mv & mask);
        // Clears just the entries this block set, so the cost follows its rows and not the size of
        // the alphabet.
        for (size_t i = begin; i < end; ++i)
            peq[size_t(patternIds[i])] = 0;
    }
    return int(distance);
}

QList<OtherParagraph> parseOther(const QString &text)
{
    // \d and \s in the Unicode sense, as the pasting apps may write any digits;
    // a group that then does not read as an ASCII integer counts as 0.
    const QRegularExpression timestamp(
        QStringLiteral(R"(^\s*[\[\(]?(?:(\d{1,2}):)?(\d{1,2}):(\d{2})[\]\)]?\s*(.*)$)"),
        QRegularExpression::UseUnicodePropertiesOption);
    const auto number = [](const QRegularExpressionMatch &match, int group) -> qint64 {
        bool ok = false;
        const qint64 v = match.captured(group).toLongLong(&ok);
        return ok ? v : 0;
    };

    QList<OtherParagraph> paragraphs;
    // Starts below zero so that a first timestamp of 00:00 is accepted.
    qint64 lastStart = -1;
    qsizetype lineStart = 0;
    const qsizetype n = text.size();
    // Runs one step past the end, which closes a last line that has no break after it.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && !isLineBreak(text.at(i)))
            continue;
        const QString line = trimSpacesTabs(text.mid(lineStart, i - lineStart));
        lineStart = i + 1;
        if (line.isEmpty())
            continue;
        const QRegularExpressionMatch match = timestamp.match(line);
        if (match.hasMatch()) {
            const qint64 hours = match.hasCaptured(1) ? number(match, 1) : 0;
            const qint64 minutes = number(match, 2);
            const qint64 seconds = number(match, 3);
            // "1:02:03" gives (62 * 60 + 3) * 1000 = 3723000. Without hours, minutes may pass 59.
            const qint64 ms = ((hours * 60 + minutes) * 60 + seconds) * 1000;
            // A time that runs backwards or has more than 59 seconds is taken as speech. After
            // 05:00, the line "3:15 is when we meet" gives 195000 < 300000 and joins the current
            // paragraph.
            if (seconds <= 59 && ms >= lastStart) {
                paragraphs.append({ms, trimSpacesTabs(match.captured(4))});
                lastStart = ms;
                continue;
            }
        }
        // Text ahead of the first timestamp opens an untimed paragraph, which later keeps run()
        // from aligning rows.
        if (paragraphs.isEmpty()) {
            paragraphs.append({std::nullopt, line});
        } else {
            QString &last = paragraphs.last().text;
            // The text is still empty when the timestamp stood on a line of its own, and then no
            // space is wanted.
            if (!last.isEmpty())
                last += u' ';
            last += line;
        }
    }
    // Has to wait until the loop ends, as a paragraph with a bare timestamp may still receive text
    // from later lines.
    paragraphs.removeIf([](const OtherParagraph &p) { return p.text.isEmpty(); });
    return paragraphs;
}

// Keeps duplicates, which onlyInIndex counts. Runs made of numbers alone or shorter than two
// characters are dropped: "At 10am, 2024 a" gives "at" and "10am".
QStringList words(const QString &text)
{
    const QString lower = text.toLower();
    QStringList out;
    qsizetype runStart = -1;
    bool hasNonNumber = false;
    const auto finish = [&](qsizetype end) {
        if (runStart < 0)
            return;
        const QString piece = lower.mid(runStart, end - runStart);
        if (hasNonNumber && Graphemes::count(piece) >= 2)
            out.append(piece);
        runStart = -1;
        hasNonNumber = false;
    };
    forEachScalar(lower, [&](char32_t c, qsizetype start, qsizetype) {
        if (!isAlphanumeric(c)) {
            finish(start);
            return;
        }
        if (runStart < 0)
            runStart = start;
        if (!isNumber(c))
            hasNonNumber = true;
    });
    // Closes a run that reaches the end of the text, where no separator follows.
    finish(lower.size());
    return out;
}

QStringList onlyIn(const QString &text, const QString &other, int limit)
{
    bool stopped = false;
    return onlyInIndex(words(text), SubstringIndex(normalize(other)), limit, {}, &stopped);
}

std::optional<CompareResult> run(const QList<TimedText> &ours, const QString &otherText, std::stop_token stop)
{
    CompareResult result;
    const QList<OtherParagraph> paragraphs = parseOther(otherText);

    QStringList ourParts;
    ourParts.reserve(ours.size());
    for (const TimedText &s : ours)
        ourParts.append(s.text);
    const QString ourText = ourParts.join(u' ');
    QStringList otherParts;
    otherParts.reserve(paragraphs.size());
    for (const OtherParagraph &p : paragraphs)
        otherParts.append(p.text);
    const QString pastedText = otherParts.join(u' ');

    const std::u32string ourNorm = normalize(ourText);
    const std::u32string otherNorm = normalize(pastedText);
    // The counts are taken before the cut to maxChars, since differenceRate needs the full
    // lengths.
    result.oursChars = int(ourNorm.size());
    result.otherChars = int(otherNorm.size());
    if (!ourNorm.empty() && !otherNorm.empty()) {
        result.truncated = ourNorm.size() > size_t(maxChars) || otherNorm.size() > size_t(maxChars);
        const std::u32string_view a = std::u32string_view(ourNorm).substr(0, size_t(maxChars));
        const std::u32string_view b = std::u32string_view(otherNorm).substr(0, size_t(maxChars));
        result.distance = editDistance(a, b, stop);
        // editDistance gives none only when stopped, so this is never a failed comparison.
        if (!result.distance)
            return std::nullopt;
    }

    bool stopped = false;
    // Words are searched in the whole normalized text, not the capped prefix. As spaces are gone
    // there, "notebook" counts as present in "note book".
    result.onlyOurs = onlyInIndex(words(ourText), SubstringIndex(otherNorm), maxWords, stop, &stopped);
    if (!stopped)
        result.onlyOther = onlyInIndex(words(pastedText), SubstringIndex(ourNorm), maxWords, stop, &stopped);
    if (stopped || stop.stop_requested())
        return std::nullopt;

    // A single paragraph would take in our whole text anyway, and one untimed paragraph leaves a
    // gap in the windows.
    const bool timed = paragraphs.size() >= 2
        && std::all_of(paragraphs.begin(), paragraphs.end(), [](const OtherParagraph &p) { return p.startMs.has_value(); });
    if (timed) {
        result.aligned = true;
        // Segments go to the paragraph whose window holds their start; the
        // first window is open downwards and the last upwards.
        for (qsizetype j = 0; j < paragraphs.size(); ++j) {
            const bool first = j == 0;
            const bool last = j + 1 == paragraphs.size();
            const qint64 from = first ? 0 : *paragraphs[j].startMs;
            const qint64 to = last ? 0 : *paragraphs[j + 1].startMs;
            QStringList texts;
            for (const TimedText &s : ours) {
                // Windows include their start and exclude their end, so a segment lands in exactly
                // one row. With starts 10000 and 20000, a segment at 20000 goes to the second row
                // and one at 5000 to the first.
                if ((first || s.startMs >= from) && (last || s.startMs < to))
                    texts.append(s.text);
            }
            result.rows.append({paragraphs[j].startMs, texts.join(u' '), paragraphs[j].text});
        }
    } else {
        result.rows.append({std::nullopt, ourText, pastedText});
    }
    return result;
}

std::optional<CompareResult> run(const QList<Segment> &ours, const QString &otherText, std::stop_token stop)
{
    QList<TimedText> timed;
    timed.reserve(ours.size());
    for (const Segment &s : ours)
        timed.append({s.startMs, s.text});
    return run(timed, otherText, std::move(stop));
}

QList<TextRange> missingRanges(const QString &text, const QString &other)
{
    const SubstringIndex index(normalize(other));
    // Cluster k spans [bounds[k], bounds[k + 1]); a cluster belongs to a word
    // when its first scalar is a letter or a number.
    const QList<qsizetype> bounds = Graphemes::boundaries(text);
    const auto startsWord = [&](qsizetype at) {
        const QChar c = text.at(at);
        const char32_t scalar = c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate()
            ? QChar::surrogateToUcs4(c, text.at(at + 1))
            : char32_t(c.unicode());
        return isLetterOrNumber(scalar);
    };

    QList<TextRange> out;
    for (qsizetype k = 0; k + 1 < bounds.size();) {
        if (!startsWord(bounds[k])) {
            ++k;
            continue;
        }
        qsizetype e = k + 1;
        // Ends with e at the first cluster past the word, so bounds[e] is the word's exclusive
        // end.
        while (e + 1 < bounds.size() && startsWord(bounds[e]))
            ++e;
        const qsizetype start = bounds[k];
        const qsizetype length = bounds[e] - start;
        // Lower-cases after cutting, because lower-casing can change the length and the ranges
        // must fit the original text. Unlike words(), runs of digits count too.
        if (e - k >= 2 && !index.contains(toScalars(text.mid(start, length).toLower())))
            out.append({start, length});
        k = e;
    }
    return out;
}

} // namespace Compare
