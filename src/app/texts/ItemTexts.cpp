#include "texts/ItemTexts.h"

#include "documents/DocExport.h"
#include "text/Lang.h"
#include "text/TextTrim.h"

using namespace Qt::StringLiterals;

namespace ItemTexts {

std::optional<QString> label(const DocSection &section, const DocItem &item, const ItemDraft *pending)
{
    std::optional<QString> own = DocExport::label(section, item);
    if (!own)
        return std::nullopt;
    if (pending) {
        const QString trimmed = trimSpacesTabs(pending->label);
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return own;
}

bool quoted(const std::optional<QString> &label)
{
    return label && (*label == u"교수 강조"_s || *label == u"질문과 답"_s);
}

QString mainText(const DocSection &section, const DocItem &item, const ItemDraft *pending)
{
    if (section.type == "table"_L1) {
        const QStringList cells = pending ? pending->cells : item.cells();
        QStringList kept;
        for (const QString &cell : cells) {
            if (!cell.isEmpty())
                kept.append(cell);
        }
        if (!kept.isEmpty())
            return kept.join(QString::fromUtf16(cellJoin));
    }
    if (pending && !pending->text.isEmpty())
        return pending->text;
    return item.text;
}

bool bullet(const DocSection &section, bool lead, bool quoted)
{
    return section.type != "prose"_L1 && !lead && !quoted;
}

int detailIndent(const DocSection &section)
{
    return section.type == "prose"_L1 ? 0 : 14;
}

int editorIndent(const DocSection &section, bool lead, bool quoted)
{
    return section.type == "prose"_L1 || lead || quoted ? 0 : 14;
}

QStringList meta(const DocSection &section, const DocItem &item)
{
    QStringList facts;
    if (section.type == "action"_L1) {
        const QString tbd = T(u"미정"_s, u"TBD"_s);
        facts.append(T(u"담당 "_s, u"Owner "_s) + item.field(u"owner"_s).value_or(tbd));
        std::optional<QString> due = item.field(u"due_date"_s);
        if (!due)
            due = item.field(u"due_raw"_s);
        facts.append(T(u"기한 "_s, u"Due "_s) + due.value_or(tbd));
    } else if (section.type == "decision"_L1) {
        if (const std::optional<QString> by = item.field(u"decided_by"_s))
            facts.append(T(u"결정 "_s, u"Decided by "_s) + *by);
    } else if (section.type == "quote"_L1) {
        if (item.speaker)
            facts.append(*item.speaker);
    }
    return facts;
}

QString metaLine(const DocSection &section, const DocItem &item)
{
    QStringList parts;
    if (item.locked.value_or(false))
        parts.append(T(u"직접 고침"_s, u"Edited"_s));
    parts.append(meta(section, item));
    return parts.join(u" · "_s);
}

QString reasonLabel(const QString &code)
{
    if (code == "no_evidence"_L1)
        return T(u"근거 구간 없음"_s, u"No source passage"_s);
    if (code == "quote_mismatch"_L1)
        return T(u"인용이 전사에 없음"_s, u"Quote not in transcript"_s);
    if (code == "owner_unverified"_L1)
        return T(u"담당자 확인"_s, u"Check owner"_s);
    if (code == "due_unverified"_L1)
        return T(u"기한 확인"_s, u"Check due date"_s);
    if (code == "number_unverified"_L1)
        return T(u"숫자 확인"_s, u"Check numbers"_s);
    if (code == "guess"_L1)
        return T(u"추정"_s, u"Inferred"_s);
    return code;
}

QString reviewPill(const DocItem &item)
{
    if (!item.needsReview.value_or(false))
        return {};
    QStringList reasons;
    for (const QString &code : item.reviewReasons.value_or(QStringList())) {
        if (!code.trimmed().isEmpty())
            reasons.append(reasonLabel(code));
    }
    // Without a reason the flag itself is the message: no colon left hanging.
    if (reasons.isEmpty())
        return T(u"확인 필요"_s, u"Needs review"_s);
    return T(u"확인 필요: "_s, u"Needs review: "_s) + reasons.join(u", "_s);
}

QString namesPill(const std::optional<NameCheck> &names, const QString &main)
{
    if (!names)
        return {};
    QStringList shown;
    for (const NameSuggestion &s : names->flags(main)) {
        // Every text "contains" the empty text: such a suggestion names nothing.
        if (s.heard.isEmpty())
            continue;
        shown.append(s.suggestion.isEmpty() ? s.heard + u'?'
                                            : s.heard + u" \u2192 "_s + s.suggestion + u'?');
    }
    if (shown.isEmpty())
        return {};
    return T(u"이름 확인: "_s, u"Check names: "_s) + shown.join(u", "_s);
}

bool hasEvidence(const DocItem &item)
{
    return item.evidence && !item.evidence->isEmpty();
}

QList<Segment> evidenceLines(const DocItem &item, const QList<Segment> &segments)
{
    if (!hasEvidence(item))
        return {};
    const Evidence &first = item.evidence->first();
    const qint64 low = std::min(first.segStart, first.segEnd);
    const qint64 high = std::max(first.segStart, first.segEnd);
    QList<Segment> lines;
    for (const Segment &s : segments) {
        if (s.idx >= low && s.idx <= high)
            lines.append(s);
    }
    return lines;
}

QString evidenceQuote(const DocItem &item, const QList<Segment> &lines)
{
    if (!hasEvidence(item) || !lines.isEmpty())
        return {};
    const std::optional<QString> &quote = item.evidence->first().quote;
    if (!quote || quote->isEmpty())
        return {};
    return u"\u201C"_s + *quote + u"\u201D"_s;
}

QString cellCaption(const DocSection &section, int index)
{
    if (section.columns && index >= 0 && index < section.columns->size())
        return section.columns->at(index);
    const QString n = QString::number(index + 1);
    return T(u"칸 "_s + n, u"Column "_s + n);
}

} // namespace ItemTexts
