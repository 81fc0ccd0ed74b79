#pragma once

#include "model/lists/KeyedListModel.h"

#include "live/LiveText.h"
#include "live/TranslateRules.h"

#include <QtQml/qqmlregistration.h>


// The live paragraphs of the running recording, oldest first, each with its
// translation when one is chosen. Main thread only.
class LiveParagraphList : public KeyedListModel<LiveParagraph>
{
    Q_OBJECT
    QML_ANONYMOUS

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

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setParagraphs(const QList<LiveParagraph> &paragraphs);
    // Announces the rows whose translation differs between the two states.
    void setTranslation(const TranslateUi &translation);

protected:
    QString keyOf(const LiveParagraph &p) const override { return p.id; }

private:
    TranslateUi m_translation;
};

// The sections of the live text with their summaries, oldest first.
class LiveSectionList : public KeyedListModel<LiveSection>
{
    Q_OBJECT
    QML_ANONYMOUS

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

    using KeyedListModel::KeyedListModel;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setSections(const QList<LiveSection> &sections);

protected:
    QString keyOf(const LiveSection &s) const override { return s.id; }
};
