/*
 * Fills a FakeLibrary with a fixed set of Korean, English and Japanese notes and templates,
 * scripts the answers of the note tools, and serves the to-do routes on the same FakeServer. The
 * constructor does it all in order: tool answers, notes built by lecture() and meeting(),
 * templates, to-do states, then the two routes. Texts, segment numbers and times are tied together
 * across the functions, so a change to the transcript lines or their spacing must be carried into
 * the evidence, names, answer and summaries. The to-do states sit in a State shared with the route
 * handlers, which run on server threads.
 */
#include "support/SeedLibrary.h"

#include "live/TopicsCache.h"

#include <QJsonArray>
#include <QTimeZone>

#include <mutex>

namespace {

using Item = FakeLibrary::Item;
using Note = FakeLibrary::Note;
using Segment = FakeLibrary::Segment;

// The lecture's transcript, one line per segment; it cycles with the speakers
// below and, after the twelfth minute, leaves out a stretch the microphone missed.
const char *const lectureLines[] = {
    "자, 지난 시간에 수요와 공급 곡선을 봤으니까 오늘은 가격 탄력성부터 다시 짚고 가겠습니다.",
    "탄력성은 가격이 1퍼센트 변할 때 수요량이 몇 퍼센트 변하는지를 나타냅니다.",
    "교수님, 그러면 탄력성이 1보다 크면 탄력적이라고 하는 건가요?",
    "네, 맞아요. 1보다 크면 탄력적, 1보다 작으면 비탄력적이라고 합니다.",
    "예를 들어 소금이나 전기처럼 대체재가 거의 없는 재화는 비탄력적이죠.",
    "반대로 특정 브랜드의 커피는 다른 가게로 쉽게 옮겨 갈 수 있으니까 탄력적입니다.",
    "이제 오늘의 본론인 시장 실패로 넘어가 보겠습니다.",
    "맹큐 교과서 11장을 펴 주세요. 공공재와 공유 자원이 나옵니다.",
    "공공재는 비경합성과 비배제성을 동시에 가진 재화입니다. 국방이 대표적이죠.",
    "그럼 공유 자원은 배제는 안 되는데 경합성은 있는 거죠?",
    "정확합니다. 바다의 물고기를 생각해 보면 누가 잡으면 다른 사람이 못 잡죠.",
    "이걸 공유지의 비극이라고 부릅니다. 하딘이 1968년에 쓴 글에서 나온 말이에요.",
    "외부 효과는 거래 당사자가 아닌 제3자에게 비용이나 편익이 생기는 경우입니다.",
    "공장이 강에 폐수를 흘려보내면 그 비용은 아래쪽 마을이 치르게 되죠.",
    "그래서 피구는 그 외부 비용만큼 세금을 매기자고 제안했습니다. 이게 피구세입니다.",
    "코오즈는 다르게 봤어요. 재산권만 분명하면 당사자끼리 협상으로 풀 수 있다고요.",
    "교수님, 현실에서는 협상 비용이 너무 크지 않나요?",
    "좋은 질문이에요. 그래서 코오즈 정리는 거래 비용이 작을 때만 성립합니다.",
    "탄소 배출권 거래제는 두 생각을 섞은 제도라고 볼 수 있습니다.",
    "배출 총량을 정하고, 그 안에서 기업들이 권리를 사고팔게 하는 거죠.",
    "다음 주 화요일까지 11장 연습문제 3번과 5번을 풀어 오세요.",
    "중간고사 범위는 9장부터 12장까지입니다. 탄력성 계산 문제는 꼭 나옵니다.",
    "오늘 배운 내용을 한 문장으로 정리하면, 가격이 모든 비용을 담지 못할 때 시장은 실패합니다.",
    "질문 없으면 여기서 마치겠습니다. 수고했어요.",
};
// Runs parallel to lectureLines, 24 entries each, and lecture() uses one index for both. The
// questions at 2, 9 and 16 belong to s2, s3 and s2, so a line added or moved above needs the same
// change here.
const char *const lectureSpeakers[] = {"s1", "s1", "s2", "s1", "s1", "s1", "s1", "s1", "s1", "s3", "s1", "s1",
                                       "s1", "s1", "s1", "s1", "s2", "s1", "s1", "s1", "s1", "s1", "s1", "s1"};

// The two tables above hold plain char bytes, which have to be read as UTF-8; the other texts are
// already UTF-16 literals.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// Builds the extra object for item(), with one piece of evidence that spans two segment numbers
// and 9 seconds. evidence(3, 37500, ...) gives segments 3 to 4 and 37500 to 46500 ms. The start
// isn't derived from seg, so the caller must pass a pair that fits.
QJsonObject evidence(qint64 seg, qint64 startMs, const QString &quote)
{
    return QJsonObject{{u"evidence"_qs, QJsonArray{QJsonObject{{u"seg_start"_qs, seg}, {u"seg_end"_qs, seg + 1},
                                                               {u"start_ms"_qs, startMs},
                                                               {u"end_ms"_qs, startMs + 9000},
                                                               {u"quote"_qs, quote}}}}};
}

Item item(const QString &id, const QString &type, const QString &text, QJsonObject extra = {})
{
    Item i;
    i.id = id;
    i.type = type;
    i.text = text;
    i.extra = std::move(extra);
    return i;
}

// Most items of a real document are settled; a few ask to be checked, each with
// its reason.
void settleAllBut(QList<Item> &items, const QMap<int, QString> &review)
{
    // The map's keys are positions in items, so inserting an item earlier in a list shifts which
    // one is reviewed. Call this when the list is complete. With {1: "guess"}, item 1 stays
    // unconfirmed and gets ["guess"], and all others are confirmed.
    for (int i = 0; i < items.size(); ++i) {
        items[i].confirmed = !review.contains(i);
        if (!items[i].confirmed)
            items[i].extra.insert(u"review_reasons"_qs, QJsonArray{review.value(i)});
    }
}

// Adds "fields" beside what extra already holds, such as evidence. An earlier "fields" object
// would be replaced, not merged.
Item withFields(Item i, const QJsonObject &fields)
{
    i.extra.insert(u"fields"_qs, fields);
    return i;
}

// Builds a short meeting in which the english flag picks the transcript, speakers, items and
// section heads together. Item ids are the note's id plus a number, and in both languages "-3" is
// the action, which the constructor counts on when it marks one to-do as done.
Note meeting(const QString &id, const QString &title, const QDateTime &start, bool english)
{
    Note n;
    n.id = id;
    n.kind = u"meeting"_qs;
    n.title = title;
    n.startedAt = start;
    n.templateId = u"tpl_meeting"_qs;
    const QStringList lines = english
        ? QStringList{u"Let's start with the launch checklist."_qs, u"Design review is done; two issues are left."_qs,
                      u"The beta feedback was mostly about sign-in."_qs,
                      u"Can we move the release to the 14th?"_qs, u"Yes, if QA finishes by Friday."_qs,
                      u"I'll update the release notes tonight."_qs}
        : QStringList{u"이번 주 진행 상황부터 공유해 주세요."_qs, u"결제 화면 개편은 디자인 검토가 끝났습니다."_qs,
                      u"로그인 오류 문의가 지난주보다 두 배 늘었어요."_qs, u"원인은 토큰 갱신 쪽으로 보입니다."_qs,
                      u"금요일까지 수정본을 올리겠습니다."_qs, u"다음 회의는 목요일 오전 10시로 하죠."_qs};
    n.speakers = english ? QList<FakeLibrary::Speaker>{{u"s1"_qs, u"Dana"_qs}, {u"s2"_qs, u"Minho"_qs}}
                         : QList<FakeLibrary::Speaker>{{u"s1"_qs, u"김서연"_qs}, {u"s2"_qs, u"박준호"_qs},
                                                       {u"s3"_qs, u"화자 3"_qs}};
    for (int i = 0; i < lines.size(); ++i)
        n.segments.append(Segment{i, u"s%1"_qs.arg(i % n.speakers.size() + 1), i * 15000LL, i * 15000LL + 13000,
                                  lines.at(i), false});
    // Six lines at 15 seconds each make 90000 ms, so the note ends 2 seconds after its last
    // segment does.
    n.durationMs = lines.size() * 15000LL;
    n.items = english
        ? QList<Item>{item(id + u"-1"_qs, u"bullets"_qs, u"Design review finished with two open issues."_qs),
                      item(id + u"-2"_qs, u"decision"_qs, u"Release moves to the 14th."_qs),
                      withFields(item(id + u"-3"_qs, u"action"_qs, u"Update the release notes."_qs),
                                 {{u"owner"_qs, u"Minho"_qs}, {u"due_raw"_qs, u"tonight"_qs}})}
        : QList<Item>{item(id + u"-1"_qs, u"bullets"_qs, u"결제 화면 개편 디자인 검토 완료"_qs),
                      item(id + u"-2"_qs, u"bullets"_qs, u"로그인 오류 문의 두 배 증가, 토큰 갱신 문제로 추정"_qs),
                      withFields(item(id + u"-3"_qs, u"action"_qs, u"로그인 오류 수정본 올리기"_qs),
                                 {{u"owner"_qs, u"박준호"_qs}, {u"due_raw"_qs, u"금요일"_qs}}),
                      withFields(item(id + u"-4"_qs, u"decision"_qs, u"다음 회의는 목요일 오전 10시"_qs),
                                 {{u"decided_by"_qs, u"김서연"_qs}})};
    // One head for each item type used above, in the order in which the types first appear.
    n.sections = english ? QList<FakeLibrary::SectionHead>{{u"bullets"_qs, u"Summary"_qs, {}},
                                                           {u"decision"_qs, u"Decisions"_qs, {}},
                                                           {u"action"_qs, u"Action items"_qs, {}}}
                         : QList<FakeLibrary::SectionHead>{{u"bullets"_qs, u"요약"_qs, {}},
                                                           {u"decision"_qs, u"결정 사항"_qs, {}},
                                                           {u"action"_qs, u"할 일"_qs, {}}};
    // Only the Korean version has an item to check: number 1, the one that assumes a cause for the
    // sign-in errors.
    settleAllBut(n.items, english ? QMap<int, QString>{} : QMap<int, QString>{{1, u"guess"_qs}});
    return n;
}

// A meeting held in Japanese with English terms, listed beside the Korean and
// English notes.
Note japaneseMeeting(const QString &id, const QDateTime &start)
{
    // Starts from the English meeting to get its kind, template, times and segments, then replaces
    // what is read on screen.
    Note n = meeting(id, u"週次定例: 新製品ローンチ計画とベータ版フィードバック (beta feedback) の確認"_qs, start, true);
    // The segments made by meeting() already refer to s1 and s2, so these ids must stay as they
    // are; only the names change.
    n.speakers = {{u"s1"_qs, u"佐藤"_qs}, {u"s2"_qs, u"Dana"_qs}};
    const QStringList lines{u"まずローンチのチェックリストから始めましょう。"_qs,
                            u"Design review は完了しました。残りの課題は二つです。"_qs,
                            u"ベータ版のフィードバックはほとんどがサインインについてでした。"_qs,
                            u"リリースを14日に移せますか? Can we move it to the 14th?"_qs};
    for (int i = 0; i < n.segments.size(); ++i)
        n.segments[i].text = lines.at(i % lines.size());
    n.items = {item(id + u"-1"_qs, u"bullets"_qs, u"デザインレビュー完了、課題は二つ (two open issues)"_qs),
               item(id + u"-2"_qs, u"decision"_qs, u"リリースは14日に延期 / Release moves to the 14th"_qs),
               withFields(item(id + u"-3"_qs, u"action"_qs, u"リリースノートを更新する"_qs),
                          {{u"owner"_qs, u"佐藤"_qs}, {u"due_raw"_qs, u"今夜"_qs}})};
    n.sections = {{u"bullets"_qs, u"要約"_qs, {}}, {u"decision"_qs, u"決定事項"_qs, {}}, {u"action"_qs, u"アクション"_qs, {}}};
    // The items were just replaced, so the confirmation that meeting() gave to the old ones is
    // lost and has to be set again.
    settleAllBut(n.items, {});
    return n;
}

} // namespace

