#include "texts/ChipTexts.h"

#include "texts/RecordingTexts.h"
#include "text/Graphemes.h"
#include "text/Lang.h"

using namespace Qt::StringLiterals;

namespace ChipTexts {

QString kindSymbol(const QString &kind)
{
    return kind == "meeting"_L1 ? u"person.2"_s : u"graduationcap"_s;
}

QString kindName(const QString &kind)
{
    const QString word = kindLabel(kind);
    return word.isEmpty() ? T(u"녹음"_s, u"Recording"_s) : word;
}

QString folderChip(const std::optional<QString> &folder)
{
    return folder ? *folder : T(u"폴더에 넣기"_s, u"Add to folder"_s);
}

QString folderEntry(const std::optional<QString> &folder, bool current)
{
    const QString name = folder ? *folder : T(u"폴더 없음"_s, u"No folder"_s);
    return current ? u"✓ "_s + name : name;
}

QString contextChip(const std::optional<QString> &context)
{
    if (!context || context->isEmpty())
        return T(u"맥락 입력"_s, u"Add context"_s);
    QString shown = Graphemes::first(*context, contextChars);
    if (Graphemes::count(*context) > contextChars)
        shown += u'…';
    return T(u"맥락: "_s, u"Context: "_s) + shown;
}

} // namespace ChipTexts
