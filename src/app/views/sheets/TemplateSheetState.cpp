/*
 * Drives the template manager: it feeds the two lists from the library and holds the draft the
 * editor works on. Every way of showing a template ends in open, which replaces the draft and
 * raises the editor key. Setters change the draft and emit changed only when something differs.
 * Saving sends a cleaned copy through a hook and waits; the key tells whether the result still
 * belongs to the open editor. The rules themselves live in TemplateDraft.
 */
#include "views/sheets/TemplateSheetState.h"

#include "texts/RecordingTexts.h"
#include "model/LangStore.h"
#include "model/library/SideListModels.h"
#include "views/sheets/TemplateDraft.h"
#include "text/Lang.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <array>
#include <cmath>

TemplateSheetState::TemplateSheetState(QObject *parent) : QObject(parent)
{
    connect(LangStore::instance(), &LangStore::langChanged, m_builtinRows, &TemplateRows::retranslate);
    connect(LangStore::instance(), &LangStore::langChanged, m_myRows, &TemplateRows::retranslate);
}

// Wires the state to a model by installing the save and delete hooks and then following its
// template list. A null model leaves an empty list.
void TemplateSheetState::setModel(AppModel *model)
{
    if (m_model == model)
        return;
    m_model = model;
    // The hooks hold a guarded pointer, so once the model is destroyed a save reports failure and
    // a delete does nothing.
    const QPointer<AppModel> owner(model);
    setHooks(
        [owner](TemplateInfo t) -> QCoro::Task<bool> {
            if (!owner)
                co_return false;
            co_return co_await owner->actions()->saveTemplate(std::move(t));
        },
        [owner](const TemplateInfo &t) {
            if (owner)
                owner->actions()->deleteTemplate(t.id);
        });
    setSource(model ? model->library()->templates() : nullptr);
}

void TemplateSheetState::setHooks(Saver saver, Deleter deleter)
{
    m_saver = std::move(saver);
    m_deleter = std::move(deleter);
}

void TemplateSheetState::setSource(TemplateListModel *source)
{
    if (m_source == source)
        return;
    // Without this the old source would go on refilling the rows after it was replaced.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source) {
        // Any kind of change refills both sides from the whole list. The relay reads m_source when
        // it runs, so it needs no pointer of its own.
        const auto relay = [this] {
            m_builtinRows->show(list());
            m_myRows->show(list());
        };
        connect(m_source, &QAbstractItemModel::modelReset, this, relay);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, relay);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, relay);
        connect(m_source, &QAbstractItemModel::rowsMoved, this, relay);
        connect(m_source, &QAbstractItemModel::dataChanged, this, relay);
    }
    // The new source may already hold templates and would send no signal for them, so both sides
    // are filled at once. With no source they become empty.
    m_builtinRows->show(list());
    m_myRows->show(list());
    Q_EMIT sourceChanged();
}

QList<TemplateInfo> TemplateSheetState::list() const
{
    return m_source ? m_source->items() : QList<TemplateInfo>();
}

bool TemplateSheetState::valid() const
{
    return TemplateDraft::valid(m_t);
}

bool TemplateSheetState::canAdd() const
{
    return TemplateDraft::canAdd(m_t);
}

int TemplateSheetState::sectionCount() const
{
    return TemplateDraft::sectionCount(m_t);
}

// Flattens each section into the texts its fields show: columns joined by commas, questions by
// line breaks, unset values as empty text. setColumns and setQuestions split the same forms again.
QVariantList TemplateSheetState::sections() const
{
    QVariantList out;
    for (const TemplateSection &s : m_t.sections.value_or(QList<TemplateSection>())) {
        out.append(QVariantMap{
            {u"title"_qs, s.title},
            {u"type"_qs, s.type},
            {u"instruction"_qs, s.instruction.value_or(QString())},
            {u"columnsText"_qs, TemplateDraft::joinColumns(s.columns)},
            {u"questionsText"_qs, s.questions.value_or(QStringList()).join(QLatin1Char('\n'))},
            {u"example"_qs, s.example.value_or(QString())},
            {u"exampleLabel"_qs, exampleLabel(s.example.value_or(QString()))},
        });
    }
    return out;
}

// Replaces the draft, dropping unsaved edits; no value gives a blank one. The signals come last so
// that listeners see the new state as a whole.
void TemplateSheetState::open(const std::optional<TemplateInfo> &t)
{
    m_picked = t;
    m_t = t.value_or(TemplateInfo());
    // A save still waiting compares this key when it resumes, so raising it makes that save leave
    // the new draft alone. The save itself is not cancelled, which is why the saving flag is
    // cleared here.
    ++m_editorKey;
    setSaving(false);
    Q_EMIT editorChanged();
    Q_EMIT changed();
}

