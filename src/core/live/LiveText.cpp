/*
 * Turns socket messages into live text. A message is parsed strictly, then LiveUi::with either
 * replaces the interim text or appends a final line to the open list, first closing the open lines
 * into a paragraph when pause, length or sentence-end rules ask for it. Paragraphs not yet in a
 * section are walked oldest first and cut into sections once their refinement is settled.
 * Operations leave `*this` untouched, so a caller must store the returned value for a step to take
 * effect.
 */
#include "live/LiveText.h"

#include "base/Saturating.h"
#include "text/Graphemes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace LiveRules {

const QSet<QString> &fatalCodes()
{
    // Built on first use and then shared, so callers get a reference that stays valid for the rest
    // of the program.
    static const QSet<QString> codes{QStringLiteral("unauthorized"), QStringLiteral("consent_required"),
                                     QStringLiteral("live_unavailable"), QStringLiteral("too_long")};
    return codes;
}

const QString &sentenceEndings()
{
    static const QString endings = QStringLiteral("다요죠까네군지야어아래자라");
    return endings;
}

} // namespace LiveRules

namespace {

// Covers precomposed syllables only; separate jamo fall outside this range and count as other
// letters.
bool isHangulSyllable(char32_t c) { return c >= 0xAC00 && c <= 0xD7A3; }

bool allHangulSyllables(const QString &cluster)
{
    // An empty cluster must fail here: QString::contains is true for an empty string, so the
    // callers' look-up in sentenceEndings() would otherwise accept it.
    if (cluster.isEmpty())
        return false;
    for (const uint c : cluster.toUcs4()) {
        if (!isHangulSyllable(c))
            return false;
    }
    return true;
}

// The user-perceived character just before the final one of `text`.
QString clusterBeforeLast(const QString &text)
{
    const QString last = Graphemes::lastOne(text);
    // Cuts by the UTF-16 length of the last cluster, so a final character made of several units is
    // removed whole.
    return Graphemes::lastOne(text.left(text.size() - last.size()));
}

// A line's text for a paragraph: trimmed, and a period after a Korean syllable
// that cannot end a sentence (a mid-sentence pause the recogniser punctuated) dropped.
QString lineForParagraph(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.size() < 2 || !text.endsWith(u'.'))
        return text;
    // "그래서." has 서 before the period, which is not in the list, so the period goes; "합니다." has 다
    // and keeps it. After a Latin letter or a digit the period also stays.
    const QString c = clusterBeforeLast(text);
    if (allHangulSyllables(c) && !LiveRules::sentenceEndings().contains(c))
        text.chop(1);
    return text;
}

// `ok` is only ever cleared, never set, so one flag can collect the outcome of several reads. An
// absent or null key leaves it alone.
std::optional<QString> optString(const QJsonObject &o, const char *key, bool &ok)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isString()) {
        ok = false;
        return std::nullopt;
    }
    return v.toString();
}

// JSON numbers arrive as doubles; only whole values within the 64-bit range count
// as integers (2^63 itself is out of range).
std::optional<qint64> optInt(const QJsonObject &o, const char *key, bool &ok)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    const double d = v.toDouble();
    if (!v.isDouble() || !std::isfinite(d) || std::floor(d) != d || d < -9.2233720368547758e18
        || d >= 9.2233720368547758e18) {
        ok = false;
        return std::nullopt;
    }
    return v.toInteger();
}

std::optional<bool> optBool(const QJsonObject &o, const char *key, bool &ok)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (!v.isBool()) {
        ok = false;
        return std::nullopt;
    }
    return v.toBool();
}

} // namespace

std::optional<LiveMessage> LiveMessage::fromJson(const QByteArray &utf8)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    const QJsonValue type = o.value(QLatin1String("type"));
    if (!type.isString())
        return std::nullopt;
    bool ok = true;
    LiveMessage m;
    m.type = type.toString();
    m.id = optString(o, "id", ok);
    m.text = optString(o, "text", ok);
    m.startMs = optInt(o, "start_ms", ok);
    m.endMs = optInt(o, "end_ms", ok);
    m.final = optBool(o, "final", ok);
    m.code = optString(o, "code", ok);
    // One key of the wrong type discards the whole message, so no half-read message reaches
    // LiveUi::with.
    if (!ok)
        return std::nullopt;
    return m;
}

QString joinLines(const QList<LiveLine> &lines)
{
    QStringList parts;
    parts.reserve(lines.size());
    for (const LiveLine &line : lines)
        parts.append(lineForParagraph(line.text));
    return parts.join(u' ').trimmed();
}

