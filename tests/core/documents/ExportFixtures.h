#pragma once

#include "records/DocumentRecords.h"
#include "records/TranscriptRecords.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// Documents shared by the renderer and file-writer tests, and a runner for the
// outside programs that read the exports back (cmark-gfm, pdftotext, python3
// with python-docx). A missing program fails the test: it is part of the test
// set-up (scripts/setup installs it), not an optional extra.
namespace ExportFixtures {

using namespace Qt::Literals::StringLiterals;

inline DocItem item(const QString &text, QMap<QString, JSONValue> fields = {},
                    std::optional<QString> groupTitle = std::nullopt)
{
    DocItem i;
    i.id = text;
    i.type = u"bullet"_s;
    i.kind = u"k"_s;
    i.text = text;
    if (!fields.isEmpty())
        i.fields = std::move(fields);
    i.groupTitle = std::move(groupTitle);
    return i;
}

inline JSONValue str(const QString &s)
{
    return JSONValue::fromString(s);
}

inline JSONValue cells(const QStringList &list)
{
    JSONValue::Array a;
    for (const QString &s : list)
        a.append(JSONValue::fromString(s));
    return JSONValue::fromArray(a);
}

inline DocSection section(const QString &title, const QString &type, QList<DocItem> items,
                          std::optional<QStringList> columns = std::nullopt)
{
    DocSection s;
    s.key = title;
    s.title = title;
    s.type = type;
    s.columns = std::move(columns);
    if (!items.isEmpty())
        s.items = std::move(items);
    return s;
}

// One document that walks every form of the renderers.
inline NoteDocument sample()
{
    NoteDocument d;
    d.id = u"d1"_s;
    d.header.title = u"주간 회의"_s;
    d.header.place = u"3층 회의실"_s;
    d.header.attendees = QStringList{u"김철수"_s, u"이영희"_s};
    d.header.kind = u"meeting"_s;

    DocItem review = item(u"12억"_s, {{u"label"_s, str(u"B안"_s)}}, u"예산"_s);
    review.needsReview = true;
    review.reviewReasons = QStringList{u"guess"_s, u"odd_code"_s};
    DocItem quoteEmpty = item(u"좋습니다"_s);
    quoteEmpty.speaker = QString();
    DocItem quoteNamed = item(u"좋아요"_s);
    quoteNamed.speaker = u"김철수"_s;

    d.sections = QList<DocSection>{
        section(u"요약"_s, u"prose"_s, {item(u"예산을 검토했다."_s)}),
        section(u"논의"_s, u"grouped"_s,
                {item(u"예산 개요"_s, {}, u"예산"_s), item(u"10억"_s, {{u"label"_s, str(u"A안"_s)}}, u"예산"_s), review,
                 item(u"7월 출시"_s, {}, u"일정"_s)}),
        section(u"할 일"_s, u"action"_s,
                {item(u"보고서 작성"_s, {{u"owner"_s, str(u"김철수"_s)}, {u"due_raw"_s, str(u"다음 주"_s)}}),
                 item(u"검토"_s, {{u"owner"_s, str(u"  "_s)}})}),
        section(u"결정"_s, u"decision"_s, {item(u"A안 채택"_s, {{u"decided_by"_s, str(u"팀장"_s)}})}),
        section(u"인용"_s, u"quote"_s, {quoteEmpty, quoteNamed}),
        section(u"표"_s, u"table"_s,
                {item(u"r1"_s, {{u"cells"_s, cells({u"a|b"_s, u"1\n2"_s, u"extra"_s})}}),
                 item(u"r2"_s, {{u"cells"_s, cells({u"x"_s})}})},
                QStringList{u"항목"_s, u"값"_s}),
        section(u"빈 섹션"_s, u"bullets"_s, {}),
    };
    return d;
}

inline const QString sampleDate = u"2024년 6월 11일 오전 10:00"_s;

// Texts that would inject markup if written raw.
inline NoteDocument hostile()
{
    NoteDocument d;
    d.id = u"d2"_s;
    d.header.title = u"<script>alert(1)</script> 제목"_s;
    DocItem labelled = item(u"본문 ![그림](http://example.com/x.png)"_s, {{u"label"_s, str(u"- 라벨 *별*"_s)}}, u"# 그룹"_s);
    d.sections = QList<DocSection>{
        section(u"# 가짜\n- 가짜 항목"_s, u"bullets"_s,
                {item(u"<img src=\"http://127.0.0.1:9/x.png\" onerror=\"alert(1)\"> **굵게** [링크](http://example.com) a_b `c` & &lt;"_s),
                 item(u"1. 번호가\n# 아닌 줄"_s), item(u"    들여쓴 줄"_s), item(u"<script>run()</script>"_s)}),
        section(u"묶음"_s, u"grouped"_s, {labelled}),
        // Two trailing spaces would make a hard line break inside the quote.
        section(u"인용"_s, u"quote"_s, {item(u"끝에 빈칸  "_s), item(u"다음 줄\t"_s)}),
        section(u"표"_s, u"table"_s, {item(u"r"_s, {{u"cells"_s, cells({u"<b>x</b> | y"_s, u"[a](b)"_s})}})},
                QStringList{u"열|하나"_s, u"<i>둘</i>"_s}),
    };
    return d;
}

struct ToolResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program with arguments, feeding `input`; fails the current test when
// the program is missing or does not finish.
inline bool runTool(const QString &program, const QStringList &args, const QByteArray &input, ToolResult &result)
{
    const QString path = program.startsWith(u'/') ? program : QStandardPaths::findExecutable(program);
    if (path.isEmpty() || !QFile::exists(path)) {
        QTest::qFail(qPrintable(u"%1 is missing; run scripts/setup"_s.arg(program)), __FILE__, __LINE__);
        return false;
    }
    QProcess p;
    p.start(path, args);
    if (!p.waitForStarted(10000)) {
        QTest::qFail(qPrintable(u"%1 did not start"_s.arg(program)), __FILE__, __LINE__);
        return false;
    }
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) {
        p.kill();
        QTest::qFail(qPrintable(u"%1 did not finish"_s.arg(program)), __FILE__, __LINE__);
        return false;
    }
    result.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    result.out = p.readAllStandardOutput();
    result.err = p.readAllStandardError();
    return true;
}

} // namespace ExportFixtures
