/*
 * Makes the parts of one sample note as separate values: the recording, its transcript, input
 * gaps, document and marks. They share no state and can be built in any order, but they agree by
 * convention on a timeline of three hours and on speaker ids. Document rows come from the
 * NoteFixtures builders, and docItem() adds an id and evidence to each. All values are fixed apart
 * from the number of transcript segments.
 */
#pragma once

#include "support/app/NoteFixtures.h"

#include "audio/gaps/InputGap.h"
#include "records/LibraryRecords.h"

// A note of real shape for the view tests and the benchmark: a long transcript
// with three speakers and input gaps, a document with every section type, marks
// and a memo.
namespace NoteShape {

inline Recording recording()
{
    Recording r;
    r.id = QStringLiteral("rec-1");
    r.kind = QStringLiteral("meeting");
    r.title = QStringLiteral("주간 제품 회의");
    r.progress = QStringLiteral("ready");
    r.status = QStringLiteral("ready");
    r.transcriptReady = true;
    r.startedAt = QStringLiteral("2026-03-05T23:10:00+09:00");
    // Three hours, 10,800,000 ms; transcript() spreads its segments over the same figure, so
    // change both together. From 23:10 the recording runs past midnight, to 02:10 the next day.
    r.durationMs = 3 * 3'600'000;
    r.reviewCount = 2;
    r.folder = QStringLiteral("Work");
    r.context = QStringLiteral("참석: 민지, 준호, 서연 · 주제: 출시 일정과 예산");
    r.memo = QStringLiteral("예산 숫자 다시 확인");
    return r;
}

// `count` segments of 4 s each spread over the length, speakers taking turns
// every few segments.
inline Transcript transcript(int count = 2'700)
{
    static const QStringList lines = {
        QStringLiteral("다음 분기 출시 일정을 먼저 정리하겠습니다."),
        QStringLiteral("The budget for the launch is still open, we need numbers by Friday."),
        QStringLiteral("디자인 검토는 목요일까지 끝내기로 했어요."),
        QStringLiteral("서버 비용이 지난달보다 12% 늘었습니다."),
        QStringLiteral("Let's keep the beta small, maybe 200 users."),
    };
    Transcript t;
    QList<Segment> segs;
    segs.reserve(count);
    // The default 2,700 segments give exactly 4,000 ms a step, and 1,000 give 10,800. Above 2,700
    // the floor of 4,000 holds, so the transcript grows longer than the recording: 5,400 segments
    // reach six hours. The test on count keeps zero from dividing.
    const qint64 step = count > 0 ? std::max<qint64>(4'000, (3 * 3'600'000) / count) : 4'000;
    for (int i = 0; i < count; ++i) {
        // Integer division gives each speaker three segments in a row: 0 to 2 are "s0", 3 to 5
        // "s1", 6 to 8 "s2", and 9 is "s0" again.
        const QString speaker = QStringLiteral("s%1").arg((i / 3) % 3);
        // Ending at 3,800 ms leaves a pause of at least 200 ms before the next segment starts.
        Segment s(i, speaker, i * step, i * step + 3'800, lines[i % lines.size()]);
        // One segment alone is marked as edited and keeps an earlier wording, so a transcript of
        // fewer than five segments has no edited one.
        if (i == 4) {
            s.original = QStringLiteral("서버 비용이 지난 달 보다");
            s.edited = true;
        }
        segs.append(s);
    }
    t.segments = segs;
    // The ids must match the "s0" to "s2" that the loop computes, or segments would point at
    // speakers missing from this list.
    Speaker a;
    a.id = QStringLiteral("s0");
    a.name = QStringLiteral("민지");
    Speaker b;
    b.id = QStringLiteral("s1");
    b.name = QStringLiteral("Junho");
    Speaker c;
    c.id = QStringLiteral("s2");
    c.name = QStringLiteral("서연");
    t.speakers = QList<Speaker>{a, b, c};
    t.canUndo = QStringLiteral("바꾸기");
    return t;
}

// The two gaps differ in how recording time relates to wall time. The silent one takes 30 s on
// both, while the sleep covers 1 s of the recording and ten minutes (600,000 ms) of wall time.
inline QList<InputGap> gaps()
{
    InputGap silent;
    silent.source = QStringLiteral("mic");
    silent.reason = QStringLiteral("silent");
    silent.startMs = 22'000;
    silent.endMs = 52'000;
    silent.wallMs = 30'000;
    InputGap sleep;
    sleep.source = QStringLiteral("system");
    sleep.reason = QStringLiteral("sleep");
    sleep.startMs = 3'600'000;
    sleep.endMs = 3'601'000;
    sleep.wallMs = 600'000;
    return {silent, sleep};
}

inline DocItem docItem(const QString &id, const QString &text, const QByteArray &fields = {})
{
    DocItem i = NoteFixtures::item(text, fields);
    // Replaces the fixed "i1" from NoteFixtures::item(), which would otherwise be the same for
    // every row of the document.
    i.id = id;
    i.evidence = QList<Evidence>{NoteFixtures::evidence(3, 1, 4'000, QStringLiteral("디자인 검토는 목요일까지"))};
    return i;
}

inline NoteDocument document()
{
    using NoteFixtures::section;
    NoteDocument doc;
    doc.id = QStringLiteral("doc-1");
    doc.templateRef.id = QStringLiteral("meeting-basic");
    doc.templateRef.name = QStringLiteral("기본 회의록");

    DocSection prose = section(QStringLiteral("prose"), QStringLiteral("summary"));
    prose.title = QStringLiteral("요약");
    // The text holds a bold tag on purpose and says in Korean that it stays as typed, so a view
    // that reads it as markup shows the difference.
    prose.items = QList<DocItem>{docItem(QStringLiteral("p1"),
        QStringLiteral("출시는 4월 둘째 주로 정했고, 예산은 금요일까지 다시 보기로 했습니다. <b>굵게</b>는 글자 그대로입니다."))};

    DocSection grouped = section(QStringLiteral("grouped"), QStringLiteral("topics"));
    grouped.title = QStringLiteral("주제별 정리");
    // Groups are not nested: the items form one flat list, and an equal groupTitle ties them
    // together. Here g1 and g2 share a title and g3 starts another.
    DocItem g1 = docItem(QStringLiteral("g1"), QStringLiteral("출시 일정"));
    g1.groupTitle = QStringLiteral("출시");
    DocItem g2 = docItem(QStringLiteral("g2"), QStringLiteral("베타는 200명으로 작게 시작"),
                         R"({"label": "교수 강조"})");
    g2.groupTitle = QStringLiteral("출시");
    DocItem g3 = docItem(QStringLiteral("g3"), QStringLiteral("서버 비용 12% 증가"), R"({"label": "비용"})");
    g3.groupTitle = QStringLiteral("예산");
    g3.needsReview = true;
    g3.reviewReasons = QStringList{QStringLiteral("number_unverified"), QStringLiteral("guess")};
    grouped.items = QList<DocItem>{g1, g2, g3};

    DocSection decision = section(QStringLiteral("decision"), QStringLiteral("decisions"));
    decision.title = QStringLiteral("결정 사항");
    decision.items = QList<DocItem>{docItem(QStringLiteral("d1"), QStringLiteral("베타는 200명으로"),
                                            R"({"decided_by": "민지"})")};

    DocSection action = section(QStringLiteral("action"), QStringLiteral("todos"));
    action.title = QStringLiteral("할 일");
    // The two tasks cover both forms of a deadline: a1 has an ISO date and an owner, a2 only the
    // spoken words and no owner. a2 also drops the evidence docItem() gave it.
    DocItem a1 = docItem(QStringLiteral("a1"), QStringLiteral("예산안 다시 만들기"),
                         R"({"owner": "준호", "due_date": "2026-03-13"})");
    a1.type = QStringLiteral("action");
    a1.locked = true;
    DocItem a2 = docItem(QStringLiteral("a2"), QStringLiteral("디자인 검토"), R"({"due_raw": "목요일"})");
    a2.type = QStringLiteral("action");
    a2.evidence.reset();
    action.items = QList<DocItem>{a1, a2};

    DocSection qa = section(QStringLiteral("qa"), QStringLiteral("qa"));
    qa.title = QStringLiteral("질문과 답");
    qa.items = QList<DocItem>{docItem(QStringLiteral("q1"), QStringLiteral("베타 인원은? 200명"))};

    DocSection table = section(QStringLiteral("table"), QStringLiteral("owners"), QStringList{QStringLiteral("담당"), QStringLiteral("일")});
    table.title = QStringLiteral("담당표");
    // The cells travel as an array in the fields JSON, one of them empty; the item's own text is
    // only a filler.
    table.items = QList<DocItem>{docItem(QStringLiteral("t1"), QStringLiteral("row"), R"({"cells": ["서연", "", "디자인"]})")};

    DocSection quote = section(QStringLiteral("quote"), QStringLiteral("quotes"));
    quote.title = QStringLiteral("인용");
    DocItem q = docItem(QStringLiteral("qq1"), QStringLiteral("작게 시작해서 빨리 배웁시다."));
    q.speaker = QStringLiteral("민지");
    quote.items = QList<DocItem>{q};

    // The last two sections get a title but no items, which gives the views sections with nothing
    // to list.
    DocSection term = section(QStringLiteral("term"), QStringLiteral("terms"));
    term.title = QStringLiteral("용어");
    DocSection empty = section(QStringLiteral("bullets"), QStringLiteral("risks"));
    empty.title = QStringLiteral("위험 요소");

    doc.sections = QList<DocSection>{prose, grouped, decision, action, qa, table, quote, term, empty};
    return doc;
}

inline QList<Mark> marks()
{
    Mark memo;
    memo.id = QStringLiteral("m1");
    memo.kind = QStringLiteral("memo");
    memo.atMs = 95'000;
    memo.text = QStringLiteral("여기 예산 얘기");
    Mark bookmark;
    bookmark.id = QStringLiteral("m2");
    bookmark.kind = QStringLiteral("bookmark");
    // 3,725,000 ms is 1:02:05, past the first hour, while the memo sits at 1:35. The bookmark sets
    // no text.
    bookmark.atMs = 3'725'000;
    return {memo, bookmark};
}

} // namespace NoteShape
