#pragma once

#include <QString>

#include <optional>

// The chips a recording shows under its title, alike in the recording panel and in
// the note panel once it is a note. Pure; texts in the UI language of the moment.
namespace ChipTexts {

// The context chip keeps this many user-perceived characters before "…".
inline constexpr int contextChars = 18;

// "person.2" for a meeting, else "graduationcap".
QString kindSymbol(const QString &kind);
// "강의" / "Lecture", "회의" / "Meeting", else "녹음" / "Recording".
QString kindName(const QString &kind);
// The folder's name, else "폴더에 넣기" / "Add to folder".
QString folderChip(const std::optional<QString> &folder);
// A folder menu entry (nullopt: "No folder"), "✓ " in front when it is the current one.
QString folderEntry(const std::optional<QString> &folder, bool current);
// "맥락: " and the context's first characters, "…" when cut; "Add context" when empty.
QString contextChip(const std::optional<QString> &context);

} // namespace ChipTexts
