#pragma once

#include "model/lists/IdListModel.h"

#include "live/LiveText.h"
#include "live/TranslateRules.h"


// The live paragraphs of the running recording, oldest first, each with its
// translation when one is chosen. Main thread only.
class LiveParagraphList : public IdListModel<LiveParagraph>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        TextRole,
        StartMsRole,
        EndMsRole,
        RefineRole,     // RefineState as a number
        LiveTextRole,   // the text as first heard, once refined; empty otherwise
        TitleRole,
        BulletsRole,
        TranslationRole,      // the translated text; empty while none
        TranslationStateRole, // -1 none, else TranslationState as a number
    };
    Q_ENUM(Role)

    using IdListModel::IdListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setParagraphs(const QList<LiveParagraph> &paragraphs);
    // Announces the rows whose translation differs between the two states.
    void setTranslation(const TranslateUi &translation);

private:
    TranslateUi m_translation;
};

// The sections of the live text with their summaries, oldest first.
class LiveSectionList : public IdListModel<LiveSection>
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        StartMsRole,
        EndMsRole,
        SummaryStateRole, // SummaryState as a number
        TitleRole,
        BulletsRole,
        ParagraphIdsRole,
    };
    Q_ENUM(Role)

    using IdListModel::IdListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setSections(const QList<LiveSection> &sections);
};
