/*
 * Turns the fields of a recording and its document into the note panel's short texts: chips,
 * progress steps, headings and menu entries. The functions keep no state and work from their
 * arguments. T picks the Korean or English wording during the call, so a text has to be asked for
 * again after a language change. Where a chip, estimate or group heading has nothing to say, the
 * result is an empty string.
 */
#include "display/note/PanelTexts.h"

#include "display/TimeTexts.h"
#include "text/IsoTime.h"
#include "text/Lang.h"

using namespace Qt::StringLiterals;

namespace PanelTexts {

QString dateChip(const Recording &rec)
{
    QStringList parts;
    // Empty parts are dropped before the join, so a recording with only a date gets no dangling
    // separator.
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

QString folderItem(const Recording &rec, const std::optional<QString> &folder)
{
    return ChipTexts::folderEntry(folder, rec.folder == folder);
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

// The result is an index for stepTitle. An unlisted progress value is judged by the transcript:
// ready gives 2, not ready or not known gives 1.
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
    // An estimate that is missing, unreadable or already reached gives no text.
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

QString sectionTitle(const DocSection &section)
{
    if (section.type == "table"_L1 && section.items && !section.items->isEmpty())
        return section.title + u"  ("_s + section.columns.value_or(QStringList()).join(u" / "_s) + u')';
    return section.title;
}

QString groupHeader(const DocSection &section, qsizetype index)
{
    if (section.type != "grouped"_L1 || !section.items || index < 0 || index >= section.items->size())
        return {};
    const std::optional<QString> &title = section.items->at(index).groupTitle;
    if (!title)
        return {};
    // Only the item just before is compared: titles A, A, B, A show A, nothing, B, A.
    if (index > 0 && section.items->at(index - 1).groupTitle == title)
        return {};
    return *title;
}

QString templateItem(const QString &id, const QString &name, const QString &currentId)
{
    const QString shown = TemplateNames::display(id, name);
    return id == currentId ? u"✓ "_s + shown : shown;
}

} // namespace PanelTexts