// An empty or unknown id opens the blank state, in contrast to preselect, which then changes
// nothing.
void TemplateSheetState::pick(const QString &id)
{
    std::optional<TemplateInfo> found;
    for (const TemplateInfo &t : list())
        if (!id.isEmpty() && t.id == id) {
            found = t;
            break;
        }
    open(found);
}

void TemplateSheetState::newTemplate(const QString &noteKind)
{
    open(TemplateDraft::newTemplate(noteKind.isEmpty() ? u"meeting"_qs : noteKind));
}

void TemplateSheetState::preselect(const QString &documentTemplateId)
{
    // A template already opened takes precedence, so a late call cannot replace what the user is
    // working on.
    if (m_picked || documentTemplateId.isEmpty())
        return;
    for (const TemplateInfo &t : list())
        if (t.id == documentTemplateId) {
            open(t);
            return;
        }
}

void TemplateSheetState::setName(const QString &name)
{
    if (m_t.name == name)
        return;
    m_t.name = name;
    Q_EMIT changed();
}

void TemplateSheetState::setKind(const QString &kind)
{
    // The kind can be chosen only until the template has an id.
    if (m_t.kind == kind || hasId())
        return;
    m_t.kind = kind;
    Q_EMIT changed();
}

void TemplateSheetState::setContext(const QString &context)
{
    // An unset context differs from an empty text, so a first empty write still stores a value and
    // emits.
    if (m_t.context == context)
        return;
    m_t.context = context;
    Q_EMIT changed();
}

// Shared path of the section setters: it checks the index, lets `edit` change the section in place
// and compares it with a copy taken before. The callbacks must not emit by themselves, or an edit
// that changes nothing would still wake the bindings.
template <typename F>
void TemplateSheetState::editSection(int i, F &&edit)
{
    if (!m_t.sections || i < 0 || i >= m_t.sections->size())
        return;
    TemplateSection before = (*m_t.sections)[i];
    edit((*m_t.sections)[i]);
    if ((*m_t.sections)[i] != before)
        Q_EMIT changed();
}

void TemplateSheetState::setTitle(int i, const QString &title)
{
    editSection(i, [&](TemplateSection &s) { s.title = title; });
}

void TemplateSheetState::setType(int i, const QString &type)
{
    editSection(i, [&](TemplateSection &s) { s.type = type; });
}

void TemplateSheetState::setInstruction(int i, const QString &instruction)
{
    editSection(i, [&](TemplateSection &s) { s.instruction = instruction; });
}

void TemplateSheetState::setColumns(int i, const QString &text)
{
    editSection(i, [&](TemplateSection &s) { s.columns = TemplateDraft::splitColumns(text); });
}

void TemplateSheetState::setQuestions(int i, const QString &text)
{
    editSection(i, [&](TemplateSection &s) { s.questions = TemplateDraft::splitQuestions(text); });
}

// Returns the text as kept, so the field can show the shortened version when the typed text was
// over the limit.
QString TemplateSheetState::setExample(int i, const QString &text)
{
    const QString kept = TemplateDraft::cutExample(text);
    editSection(i, [&](TemplateSection &s) { s.example = kept; });
    return kept;
}

void TemplateSheetState::addSection()
{
    if (!canAdd())
        return;
    TemplateDraft::add(m_t);
    Q_EMIT changed();
}

void TemplateSheetState::move(int i, int step)
{
    // TemplateDraft::move ignores an impossible step without saying so, so the comparison decides
    // whether to emit. Swapping two equal sections also counts as no change.
    const auto before = m_t.sections;
    TemplateDraft::move(m_t, i, step);
    if (m_t.sections != before)
        Q_EMIT changed();
}

void TemplateSheetState::removeSection(int i)
{
    // The last remaining section is not removed; the count then stays the same and no signal goes
    // out.
    const int before = sectionCount();
    TemplateDraft::remove(m_t, i);
    if (sectionCount() != before)
        Q_EMIT changed();
}

// Opens the copy as an unsaved draft; nothing reaches the library until save is called.
void TemplateSheetState::copyToMine()
{
    if (builtin())
        open(TemplateDraft::copyOf(m_t));
}

void TemplateSheetState::deleteTemplate()
{
    if (builtin() || !hasId())
        return;
    // The hook must run before open, which replaces the draft it is given.
    if (m_deleter)
        m_deleter(m_t);
    open(std::nullopt);
}

