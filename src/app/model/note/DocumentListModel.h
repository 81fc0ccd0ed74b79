#pragma once

#include "model/lists/KeyedListModel.h"
#include "model/names/NameChecks.h"

#include "records/DocumentRecords.h"
#include "records/ItemDraft.h"
#include "records/NameRecords.h"
#include "records/TemplateRecords.h"
#include "records/TranscriptRecords.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One row of the document pane: a section's head, or one item of a section with
// what the row needs to draw it. Items keep their section and position so the
// texts are derived when asked.
struct DocumentRow
{
    DocSection section; // without its items for a head row
    std::optional<DocItem> item;
    int sectionIndex = 0;
    int itemIndex = -1;
    bool lead = false;
    QString groupHeader;
    bool sectionEmpty = false;

    bool operator==(const DocumentRow &) const = default;
};

// The document pane as one flat list (section heads and items), so a long
// document is a virtualised ListView; diffed by key so a reload keeps the rows
// of unchanged items. The names check, the transcript and the pending saves
// feed the item texts. Main thread only.
class DocumentListModel : public KeyedListModel<DocumentRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by the note state")

public:
    enum Role {
        KindRole = Qt::UserRole + 1, // "section" or "item"
        KeyRole,
        TitleRole,        // section heads
        DividerRole,
        EmptyRole,
        ItemIdRole,
        SectionTypeRole,
        LabelRole,        // empty for none
        QuotedRole,
        BulletRole,
        MainRole,
        MetaRole,
        NamesPillRole,
        ReviewPillRole,
        NeedsReviewRole,
        GroupHeaderRole,
        DetailIndentRole,
        EditorIndentRole,
        HasEvidenceRole,
        EvidenceLinesRole, // list of {idx, time, text}
        EvidenceQuoteRole,
        EvidenceStartRole,
        EditKeyRole,
        DraftRole,         // {text, label, owner, due, cells, captions, hasLabel, table, action}
    };
    Q_ENUM(Role)

    explicit DocumentListModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setDocument(const std::optional<NoteDocument> &document);
    void setSegments(const QList<Segment> &segments);
    // The sections of the template the document was made with: they name the
    // sections the document leaves unnamed.
    void setTemplateSections(const QList<TemplateSection> &sections);
    // Announces the texts that follow the UI language again.
    void retranslate();
    // The names check whose pills the items show, read where it lives; none: no pills.
    void setNameChecks(const NameChecks *names);
    // The values of an item's save under way, shown until the item changes or
    // the edit queue stops; none clears.
    void setPending(const QString &itemId, const std::optional<ItemDraft> &draft);
    void clearPending();
    std::optional<ItemDraft> pending(const QString &itemId) const { return m_pending.value(itemId); }

    const DocItem *item(const QString &itemId) const;
    const DocSection *sectionOf(const QString &itemId) const;

protected:
    QString keyOf(const DocumentRow &row) const override;

private:
    // An item's source lines as the evidence box shows them, and the quote
    // shown when none of them is in the transcript.
    struct ShownEvidence
    {
        QVariantList lines;
        QString quote;
    };

    void announceItems(const QList<int> &roles);
    // Worked out on the first read after the document or the transcript
    // changed: an item can cite thousands of segments, and views read the
    // roles more than once.
    const ShownEvidence &evidence(const DocumentRow &row) const;

    QList<Segment> m_segments;
    QList<TemplateSection> m_templateSections;
    QPointer<const NameChecks> m_names;
    QHash<QString, std::optional<ItemDraft>> m_pending;
    mutable QHash<QString, ShownEvidence> m_evidence; // by row key
};
