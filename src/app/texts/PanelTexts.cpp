#include "texts/PanelTexts.h"

#include "texts/TimeTexts.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

using namespace Qt::StringLiterals;

namespace PanelTexts {

QString dateChip(const Recording &rec)
{
    QStringList parts;
    for (const QString &part : {dateText(rec.startedAt, false), durationText(rec.durationMs)}) {
        if (!part.isEmpty())
            parts.append(part);
    }
    return parts.join(u" · "_s);
}

QString folderChip(const Recording &rec)
{
    return ChipTexts::folderChip(rec.folder);
}

QString contextChip(const Recording &rec)
{
    return ChipTexts::contextChip(rec.context);
}

QString reviewChip(const Recording &rec)
{
    if (!rec.reviewCount || *rec.reviewCount < 1)
        return {};
    return T(u"확인 필요 "_s, u"Needs review "_s) + QString::number(*rec.reviewCount);
}

int step(const QString &progress, std::optional<bool> transcriptReady)
{
    if (progress == "uploading"_L1)
        return 0;
    if (progress == "waiting"_L1 || progress == "transcribing"_L1)
        return 1;
    if (progress == "organizing"_L1)
        return 2;
    return transcriptReady.value_or(false) ? 2 : 1;
}

QString stepTitle(int index)
{
    switch (index) {
    case 0:
        return T(u"녹음 올리기"_s, u"Upload"_s);
    case 1:
        return T(u"글로 옮기기"_s, u"Transcribe"_s);
    default:
        return T(u"문서 만들기"_s, u"Make document"_s);
    }
}

QString estimate(const std::optional<QString> &etaAt, const QDateTime &now)
{
    const std::optional<QDateTime> eta = parseISO(etaAt);
    if (!eta || *eta <= now)
        return {};
    return T(u"끝날 때쯤: "_s, u"Estimated finish: "_s) + dateText(etaAt, false);
}

QString failureMessage(const Recording &rec)
{
    if (rec.error && rec.error->message)
        return *rec.error->message;
    return T(u"알 수 없는 문제가 생겼습니다."_s, u"Something went wrong."_s);
}

namespace {

// Names for the section keys and types a server commonly uses, for a section
// that arrives without a title of its own.
QString builtInName(const QString &word)
{
    const QString w = word.trimmed().toLower();
    if (w == "summary"_L1)
        return T(u"요약"_s, u"Summary"_s);
    if (w == "action"_L1 || w == "actions"_L1 || w == "action_items"_L1 || w == "todos"_L1)
        return T(u"할 일"_s, u"Action items"_s);
    if (w == "decision"_L1 || w == "decisions"_L1)
        return T(u"결정 사항"_s, u"Decisions"_s);
    if (w == "qa"_L1 || w == "questions"_L1)
        return T(u"질문과 답"_s, u"Questions and answers"_s);
    if (w == "quote"_L1 || w == "quotes"_L1)
        return T(u"인용"_s, u"Quotes"_s);
    if (w == "term"_L1 || w == "terms"_L1)
        return T(u"용어"_s, u"Terms"_s);
    if (w == "bullets"_L1 || w == "key_points"_L1)
        return T(u"요점"_s, u"Key points"_s);
    if (w == "table"_L1)
        return T(u"표"_s, u"Table"_s);
    return {};
}

} // namespace

QString sectionName(const DocSection &section, const QList<TemplateSection> &templateSections)
{
    const QString own = section.title.trimmed();
    if (!own.isEmpty() && own != section.key)
        return own;
    for (const TemplateSection &t : templateSections) {
        if (t.key == section.key && !t.title.trimmed().isEmpty())
            return t.title.trimmed();
    }
    if (const QString byKey = builtInName(section.key); !byKey.isEmpty())
        return byKey;
    if (const QString byType = builtInName(section.type); !byType.isEmpty())
        return byType;
    return own.isEmpty() ? section.key : own;
}

QString sectionTitle(const DocSection &section, bool hasItems, const QList<TemplateSection> &templateSections)
{
    const QString name = sectionName(section, templateSections);
    if (section.type == "table"_L1 && hasItems)
        return name + u"  ("_s + section.columns.value_or(QStringList()).join(u" / "_s) + u')';
    return name;
}

QString groupHeader(const DocSection &section, qsizetype index)
{
    if (section.type != "grouped"_L1 || !section.items || index < 0 || index >= section.items->size())
        return {};
    const std::optional<QString> &title = section.items->at(index).groupTitle;
    if (!title)
        return {};
    if (index > 0 && section.items->at(index - 1).groupTitle == title)
        return {};
    return *title;
}

QString templateLabel(const TemplateRef &ref, const QList<TemplateInfo> &templates)
{
    const QString name = ref.name.trimmed();
    if (!name.isEmpty() && name != ref.id)
        return TemplateNames::display(ref.id, name);
    for (const TemplateInfo &t : templates) {
        if (t.id == ref.id && !t.name.trimmed().isEmpty() && t.name.trimmed() != t.id)
            return t.displayName();
    }
    // A built-in template still has its English name.
    if (const QString english = TemplateNames::display(ref.id, QString()); !english.isEmpty())
        return english;
    return T(u"양식"_s, u"Template"_s);
}

QString templateItem(const QString &id, const QString &name, const QString &currentId)
{
    const QString shown = TemplateNames::display(id, name);
    return id == currentId ? u"✓ "_s + shown : shown;
}

} // namespace PanelTexts