// Does nothing while another save is running, so repeated presses send the template once.
void TemplateSheetState::save()
{
    if (!valid() || m_saving || !m_saver)
        return;
    saveTask();
}

// Everything needed after the wait is taken before it: a guarded pointer, the editor key and the
// cleaned copy. After the wait this object may be gone, so members are reached only through
// `self`.
QCoro::Task<> TemplateSheetState::saveTask()
{
    QPointer<TemplateSheetState> self(this);
    const int key = m_editorKey;
    const TemplateInfo sent = TemplateDraft::cleaned(m_t);
    setSaving(true);
    const bool ok = co_await m_saver(sent);
    if (!self || self->m_editorKey != key)
        co_return; // the user opened another template meanwhile
    self->setSaving(false);
    // A failed save leaves the draft open with its edits, ready for another try.
    if (!ok)
        co_return;
    const QList<TemplateInfo> now = self->list();
    // The search uses the cleaned name that was sent, since the typed one may have had extra
    // spaces. Opening the stored entry gives a new template its id; if none is found, the editor
    // goes blank.
    const int found = TemplateDraft::findSaved(now, sent.id, sent.name);
    self->open(found >= 0 ? std::optional(now[found]) : std::nullopt);
}

void TemplateSheetState::setSaving(bool saving)
{
    if (m_saving == saving)
        return;
    m_saving = saving;
    Q_EMIT savingChanged();
}

QVariantList TemplateSheetState::typeLabels()
{
    // The order sets the picker's order and the index typeIndex returns, so a row moved here moves
    // in both.
    const QList<std::pair<const char16_t *, std::pair<const char16_t *, const char16_t *>>> table{
        {u"prose", {u"줄글", u"Prose"}},          {u"bullets", {u"목록", u"Bullets"}},
        {u"grouped", {u"주제별 목록", u"Grouped list"}}, {u"decision", {u"결정 사항", u"Decisions"}},
        {u"action", {u"할 일", u"To-dos"}},        {u"qa", {u"질문과 답", u"Q&A"}},
        {u"table", {u"표", u"Table"}},            {u"quote", {u"인용", u"Quotes"}},
        {u"term", {u"용어", u"Terms"}},
    };
    QVariantList out;
    for (const auto &[type, label] : table)
        out.append(QVariantMap{{u"type"_qs, QString::fromUtf16(type)},
                               {u"label"_qs, T(QString::fromUtf16(label.first), QString::fromUtf16(label.second))}});
    return out;
}

// Gives the position in typeLabels, such as 0 for "prose" and 6 for "table", or -1 for an unknown
// type.
int TemplateSheetState::typeIndex(const QString &type)
{
    const QVariantList labels = typeLabels();
    for (int i = 0; i < labels.size(); ++i)
        if (labels[i].toMap().value(u"type"_qs).toString() == type)
            return i;
    return -1;
}

namespace {

// The kinds the editor offers, in picker order.
const std::array<QString, 2> pickerKinds{u"meeting"_qs, u"lecture"_qs};

// The width a view's text needs for `text` in one line: Qt Quick lays text out
// with unhinted design metrics unless it renders natively with hinted ones, so
// the larger of the two.
qreal textWidth(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return std::max(line.naturalTextWidth(), QFontMetricsF(font).horizontalAdvance(text));
}

} // namespace

QString TemplateSheetState::kindLabel(const QString &kind)
{
    return ::kindLabel(kind);
}

qreal TemplateSheetState::kindSegmentWidth(const QFont &font, qreal padding)
{
    // Both languages, so the picker keeps its width when the language changes.
    qreal widest = 0;
    // A kind without words adds nothing to the width.
    for (const QString &kind : pickerKinds)
        if (const auto words = kindWords(kind))
            for (const QString &word : {words->first, words->second})
                widest = std::max(widest, textWidth(word, font));
    // Padding goes on both sides and the sum is rounded up so the text is not short of a fraction:
    // 41.3 with padding 8 gives 57.3, then 58.
    return std::ceil(widest + 2 * padding);
}

QString TemplateSheetState::exampleLabel(const QString &example)
{
    // The English endings carry their own leading space because the Korean "(선택)" follows without
    // one.
    return T(u"형식 보기"_qs, u"Format example"_qs)
        + (example.isEmpty() ? T(u"(선택)"_qs, u" (optional)"_qs) : T(u" · 있음"_qs, u" · set"_qs));
}
