/*
 * Supplies the text of the shortcuts card from one fixed table. The table is built afresh on each
 * call, so its descriptions are in the language current at that moment, and the list for QML is
 * derived from it row by row. Nothing here binds a key; a shortcut changed elsewhere needs its row
 * changed too.
 */
#include "views/sheets/Shortcuts.h"

#include "text/Lang.h"

#include <QVariantMap>

// The order here is the order list() hands on. Keys stay outside T because they read the same in
// both languages.
QList<Shortcuts::Row> Shortcuts::rows()
{
    return {
        {u"Ctrl+N"_qs, T(u"새 강의 녹음"_qs, u"New lecture recording"_qs)},
        {u"Shift+Ctrl+N"_qs, T(u"새 회의 녹음"_qs, u"New meeting recording"_qs)},
        {u"Ctrl+O"_qs, T(u"실시간 글 없이 녹음"_qs, u"Record without live text"_qs)},
        {u"Ctrl+U"_qs, T(u"소리 파일 가져오기"_qs, u"Import audio file"_qs)},
        {u"Space"_qs, T(u"첫 화면: 녹음 시작 · 멈춘 녹음: 이어서 · 녹음 보기: 소리 듣기/멈춤"_qs,
                        u"Home: start recording · Paused: resume · Note: play/pause audio"_qs)},
        {u"Shift+Space"_qs, T(u"일시정지/이어서"_qs, u"Pause/Resume"_qs)},
        {u"Shift+Enter"_qs, T(u"녹음 끝내기"_qs, u"Stop recording"_qs)},
        {u"Ctrl+B"_qs, T(u"녹음 중 북마크"_qs, u"Bookmark while recording"_qs)},
        {u"Shift+Ctrl+L"_qs, T(u"자막 창 보이기/숨기기"_qs, u"Show/Hide Captions"_qs)},
        {u"Ctrl+K"_qs, T(u"찾기"_qs, u"Search"_qs)},
        {u"Shift+Ctrl+T"_qs, T(u"할 일"_qs, u"To-dos"_qs)},
        {u"Alt+A"_qs, T(u"AI에게 묻기"_qs, u"Ask AI"_qs)},
        {u"Alt+Ctrl+F"_qs, T(u"찾아 바꾸기"_qs, u"Find and replace"_qs)},
        {u"Alt+Ctrl+Z"_qs, T(u"마지막 고치기 되돌리기"_qs, u"Undo last edit"_qs)},
        {u"Shift+Ctrl+C"_qs, T(u"문서를 마크다운으로 복사"_qs, u"Copy document as Markdown"_qs)},
        {u"Ctrl+[  Ctrl+]"_qs, T(u"앞서 본 녹음으로 · 다음 녹음으로"_qs, u"Previous · next recording"_qs)},
        {u"Ctrl+R"_qs, T(u"새로 고침"_qs, u"Refresh"_qs)},
        {u"Ctrl+,"_qs, T(u"설정"_qs, u"Settings"_qs)},
        {u"Ctrl+/"_qs, T(u"이 창"_qs, u"This window"_qs)},
    };
}

QVariantList Shortcuts::list()
{
    QVariantList out;
    // The map keys "keys" and "text" are what QML reads by name, so renaming one means changing
    // the sheet as well.
    for (const Row &row : rows())
        out.append(QVariantMap{{u"keys"_qs, row.keys}, {u"text"_qs, row.text}});
    return out;
}

QString Shortcuts::title()
{
    return T(u"단축키"_qs, u"Keyboard shortcuts"_qs);
}

QString Shortcuts::close()
{
    return T(u"닫기"_qs, u"Close"_qs);
}