// Decides on the trimmed text: "?" and "!" end a sentence whatever precedes them, while a period
// depends on the character before it. A Korean syllable must be in sentenceEndings(); otherwise a
// letter or digit is needed, so "OK." ends a sentence but "..." does not.
bool endsSentence(const QString &raw)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return false;
    if (text.endsWith(u'?') || text.endsWith(u'!'))
        return true;
    if (!text.endsWith(u'.') || text.size() < 2)
        return false;
    const QString c = clusterBeforeLast(text);
    if (allHangulSyllables(c))
        return LiveRules::sentenceEndings().contains(c);
    // Only the first scalar is tested, because combining marks in a cluster follow their base
    // character.
    const QList<uint> scalars = c.toUcs4();
    return !scalars.isEmpty() && QChar::isLetterOrNumber(scalars.first());
}

bool shouldCloseBefore(const QList<LiveLine> &open, const LiveLine &next)
{
    if (open.isEmpty())
        return false;
    const LiveLine &first = open.first();
    const LiveLine &last = open.last();
    // The times come from the server and may be any 64-bit value, so a plain subtraction could
    // overflow.
    const qint64 gap = Saturating::sub(next.startMs, last.endMs);
    const qint64 span = Saturating::sub(last.endMs, first.startMs);
    const qsizetype chars = Graphemes::count(joinLines(open));
    const bool ends = endsSentence(last.text);
    using namespace LiveRules;
    // Length and span describe the lines already open; `next` adds only the gap. With open lines
    // from 8000 to 40000 the span is 32000, and a next line at 40800 gives a gap of 800: too short
    // for the pause rule, but enough to close if the last line ends a sentence. The last two
    // limits close even in the middle of one.
    return (gap >= paragraphPauseMs && chars >= paragraphMinChars)
        || (span >= paragraphSoftMs && gap >= paragraphSoftGapMs && ends)
        || (span >= paragraphSentenceMs && ends)
        || span >= paragraphHardMs
        || chars >= paragraphHardChars;
}

LiveUi LiveUi::with(const LiveMessage &m) const
{
    if (m.type != QLatin1String("transcript") || !m.id || !m.text || m.text->trimmed().isEmpty())
        return *this;
    LiveUi next = *this;
    // A message without `final` counts as interim. Interim text replaces the previous one as a
    // whole, it is not appended.
    if (!m.final.value_or(false)) {
        next.partial = *m.text;
        next.partialId = m.id;
        return next;
    }
    // A final line sent again, for instance after a reconnect, must not enter the text twice. Only
    // the ids still held in recentIds are recognised.
    if (recentIds.contains(*m.id))
        return *this;
    const LiveLine line{*m.id, *m.text, m.startMs.value_or(0), m.endMs.value_or(0)};
    // Forced, because the rules have already decided; unforced, a paragraph under the minimum
    // length would stay open.
    if (shouldCloseBefore(next.open, line))
        next = next.closingOpen(true);
    next.open.append(line);
    next.recentIds.append(*m.id);
    if (next.recentIds.size() > LiveRules::maxRecentIds)
        next.recentIds.remove(0, next.recentIds.size() - LiveRules::maxRecentIds);
    // Interim text that belongs to another id is kept: it is for a line whose final version has
    // not arrived.
    if (!next.partialId || *next.partialId == *m.id) {
        next.partial.clear();
        next.partialId.reset();
    }
    return next;
}

LiveUi LiveUi::closingOpen(bool force) const
{
    if (open.isEmpty())
        return *this;
    const QString text = joinLines(open);
    // Unforced, open lines below the minimum stay open and can still grow with later lines.
    if (!force && Graphemes::count(text) < LiveRules::paragraphMinChars)
        return *this;
    LiveUi next = *this;
    LiveParagraph p(QStringLiteral("p-") + open.first().id, open.first().startMs, open.last().endMs, text);
    // The held paragraphs are shared with `*this`: build the new list in one copy,
    // without the oldest when the cap is reached, rather than copy, grow and shift.
    const qsizetype drop = std::max<qsizetype>(0, paragraphs.size() + 1 - LiveRules::maxParagraphs);
    // With 200 paragraphs held, drop is 200 + 1 - 200 = 1: the loop starts at index 1 and the new
    // paragraph brings the list back to 200.
    QList<LiveParagraph> kept;
    kept.reserve(paragraphs.size() + 1 - drop);
    for (qsizetype i = drop; i < paragraphs.size(); ++i)
        kept.append(paragraphs.at(i));
    kept.append(std::move(p));
    next.paragraphs = std::move(kept);
    next.open.clear();
    return next;
}