// Outlives the SeedLibrary when needed: the route handlers hold their own reference. Take the
// mutex for each access, since several handlers can run at once.
struct SeedLibrary::State
{
    std::mutex mutex;
    QMap<QString, QString> todoStatus; // by item id: "open" or "done"
};

QString SeedLibrary::lectureTitle()
{
    return u"미시경제학 7강: 시장 실패와 외부 효과 — 공공재와 공유 자원, 피구세와 코즈 정리, 탄소 배출권 거래제까지 중간고사 "
           u"전에 꼭 정리해 둘 내용"_qs;
}

QString SeedLibrary::lectureFolder()
{
    return u"2026학년도 2학기 경제학원론 (월·수 오전 10시 30분, 사회과학관 301호) 강의 녹음과 과제 공지, 중간고사와 "
           u"기말고사 대비 정리 모음"_qs;
}

// Topic ids are built from the recording's id, so each recording gets its own pair. The lecture's
// table items also end in -t1 and -t2, but those are item ids. The number 150000 shared by both
// topics is where segment 12 of lecture() starts.
TopicSummary SeedLibrary::topicsOf(const QString &id)
{
    return TopicSummary(u"transcript"_qs,
                        {Topic(id + u"-t1"_qs, 0, 150000, u"가격 탄력성 복습"_qs,
                               {u"탄력성은 가격 1% 변화에 대한 수요량의 변화율"_qs,
                                u"대체재가 적은 소금·전기는 비탄력적"_qs}),
                         Topic(id + u"-t2"_qs, 150000, 600000, u"시장 실패: 공공재, 공유 자원, 외부 효과와 그 해법"_qs,
                               {u"공공재는 비경합성과 비배제성을 함께 가짐 (예: 국방)"_qs,
                                u"공유지의 비극 (共有地の悲劇, tragedy of the commons): 하딘, 1968"_qs,
                                u"피구세와 코즈 정리: 세금으로 가격에 넣을지, 재산권과 협상으로 풀지"_qs})});
}

