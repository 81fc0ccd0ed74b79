#pragma once

#include "texts/ChipTexts.h"

#include "audio/capture/CaptureSource.h"
#include "audio/gaps/InputGap.h"
#include "live/LiveText.h"
#include "store/LocalRecording.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The texts and choices of the recording panel, its bar, the live views, the
// captions window and the tray menu. Pure; they follow the UI language current
// at the call, so callers sit under a root that is rebuilt on a language change.
namespace RecordingRules {

// The live connection's states, in LiveModel::Status order.
enum class Live { off, connecting, on, reconnecting, unavailable };

// Panel header.
QString title(const QString &kind);                 // "New lecture note", "New  note"
QString statusLabel(bool paused, qint64 elapsedMs); // "Recording · 01:05"
QString liveStatus(bool paused, bool liveOn, Live live);
// The live text shows in the panel (and the bar can jump to its end).
bool liveHere(bool showLiveText, bool liveOn);

// Session chips.
using ChipTexts::contextChip;
using ChipTexts::folderChip;
using ChipTexts::kindSymbol;
inline QString kindChip(const QString &kind) { return ChipTexts::kindName(kind); }
QString contextHelp();
// The folder menu: "✓ " before the entry of the record's folder (the "No folder"
// entry when it has none).
QStringList folderEntries(const QStringList &folders, const std::optional<QString> &current);

// Warnings above the live text, in their order; none during the first 10 s.
QStringList warnings(qint64 elapsedMs, CaptureSource source, bool systemHeard, bool micHeard);

// Progress line pieces; empty where the piece is not shown.
QString chunksText(int closed, int uploaded);
QString marksText(const QList<LocalMark> &marks);
QString gapsText(const QList<InputGap> &gaps); // only the ended gaps count
QString gapsHelp();

// Recording bar.
QString memoTitle(int marks);                      // "Memo", "Memo 3"
QString memoTime(qint64 elapsedMs);                // "Saved at the current time (00:42)"
std::optional<QString> memoToSave(const QString &typed); // none: refuse
QString pauseSymbol(bool paused);
QString pauseHelp(bool paused);
QString stopLabel(bool stopping);
// Hover help that names a menu command's keys as the menu shows them.
QString stopHelp();
QString bookmarkHelp();
QString captionsHelp();
QString lostLine(qint64 startMs, const QString &why);
// The current document language ("ko" without a profile or a setting).
QString docLanguageCode(const std::optional<QString> &setting);
QString docLanguageLabel(const QString &code); // "Korean" for a code not in the list
QStringList docLanguageEntries(const QString &code);

// Live text views. Summary mode: the waiting text while no section is
// summarised; the collecting row unless every section is summarised and no
// paragraph is outside a section.
bool summaryWaiting(const QList<LiveSection> &sections);
bool summaryCollecting(const QList<LiveSection> &sections, qsizetype ungrouped);
QString refineBadge(int refineState, bool hasLiveText); // empty: no badge
QString refineSymbol(int refineState);
QString refineHelp(const QString &liveText);
// The translation under a paragraph: the text, or what stands in for it.
QString translationText(int state, const QString &text);

// Translate menu.
bool translationActive(bool translateOn, bool enabled, bool stopped);
QString translateLabel(bool active, const QString &code);
QString translateHelp(bool enabled);
// The languages' names, then "Off"; "✓ " marks the active choice.
QStringList translateEntries(bool active, const QString &code);
QStringList translateCodes(); // the codes of the language entries, same order

// Captions window.
inline constexpr int captionChars = 220;
// The words shown: the open lines and the partial text, else the last
// paragraph; its last 220 characters.
QString captionText(const QString &openText, const QString &partial, const QString &lastParagraph);
QString captionMain(bool recording, const QString &text, bool liveOn);
QString captionTranslation(bool recording, const QString &target, const QString &latest);
// The translation row keeps this many lines, cut at the head so the newest words show.
inline constexpr int captionTranslationLines = 3;

} // namespace RecordingRules
