// The note panel's side of AppModel: the in-place edit state and the panel's
// actions on the open note.
#include "AppModel.h"

#include "model/library/SideListModels.h"
#include "model/LangStore.h"

#include <QMediaPlayer>

using namespace Qt::StringLiterals;

void AppModel::wireNotePanel()
{
    m_editing = new InlineEdits(this);
    const auto working = [this] { m_editing->setWorking(m_edits->working()); };
    connect(m_edits, &NoteEdits::workingChanged, this, working);
    working();
}

void AppModel::noteAction(const QString &action, const QVariant &argument)
{
    const QString text = argument.isValid() && !argument.isNull() ? argument.toString() : QString();
    if (action == "moveToFolder"_L1)
        moveNoteToFolder(m_window->selection(), text);
    else if (action == "export"_L1)
        Q_EMIT exportRequested(text);
    else if (action == "emailDocument"_L1)
        m_share->emailDocument();
    else if (action == "undoLast"_L1)
        undoLast();
    else if (action == "deleteSelected"_L1)
        deleteSelected();
    else if (action == "copyDocument"_L1)
        m_share->copyDocument(text);
    else if (action == "copyTranscript"_L1)
        m_share->copyTranscript();
    else if (action == "chooseTemplate"_L1)
        chooseTemplate(text);
    else if (action == "makeTopics"_L1)
        makeTopics();
    else
        qWarning("Unknown note panel action %s", qPrintable(action));
}