// Saves through TopicsCache under the same id that the topic ids are built from, so no request to
// the fake server is involved.
void SeedLibrary::storeTopics(const QString &storeRoot, const QString &id)
{
    TopicsCache::save(storeRoot, topicsOf(id), id);
}

// Builds the full lecture note. The constructor uses it twice: as it stands for today's note, and
// renamed and shortened for the earlier one. Evidence and review marks below refer to segment
// numbers and item positions, so the order of both lists matters.
Note SeedLibrary::lecture(const QDateTime &startedAt)
{
    Note n;
    n.id = lectureId();
    n.kind = u"lecture"_qs;
    n.title = lectureTitle();
    n.startedAt = startedAt;
    n.templateId = u"tpl_lecture"_qs;
    n.folder = lectureFolder();
    n.context = u"경제학원론 2학기, 맨큐 교과서 11장"_qs;
    n.memo = u"중간고사: 9–12장. 탄력성 계산 문제 복습할 것.\n피구세와 코즈 정리 비교 정리하기."_qs;
    n.marks = {u"탄력성 정의"_qs, {}, u"피구세 예시 중요"_qs};
    n.speakers = {{u"s1"_qs, u"김교수"_qs}, {u"s2"_qs, u"학생 1"_qs}, {u"s3"_qs, u"화자 3"_qs}};
    // About 50 minutes: the lines cycle, 12.5 s apart, with 4 minutes missing
    // after the twelfth minute.
    constexpr int count = 240;
    constexpr qint64 step = 12500;
    constexpr qint64 gapAfterMs = 12 * 60000;
    constexpr qint64 gapMs = 4 * 60000;
    // The 240 segments go through the 24 lines exactly ten times.
    constexpr int lines = int(std::size(lectureLines));
    for (int i = 0; i < count; ++i) {
        qint64 start = i * step;
        // Moves everything from the gap on by 4 minutes. Segment 57 starts at 712500 ms and stays;
        // segment 58 would start at 725000 and moves to 965000. Up to segment 57 a start is simply
        // the index times 12500, which the fixed times elsewhere in this file rely on.
        if (start >= gapAfterMs)
            start += gapMs;
        // Each segment is 11700 ms long and leaves 800 ms before the next: segment 1 lasts from
        // 12500 to 24200.
        n.segments.append(Segment{i, u8(lectureSpeakers[i % lines]), start, start + step - 800,
                                  u8(lectureLines[i % lines]), false});
    }
    n.segments[3].edited = true;
    // Taken from the last segment so that the gap is counted: segment 239 ends at 3239200 ms,
    // which gives 3241200, a little over 54 minutes.
    n.durationMs = n.segments.last().endMs + 2000;

    const QString id = n.id;
    // Positions count here: the lines after the list address items 4 to 6 as the grouped ones, and
    // 1 and 9 as those to check. Insert a new item at the end, or adjust those numbers. Evidence
    // quotes are cut from the transcript line with the same segment number.
    n.items = {
        item(id + u"-p1"_qs, u"prose"_qs,
             u"가격 탄력성을 복습한 뒤 맹큐 교과서 11장의 시장 실패 세 원인(공공재, 공유 자원, 외부 효과)과 정부 개입 방식을 다뤘다."_qs,
             evidence(1, 12500, u"탄력성은 가격이 1퍼센트 변할 때"_qs)),
        item(id + u"-b1"_qs, u"bullets"_qs, u"탄력성이 1보다 크면 탄력적, 작으면 비탄력적"_qs,
             evidence(3, 37500, u"1보다 크면 탄력적"_qs)),
        item(id + u"-b2"_qs, u"bullets"_qs, u"대체재가 적은 재화(소금, 전기)는 비탄력적"_qs,
             evidence(4, 50000, u"대체재가 거의 없는 재화는 비탄력적"_qs)),
        item(id + u"-b3"_qs, u"bullets"_qs, u"공유지의 비극(하딘): 배제는 안 되지만 경합성이 있는 자원의 남용"_qs,
             evidence(11, 137500, u"공유지의 비극"_qs)),
        withFields(item(id + u"-g1"_qs, u"grouped"_qs, u"시장 실패의 원인"_qs), {}),
        withFields(item(id + u"-g2"_qs, u"grouped"_qs, u"비경합성과 비배제성을 함께 가진 재화 (예: 국방)"_qs),
                   {{u"label"_qs, u"공공재"_qs}}),
        withFields(item(id + u"-g3"_qs, u"grouped"_qs, u"제3자에게 비용이나 편익이 생기는 경우"_qs),
                   {{u"label"_qs, u"외부 효과"_qs}}),
        withFields(item(id + u"-d1"_qs, u"decision"_qs, u"중간고사 범위는 9장부터 12장까지"_qs),
                   {{u"decided_by"_qs, u"김교수"_qs}}),
        withFields(item(id + u"-a1"_qs, u"action"_qs, u"11장 연습문제 3번, 5번 풀기"_qs,
                        evidence(20, 250000 + gapMs, u"연습문제 3번과 5번"_qs)),
                   {{u"owner"_qs, u"수강생 전원"_qs}, {u"due_date"_qs, u"2026-12-22"_qs}}),
        withFields(item(id + u"-a2"_qs, u"action"_qs, u"탄력성 계산 문제 복습"_qs), {{u"due_raw"_qs, u"중간고사 전"_qs}}),
        withFields(item(id + u"-q1"_qs, u"qa"_qs, u"가격이 모든 비용을 담지 못할 때 시장은 실패한다."_qs),
                   {{u"label"_qs, u"오늘 강의의 핵심은?"_qs}}),
        withFields(item(id + u"-t1"_qs, u"table"_qs, u"피구세"_qs),
                   {{u"cells"_qs, QJsonArray{u"피구세"_qs, u"외부 비용만큼 세금"_qs, u"정부"_qs}}}),
        withFields(item(id + u"-t2"_qs, u"table"_qs, u"코즈 정리"_qs),
                   {{u"cells"_qs, QJsonArray{u"코즈 정리"_qs, u"재산권과 협상"_qs, u"당사자"_qs}}}),
        item(id + u"-o1"_qs, u"quote"_qs, u"가격이 모든 비용을 담지 못할 때 시장은 실패합니다."_qs,
             QJsonObject{{u"speaker"_qs, u"김교수"_qs}}),
        item(id + u"-e1"_qs, u"term"_qs, u"피구세: 외부 비용만큼 부과하는 세금"_qs),
        item(id + u"-e2"_qs, u"term"_qs, u"Tragedy of the commons: overuse of a shared resource"_qs),
        // Japanese and English beside the Korean, as a glossary of a language
        // course has them.
        item(id + u"-e3"_qs, u"term"_qs, u"ピグー税 (Pigouvian tax): 외부 비용만큼 매기는 세금, 日本語では「ピグー税」"_qs),
        item(id + u"-e4"_qs, u"term"_qs, u"共有地の悲劇 / Tragedy of the commons / 공유지의 비극"_qs),
    };
    // The three grouped items, g1 to g3, carry the same title. It sits directly in extra, not in
    // "fields" where their labels are.
    n.items[4].extra.insert(u"group_title"_qs, u"시장 실패"_qs);
    n.items[5].extra.insert(u"group_title"_qs, u"시장 실패"_qs);
    n.items[6].extra.insert(u"group_title"_qs, u"시장 실패"_qs);
    // Position 1 is the bullet with the threshold number, and 9 is the action whose due date is
    // only a phrase (due_raw).
    settleAllBut(n.items, {{1, u"number_unverified"_qs}, {9, u"due_unverified"_qs}});
    // Lists each type used in the items once, in order of first appearance. Only the table head
    // names columns, three of them, to match the three cells in each table item.
    n.sections = {{u"prose"_qs, u"개요"_qs, {}},
                  {u"bullets"_qs, u"핵심 내용"_qs, {}},
                  {u"grouped"_qs, u"개념 정리"_qs, {}},
                  {u"decision"_qs, u"공지"_qs, {}},
                  {u"action"_qs, u"과제"_qs, {}},
                  {u"qa"_qs, u"질문과 답"_qs, {}},
                  {u"table"_qs, u"해결책 비교"_qs, {u"방안"_qs, u"방식"_qs, u"주체"_qs}},
                  {u"quote"_qs, u"인용"_qs, {}},
                  {u"term"_qs, u"용어"_qs, {}}};
    return n;
}

