// The note panel's side of AppModel: the in-place edit state.
#include "AppModel.h"

#include "model/library/SideListModels.h"
#include "model/LangStore.h"

#include <QMediaPlayer>

void AppModel::wireNotePanel()
{
    m_editing = new InlineEdits(this);
    const auto working = [this] { m_editing->setWorking(m_edits->working()); };
    connect(m_edits, &NoteEdits::workingChanged, this, working);
    working();
}
