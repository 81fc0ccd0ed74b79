#pragma once

#include "records/TemplateRecords.h"

#include <QCoroTask>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

#include "model/app/AppModel.h"
#include "model/library/SideListModels.h"
#include "views/sheets/TemplateRows.h"

// The template manager and its editor: the lists of built-in and own templates,
// the picked one, and the editor's working copy of it. Every pick, new template
// or copy starts a fresh working copy (`editorKey` changes), dropping unsaved
// edits. Saving sends the cleaned copy through `saver`; its answer is applied
// only while the same editor is still open, so a late answer never replaces
// a template the user opened meanwhile. Main thread only.
class TemplateSheetState : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AppModel *model READ model WRITE setModel NOTIFY sourceChanged)
    Q_PROPERTY(QObject *source READ sourceObject WRITE setSourceObject NOTIFY sourceChanged)
    Q_PROPERTY(TemplateRows *builtinRows READ builtinRows CONSTANT)
    Q_PROPERTY(TemplateRows *myRows READ myRows CONSTANT)
    Q_PROPERTY(bool hasPicked READ hasPicked NOTIFY editorChanged)
    // The picked template's id; empty while none is picked or it is not saved yet.
    Q_PROPERTY(QString pickedId READ pickedId NOTIFY editorChanged)
    Q_PROPERTY(int editorKey READ editorKey NOTIFY editorChanged)
    // The working copy, re-read on `changed`.
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString context READ context NOTIFY changed)
    Q_PROPERTY(bool hasId READ hasId NOTIFY changed)
    Q_PROPERTY(bool builtin READ builtin NOTIFY changed)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(int sectionCount READ sectionCount NOTIFY changed)
    // Each: title, type, instruction, columnsText, questionsText, example, exampleLabel.
    // Not a keyed list: the sections have no key of their own (a new one is
    // untitled, two may share a title), and the cards are made anew per editor.
    Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)

public:
    using Saver = std::function<QCoro::Task<bool>(TemplateInfo)>;
    using Deleter = std::function<void(TemplateInfo)>;

    explicit TemplateSheetState(QObject *parent = nullptr);

    void setHooks(Saver saver, Deleter deleter);
    // A view's manager works on the model's templates: it lists them, saves and
    // deletes through the model.
    AppModel *model() const { return m_model; }
    void setModel(AppModel *model);

    TemplateListModel *source() const { return m_source; }
    void setSource(TemplateListModel *source);
    // QML hands any object; only the model's template list counts.
    QObject *sourceObject() const { return m_source; }
    void setSourceObject(QObject *source) { setSource(qobject_cast<TemplateListModel *>(source)); }
    TemplateRows *builtinRows() const { return m_builtinRows; }
    TemplateRows *myRows() const { return m_myRows; }
    bool hasPicked() const { return m_picked.has_value(); }
    QString pickedId() const { return m_picked ? m_picked->id : QString(); }
    int editorKey() const { return m_editorKey; }

    QString name() const { return m_t.name; }
    QString kind() const { return m_t.kind; }
    QString context() const { return m_t.context.value_or(QString()); }
    bool hasId() const { return !m_t.id.isEmpty(); }
    bool builtin() const { return m_t.scope == QStringLiteral("builtin"); }
    bool valid() const;
    bool canAdd() const;
    int sectionCount() const;
    QVariantList sections() const;
    bool saving() const { return m_saving; }
    const TemplateInfo &working() const { return m_t; }

    // The manager.
    Q_INVOKABLE void pick(const QString &id);
    // A new template of the open note's kind ("meeting" when none).
    Q_INVOKABLE void newTemplate(const QString &noteKind);
    // When nothing is picked: the template the open document was made with.
    Q_INVOKABLE void preselect(const QString &documentTemplateId);

    // The editor's fields; a section index that does not exist changes nothing.
    Q_INVOKABLE void setName(const QString &name);
    Q_INVOKABLE void setKind(const QString &kind);
    Q_INVOKABLE void setContext(const QString &context);
    Q_INVOKABLE void setTitle(int i, const QString &title);
    Q_INVOKABLE void setType(int i, const QString &type);
    Q_INVOKABLE void setInstruction(int i, const QString &instruction);
    Q_INVOKABLE void setColumns(int i, const QString &text);
    Q_INVOKABLE void setQuestions(int i, const QString &text);
    // Keeps the first 3,000 characters; gives what was kept.
    Q_INVOKABLE QString setExample(int i, const QString &text);
    Q_INVOKABLE void addSection();
    Q_INVOKABLE void move(int i, int step);
    Q_INVOKABLE void removeSection(int i);

    // Built-in only: opens an unsaved personal copy.
    Q_INVOKABLE void copyToMine();
    // Own template with an id, after the user confirmed: deletes and shows the hint.
    Q_INVOKABLE void deleteTemplate();
    // While valid and not saving: sends the cleaned copy; on success the
    // manager shows the saved template, found by the name it was saved under.
    Q_INVOKABLE void save();
    QCoro::Task<> saveTask();

    // The section type labels, in menu order: {type, label} (fixed choices).
    Q_INVOKABLE static QVariantList typeLabels();
    Q_INVOKABLE static int typeIndex(const QString &type);
    Q_INVOKABLE static QString kindLabel(const QString &kind);
    // The width of one segment of the kind picker: its widest label in either
    // language in `font`, with `padding` on both sides, in whole pixels.
    Q_INVOKABLE static qreal kindSegmentWidth(const QFont &font, qreal padding);
    Q_INVOKABLE static QString exampleLabel(const QString &example);

Q_SIGNALS:
    void sourceChanged();
    void editorChanged();
    void changed();
    void savingChanged();

private:
    // Shows `t` (none: the hint) in a fresh editor.
    void open(const std::optional<TemplateInfo> &t);
    template <typename F>
    void editSection(int i, F &&edit);
    void setSaving(bool saving);
    QList<TemplateInfo> list() const;

    QPointer<TemplateListModel> m_source;
    TemplateRows *m_builtinRows = new TemplateRows(TemplateRows::Side::builtin, this);
    TemplateRows *m_myRows = new TemplateRows(TemplateRows::Side::mine, this);
    QPointer<AppModel> m_model;
    std::optional<TemplateInfo> m_picked;
    TemplateInfo m_t;
    int m_editorKey = 0;
    bool m_saving = false;
    Saver m_saver;
    Deleter m_deleter;
};