// Lists words of the transcript with a proposed spelling. The heard forms are the ones in
// lectureLines, so correcting a spelling there would leave its entry pointing at nothing.
QJsonObject SeedLibrary::lectureNames()
{
    const auto suggestion = [](const QString &heard, const QString &suggested, const QString &kind,
                               const QString &confidence, const QString &reason, qint64 seg) {
        // The count is a fixed 10, not worked out from the transcript. start_ms leaves the gap out
        // of account, so seg must be below 58; segment 7, for example, gives 87500. The quote is
        // just the heard word, not the whole line.
        return QJsonObject{{u"heard"_qs, heard},
                           {u"suggestion"_qs, suggested},
                           {u"kind"_qs, kind},
                           {u"confidence"_qs, confidence},
                           {u"reason"_qs, reason},
                           {u"count"_qs, 10},
                           {u"segments"_qs, QJsonArray{QJsonObject{{u"idx"_qs, seg},
                                                                   {u"start_ms"_qs, seg * 12500},
                                                                   {u"quote"_qs, heard}}}}};
    };
    // Two entries are edge cases: the fourth proposes the same word that was heard, and the last
    // has no proposal at all. The final number in each call is the index of the transcript line
    // that contains the word.
    return QJsonObject{
        {u"names"_qs,
         QJsonArray{suggestion(u"맹큐"_qs, u"맨큐"_qs, u"person"_qs, u"high"_qs, u"교과서 저자 이름"_qs, 7),
                    suggestion(u"코오즈"_qs, u"코즈"_qs, u"person"_qs, u"high"_qs, u"코즈 정리의 경제학자"_qs, 15),
                    suggestion(u"하딘"_qs, u"Hardin"_qs, u"person"_qs, u"low"_qs, u"원어 표기"_qs, 11),
                    suggestion(u"비경합성"_qs, u"비경합성"_qs, u"term"_qs, u"high"_qs, u"용어 확인"_qs, 8),
                    suggestion(u"피구"_qs, QString(), u"person"_qs, u"low"_qs, u"확인 필요"_qs, 14)}}};
}

