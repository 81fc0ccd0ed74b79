/*
 * Holds the names sheet's typed corrections, vocabulary choices and show-done switch, and answers
 * the sheet's questions from them through NamesRules. The suggestions stay in a source item model
 * and are read afresh by check() for each count or batch, while single-row questions get the row's
 * values as arguments. Changes in the source and in the sheet's own state meet in bump(), which
 * raises the revision and emits changed.
 */
#include "views/sheets/NamesSheetState.h"

namespace {

QVariantMap toMap(const NamesRules::Pick &p)
{
    return {{u"heard"_qs, p.heard}, {u"replacement"_qs, p.replacement}, {u"vocabulary"_qs, p.vocabulary}};
}

} // namespace

NamesSheetState::NamesSheetState(QObject *parent) : QObject(parent) {}

void NamesSheetState::setSource(QAbstractItemModel *source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    // The edits and choices are kept across a change of source, and apply again to rows with the
    // same heard text.
    m_source = source;
    if (m_source) {
        connect(m_source, &QAbstractItemModel::modelReset, this, &NamesSheetState::bump);
        connect(m_source, &QAbstractItemModel::layoutChanged, this, &NamesSheetState::bump);
        connect(m_source, &QAbstractItemModel::rowsInserted, this, &NamesSheetState::bump);
        connect(m_source, &QAbstractItemModel::rowsRemoved, this, &NamesSheetState::bump);
        connect(m_source, &QAbstractItemModel::dataChanged, this, &NamesSheetState::bump);
    }
    Q_EMIT sourceChanged();
    bump();
}

void NamesSheetState::setShowDone(bool showDone)
{
    if (m_showDone == showDone)
        return;
    m_showDone = showDone;
    Q_EMIT showDoneChanged();
    bump();
}

void NamesSheetState::bump()
{
    // Raised before the signal, so a handler already sees the new number.
    ++m_revision;
    Q_EMIT changed();
}

std::optional<NameCheck> NamesSheetState::check() const
{
    if (!m_source)
        return std::nullopt;
    const QHash<int, QByteArray> roles = m_source->roleNames();
    // Roles are found by name, so the source may number them freely; a name it lacks gives -1.
    auto role = [&roles](const QByteArray &name) { return roles.key(name, -1); };
    const int heard = role("heard"), suggestion = role("suggestion"), kind = role("kind"),
              confidence = role("confidence"), state = role("state");
    NameCheck c;
    for (int row = 0; row < m_source->rowCount(); ++row) {
        const QModelIndex index = m_source->index(row, 0);
        NameSuggestion s;
        s.heard = index.data(heard).toString();
        s.suggestion = index.data(suggestion).toString();
        s.kind = index.data(kind).toString();
        s.confidence = index.data(confidence).toString();
        const QString st = index.data(state).toString();
        // An empty state leaves NameSuggestion's own default in place.
        if (!st.isEmpty())
            s.state = st;
        c.names.append(s);
    }
    return c;
}

int NamesSheetState::sureCount() const
{
    // Counted with the current edits, so emptying the field of a sure row lowers the number.
    return int(NamesRules::sure(check(), m_edits).size());
}

int NamesSheetState::listedCount() const
{
    return int(NamesRules::rows(check(), m_showDone).size());
}

QString NamesSheetState::fieldText(const QString &heard, const QString &suggestion) const
{
    // Returned untrimmed, unlike NamesRules::replacement(): trimming here would take away a space
    // just typed before the next word.
    return m_edits.value(heard, suggestion);
}

void NamesSheetState::setEdit(const QString &heard, const QString &text)
{
    // contains() is needed because value() gives an empty text for a missing key too. Without it,
    // clearing a field that had no edit yet would look like no change, and the suggestion would
    // stay in force.
    if (m_edits.contains(heard) && m_edits.value(heard) == text)
        return;
    m_edits.insert(heard, text);
    bump();
}

// Fills only what the single-row rules read; confidence and state keep their defaults, so the
// result is not fit for NamesRules::sure().
NameSuggestion NamesSheetState::suggestionOf(const QString &heard, const QString &suggestion,
                                             const QString &kind) const
{
    NameSuggestion s;
    s.heard = heard;
    s.suggestion = suggestion;
    s.kind = kind;
    return s;
}

bool NamesSheetState::vocabulary(const QString &heard, const QString &kind) const
{
    // The suggestion can stay empty, since the choice is found by heard text and the default
    // depends on the kind.
    return NamesRules::vocabulary(suggestionOf(heard, QString(), kind), m_vocab);
}

void NamesSheetState::setVocabulary(const QString &heard, bool on)
{
    m_vocab.insert(heard, on);
    bump();
}

bool NamesSheetState::changeEnabled(const QString &heard, const QString &suggestion, bool working) const
{
    return NamesRules::changeEnabled(suggestionOf(heard, suggestion, QString()), m_edits, working);
}

QVariantMap NamesSheetState::pick(const QString &heard, const QString &suggestion, const QString &kind) const
{
    return toMap(NamesRules::pick(suggestionOf(heard, suggestion, kind), m_edits, m_vocab));
}

QVariantList NamesSheetState::batch() const
{
    QVariantList out;
    // Worked out from the source at the moment of the call and kept in its row order.
    for (const NamesRules::Pick &p : NamesRules::batch(check(), m_edits, m_vocab))
        out.append(toMap(p));
    return out;
}