// Cuts as many sections as the ungrouped paragraphs allow. Unforced, the walk stops at the first
// unsettled paragraph, so later ones wait behind it and order is kept. Forced, settling is ignored
// and whatever is left becomes a last section, however short.
LiveUi LiveUi::groupingSections(bool force) const
{
    QList<LiveParagraph> rest = ungrouped();
    if (rest.isEmpty())
        return *this;
    LiveUi next = *this;
    auto cut = [&](qsizetype count) {
        LiveSection s;
        s.id = QStringLiteral("s-") + rest.first().id;
        s.startMs = rest.first().startMs;
        s.endMs = rest.at(count - 1).endMs;
        for (qsizetype k = 0; k < count; ++k)
            s.paragraphIds.append(rest.at(k).id);
        next.sections.append(s);
        rest.remove(0, count);
    };
    while (!rest.isEmpty()) {
        qsizetype cutAt = -1;
        // Characters are counted only once the span qualifies: this runs on every
        // live change, and most walks end short of two minutes.
        qsizetype chars = -1;
        // Three settled paragraphs of 50 s and 150 characters each, back to back, give spans of
        // 50, 100 and 150 s; the third passes 120 s, the count is 450, and all three are cut. With
        // 100 characters each the count is 300, so the walk goes on to a fourth.
        for (qsizetype i = 0; i < rest.size(); ++i) {
            // The global isSettled must be qualified, since the member of the same name hides it.
            if (!force && !::isSettled(rest.at(i).refine))
                break;
            const qint64 span = Saturating::sub(rest.at(i).endMs, rest.first().startMs);
            if (chars >= 0) {
                chars += Graphemes::count(rest.at(i).text);
            } else if (span >= LiveRules::sectionMinMs) {
                chars = 0;
                for (qsizetype k = 0; k <= i; ++k)
                    chars += Graphemes::count(rest.at(k).text);
            }
            if (span >= LiveRules::sectionMinMs && chars >= LiveRules::sectionMinChars) {
                cutAt = i;
                break;
            }
        }
        if (cutAt >= 0) {
            cut(cutAt + 1);
            continue;
        }
        if (force)
            cut(rest.size());
        break;
    }
    return next;
}

QList<LiveParagraph> LiveUi::ungrouped() const
{
    // Sections are cut from the front of the ungrouped list, so everything after the last grouped
    // paragraph is still free. The search runs from the back, where that paragraph normally sits.
    if (!sections.isEmpty() && !sections.last().paragraphIds.isEmpty()) {
        const QString &anchor = sections.last().paragraphIds.last();
        for (qsizetype i = paragraphs.size() - 1; i >= 0; --i) {
            if (paragraphs.at(i).id == anchor)
                return paragraphs.mid(i + 1);
        }
    }
    // Reached when there is no section yet or the last grouped paragraph has fallen out of the
    // capped list; then paragraphs are filtered by id.
    QSet<QString> grouped;
    for (const LiveSection &s : sections) {
        for (const QString &id : s.paragraphIds)
            grouped.insert(id);
    }
    QList<LiveParagraph> result;
    for (const LiveParagraph &p : paragraphs) {
        if (!grouped.contains(p.id))
            result.append(p);
    }
    return result;
}

// Follows the order of `paragraphs`. Ids whose paragraph was dropped by the cap yield nothing, so
// the result can be shorter than paragraphIds.
QList<LiveParagraph> LiveUi::paragraphsIn(const LiveSection &section) const
{
    const QSet<QString> ids(section.paragraphIds.cbegin(), section.paragraphIds.cend());
    QList<LiveParagraph> result;
    for (const LiveParagraph &p : paragraphs) {
        if (ids.contains(p.id))
            result.append(p);
    }
    return result;
}

// Also true when none of the section's paragraphs is held any more.
bool LiveUi::isSettled(const LiveSection &section) const
{
    for (const LiveParagraph &p : paragraphsIn(section)) {
        if (!::isSettled(p.refine))
            return false;
    }
    return true;
}

QString LiveUi::textOf(const LiveSection &section) const
{
    QStringList texts;
    for (const LiveParagraph &p : paragraphsIn(section))
        texts.append(p.text);
    return texts.join(u' ');
}

namespace {

template <class T>
bool sameFromBack(const QList<T> &a, const QList<T> &b)
{
    if (a.size() != b.size())
        return false;
    // Copies of a QList share their buffer until one is modified, so an untouched list is
    // recognised here without comparing elements.
    if (a.constData() == b.constData())
        return true;
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}

} // namespace

bool LiveUi::operator==(const LiveUi &other) const
{
    return status == other.status && partial == other.partial && partialId == other.partialId
        && sameFromBack(open, other.open) && sameFromBack(recentIds, other.recentIds)
        && sameFromBack(paragraphs, other.paragraphs) && sameFromBack(sections, other.sections);
}

bool LiveUi::isEmpty() const
{
    // Status, sections and recentIds do not count: a run that is connected but has heard nothing
    // is still empty.
    return paragraphs.isEmpty() && open.isEmpty() && partial.isEmpty();
}