// Uses the corrected spellings that lectureNames() proposes, not the misheard ones in the
// transcript.
QStringList SeedLibrary::vocabulary()
{
    return {u"탄력성"_qs, u"피구세"_qs, u"코즈 정리"_qs, u"Pigouvian tax"_qs};
}

// Answers the question registered in the constructor. Here seg_end names the last segment covered,
// and end_ms is that segment's end: segments 3 to 4 run from 37500 to 61700, which is 50000 +
// 11700. The quotes are read from lectureLines, so they follow a change of wording, but the
// numbers do not.
QJsonObject SeedLibrary::lectureAnswer()
{
    return QJsonObject{
        {u"answer"_qs, u"탄력성은 가격이 1퍼센트 변할 때 수요량이 몇 퍼센트 변하는지를 나타내는 값입니다. 1보다 크면 "
                       u"탄력적, 1보다 작으면 비탄력적이라고 하며, 대체재가 적은 소금이나 전기는 비탄력적인 예로 "
                       u"나왔습니다."_qs},
        {u"evidence"_qs,
         QJsonArray{QJsonObject{{u"seg_start"_qs, 1}, {u"seg_end"_qs, 1}, {u"start_ms"_qs, 12500},
                                {u"end_ms"_qs, 24200}, {u"quote"_qs, u8(lectureLines[1])}},
                    QJsonObject{{u"seg_start"_qs, 3}, {u"seg_end"_qs, 4}, {u"start_ms"_qs, 37500},
                                {u"end_ms"_qs, 61700}, {u"quote"_qs, u8(lectureLines[3])}}}}};
}

