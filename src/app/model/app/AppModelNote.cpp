// The note panel's side of AppModel: the in-place edit state and the note's sheets.
#include "AppModel.h"

#include "model/library/SideListModels.h"
#include "model/note/NoteSheets.h"
#include "model/LangStore.h"

#include <QMediaPlayer>

void AppModel::wireNotePanel()
{
    m_editing = new InlineEdits(this);
    const auto working = [this] { m_editing->setWorking(m_edits->working()); };
    connect(m_edits, &NoteEdits::workingChanged, this, working);
    working();
}

void AppModel::openNoteSheet(const QString &kind, const QString &key)
{
    const NoteSheets::Note open{m_detail->recording(), m_detail->document(), m_detail->transcript(),
                                m_profile->vocabulary()};
    if (const std::optional<NoteSheets::Request> request = NoteSheets::request(kind, key, open))
        m_sheet->open(request->kind, request->payload);
}