// Both http and library are used beyond this constructor: the routes registered at the end stay on
// the server and keep a pointer to the library, so the library has to live as long as requests may
// come in.
SeedLibrary::SeedLibrary(FakeServer &http, FakeLibrary &library, const QDateTime &now)
    : m_state(std::make_shared<State>()), m_tools(http)
{
    // Names are given for the full lecture only, not for the shortened rec-econ-06.
    m_tools.setNames(lectureId(), lectureNames());
    m_tools.setAnswer(u"탄력성이 무엇인가요?"_qs, lectureAnswer());
    m_tools.setVocabulary(vocabulary());
    const auto summary = [](const QString &title, const QStringList &bullets) {
        return QJsonObject{{u"title"_qs, title}, {u"bullets"_qs, QJsonArray::fromStringList(bullets)}};
    };
    m_tools.setSummary(u"탄력성"_qs, summary(u"가격 탄력성 복습"_qs,
                                              {u"탄력성은 가격 1% 변화에 대한 수요량의 변화율"_qs,
                                               u"1보다 크면 탄력적, 작으면 비탄력적"_qs,
                                               u"대체재가 적은 소금·전기는 비탄력적"_qs}));
    m_tools.setSummary(u"시장 실패로"_qs, summary(u"시장 실패: 공공재와 공유 자원"_qs,
                                                 {u"공공재는 비경합성과 비배제성을 함께 가짐 (예: 국방)"_qs,
                                                  u"공유 자원은 배제가 안 되지만 경합성이 있음"_qs,
                                                  u"공유지의 비극 (하딘, 1968)"_qs}));
    m_tools.setSummary(u"외부 효과는"_qs, summary(u"외부 효과와 해법"_qs,
                                                 {u"제3자에게 비용이나 편익이 생기는 경우"_qs,
                                                  u"피구세: 외부 비용만큼 세금을 매김"_qs,
                                                  u"코즈 정리: 거래 비용이 작으면 협상으로 해결"_qs}));
    m_tools.setSummary(u"탄소 배출권"_qs, summary(u"배출권 거래제와 과제 안내"_qs,
                                                 {u"배출 총량 안에서 기업이 권리를 사고팖"_qs,
                                                  u"과제: 11장 연습문제 3번, 5번 (다음 주 화요일)"_qs,
                                                  u"중간고사 범위는 9–12장, 탄력성 계산 문제 출제"_qs}));

    // Midnight of now's date in its own time zone. Each note is placed from here by whole days and
    // a clock time, so the hour at which a test runs doesn't change the library.
    const QDateTime today = QDateTime(now.date(), QTime(0, 0), now.timeZone());
    // Oldest first, so the newest ends on top.
    QList<Note> notes;
    notes.append(meeting(u"rec-kickoff"_qs, u"Q3 launch kickoff"_qs, today.addDays(-6).addSecs(10 * 3600), true));
    Note stats = meeting(u"rec-stats-03"_qs,
                         u"Statistics 101, lecture 3: sampling, bias, and why the election polls of last autumn "
                         u"missed by so much"_qs,
                         today.addDays(-5).addSecs(13 * 3600), true);
    // Turns the meeting into a lecture by kind, template and folder alone; segments, items and
    // section heads remain those of the English meeting.
    stats.kind = u"lecture"_qs;
    stats.templateId = u"tpl_lecture"_qs;
    stats.folder = u"Statistics 101 (Fall 2026, Tuesday and Thursday section): lectures, problem sets and exam "
                   u"review recordings"_qs;
    notes.append(stats);
    notes.append(japaneseMeeting(u"rec-tokyo-sync"_qs, today.addDays(-5).addSecs(16 * 3600)));
    notes.append(meeting(u"rec-weekly-48"_qs, u"주간 팀 회의"_qs, today.addDays(-4).addSecs(9 * 3600), false));
    // An earlier lecture made from the same content. It needs its own note id and item ids,
    // because it ends up in the same library as the full one.
    Note econ6 = lecture(today.addDays(-3).addSecs(14 * 3600));
    econ6.id = u"rec-econ-06"_qs;
    econ6.title = u"미시경제학 6강: 수요와 공급"_qs;
    // Keeps the first 30 segments, which lie before the gap; the last one, number 29, ends at
    // 374200 ms. The duration has to be set again, since lecture() worked it out for all 240.
    econ6.segments = econ6.segments.mid(0, 30);
    econ6.durationMs = econ6.segments.last().endMs;
    // To-do states are keyed by item id. Without this, the actions of both lectures would share
    // their entries, and closing one would close the other too.
    for (Item &i : econ6.items)
        i.id.replace(u"econ-07"_qs, u"econ-06"_qs);
    notes.append(econ6);
    notes.append(meeting(u"rec-design-sync"_qs, u"Design sync: onboarding flow"_qs,
                         today.addDays(-2).addSecs(16 * 3600), true));
    // Only the progress and the transcript flag change. The segments and items from meeting()
    // stay, so this note's action also gets a to-do entry below.
    Note failed = meeting(u"rec-call-failed"_qs, u"고객 인터뷰 (통화)"_qs, today.addDays(-1).addSecs(11 * 3600), false);
    failed.progress = u"failed"_qs;
    failed.transcriptReady = false;
    notes.append(failed);
    Note weekly = meeting(u"rec-weekly-49"_qs, u"주간 팀 회의"_qs, today.addDays(-1).addSecs(15 * 3600), false);
    weekly.folder = u"팀 회의"_qs;
    notes.append(weekly);
    Note organizing = meeting(u"rec-standup"_qs, u"Morning stand-up"_qs, today.addSecs(9 * 3600), true);
    organizing.progress = u"organizing"_qs;
    notes.append(organizing);
    notes.append(lecture(today.addSecs(10 * 3600)));
    // Added in the order of the list, which is chronological, from six days ago to today at ten.
    for (const Note &n : std::as_const(notes))
        library.add(n);
    library.addTemplate({u"tpl-exam"_qs, u"lecture"_qs, u"시험 대비 정리"_qs, u"user"_qs});
    library.addTemplate({u"tpl-1on1"_qs, u"meeting"_qs, u"1:1 meeting"_qs, u"user"_qs});
    // Eighteen in all, as an account that has used the program for a term has:
    // short and long names, Korean and English, for both kinds.
    const QList<std::pair<QString, QString>> more{
        {u"lecture"_qs, u"개념 정리 (정의, 예시, 반례를 나눠서)"_qs},
        {u"lecture"_qs, u"Lab session"_qs},
        {u"lecture"_qs, u"판례 강의: 사실관계, 쟁점, 법원의 판단, 평석을 차례로 정리하는 양식"_qs},
        {u"lecture"_qs, u"Seminar reading notes with questions for next week's discussion"_qs},
        {u"lecture"_qs, u"수식 위주"_qs},
        {u"lecture"_qs, u"語学クラス (日本語・英語の対訳つき)"_qs},
        {u"lecture"_qs, u"Guest talk"_qs},
        {u"meeting"_qs, u"주간 회의"_qs},
        {u"meeting"_qs, u"고객 인터뷰: 배경, 불편한 점, 요청 사항, 다음 연락 일정"_qs},
        {u"meeting"_qs, u"Sprint retrospective"_qs},
        {u"meeting"_qs, u"Design review with decisions, open questions and owners for each follow-up"_qs},
        {u"meeting"_qs, u"채용 면접"_qs},
        {u"meeting"_qs, u"Board meeting minutes"_qs},
        {u"meeting"_qs, u"스탠드업"_qs},
    };
    // Gives the ids tpl-user-1 to tpl-user-14, so they can't clash with the two templates added by
    // name above.
    for (int i = 0; i < more.size(); ++i)
        library.addTemplate({u"tpl-user-%1"_qs.arg(i + 1), more.at(i).first, more.at(i).second, u"user"_qs});

    {
        std::lock_guard lock(m_state->mutex);
        // Each action item starts as open: one for each of the eight notes made by meeting(),
        // counting the Japanese one, and two for each lecture, twelve in all.
        for (const Note &n : std::as_const(notes))
            for (const Item &i : n.items)
                if (i.type == u"action"_qs)
                    m_state->todoStatus.insert(i.id, u"open"_qs);
        // Has to follow the loop, which would set it back to open. The id is the action of the
        // kickoff meeting, so one to-do is done and eleven are open.
        m_state->todoStatus[u"rec-kickoff-3"_qs] = u"done"_qs;
    }

    // Captured by value in both handlers below, which keeps the states alive for as long as the
    // routes exist, even after this object is gone.
    const std::shared_ptr<State> state = m_state;
    FakeLibrary *lib = &library;
    // Answers with the to-dos in the requested state. Without a "status" in the query it lists the
    // open ones, and "all" turns the filter off. The result is put together anew on each request
    // from the library's notes and the stored states.
    http.on("GET", u"/v1/todos"_qs, [state, lib](const FakeServer::Request &request) {
        const QString status = request.query(u"status"_qs).value_or(u"open"_qs);
        // Fetched before the lock is taken, so the state mutex is never held during the call into
        // the library.
        const QList<Note> all = lib->notes();
        std::lock_guard lock(state->mutex);
        QJsonArray todos;
        for (const Note &n : all)
            for (const Item &i : n.items) {
                // An item without an entry gives an empty string and is skipped. That leaves out
                // items of other types, and also actions that enter the library after the
                // constructor has run.
                const QString s = state->todoStatus.value(i.id);
                if (s.isEmpty() || (status != u"all"_qs && s != status))
                    continue;
                QJsonObject todo{{u"id"_qs, i.id}, {u"item_id"_qs, i.id}, {u"recording_id"_qs, n.id},
                                 {u"recording_title"_qs, n.title}, {u"started_at"_qs, n.startedAt.toUTC().toString(Qt::ISODate)},
                                 {u"text"_qs, i.text}, {u"status"_qs, s}};
                const QJsonObject fields = i.extra.value(u"fields"_qs).toObject();
                // Copies only the members the item has: the lecture's first action brings owner
                // and due_date, its second just due_raw.
                for (const QString &key : {u"owner"_qs, u"due_date"_qs, u"due_raw"_qs})
                    if (fields.contains(key))
                        todo.insert(key, fields.value(key));
                todos.append(todo);
            }
        return FakeServer::Reply::json(QJsonObject{{u"todos"_qs, todos}});
    });
    // Changes the state of one to-do, which the next GET then shows. An id without an entry gets a
    // 404 and creates none, so the set of to-dos stays as the constructor made it.
    http.on("PATCH", u"/v1/todos/{id}"_qs, [state](const FakeServer::Request &request) {
        std::lock_guard lock(state->mutex);
        const QString id = request.params.value(u"id"_qs);
        if (!state->todoStatus.contains(id))
            return FakeServer::Reply::error(404, u"todo_not_found"_qs, u"할 일을 찾을 수 없습니다."_qs);
        // Stored as sent, without a check against "open" and "done". A to-do set to "done" drops
        // out of the default list and appears under "done" and "all".
        state->todoStatus[id] = request.json().value(u"status"_qs).toString();
        return FakeServer::Reply::json(QJsonObject{{u"changed_items"_qs, 1}});
    });
}

SeedLibrary::~SeedLibrary() = default;
