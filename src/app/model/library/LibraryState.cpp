/*
 * Backs the main window's library properties. The lists and the folder filter live in m_sync and
 * the search results in m_search, both children of this object; the page switches, search text,
 * history and regenerate payload are held here. Changes inside the two children reach QML through
 * signals forwarded in the constructor.
 */
#include "model/library/LibraryState.h"

#include "model/ThreadCheck.h"

LibraryState::LibraryState(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, LibrarySync::Hooks hooks,
                           LibrarySync::Clock clock, QObject *parent)
    : QObject(parent), m_sync(new LibrarySync(api, pool, std::move(hooks), std::move(clock), this)),
      m_search(new NoteSearch(api, pool, this))
{
    connect(m_sync, &LibrarySync::folderFilterChanged, this, &LibraryState::folderFilterChanged);
    connect(m_search, &NoteSearch::searchingChanged, this, &LibraryState::searchingChanged);
}

void LibraryState::setFolderFilterText(const QString &folder)
{
    // Empty text stands for no filter and becomes nullopt, the reverse of folderFilterText().
    setFolderFilter(folder.isEmpty() ? std::nullopt : std::optional<QString>(folder));
}

void LibraryState::setShowTodos(bool show)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_showTodos == show)
        return;
    m_showTodos = show;
    Q_EMIT showTodosChanged();
}

void LibraryState::setSearchOpen(bool open)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_searchOpen == open)
        return;
    m_searchOpen = open;
    Q_EMIT searchOpenChanged();
}

void LibraryState::setSearchText(const QString &text)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    // Reached only when the text changed; searchAgain() is the way to repeat a search for the same
    // text.
    m_search->search(text);
}

std::optional<QString> LibraryState::go(int delta, const std::optional<QString> &selection)
{
    const std::optional<QString> target = m_history.go(delta, selection);
    // Without a target no signal is sent, and the caller has no note to open.
    if (target)
        Q_EMIT historyChanged();
    return target;
}

void LibraryState::noted(const QString &id)
{
    m_history.noted(id);
    Q_EMIT historyChanged();
}

QVariantMap LibraryState::regenerateMap() const
{
    using namespace Qt::StringLiterals;
    if (!m_regenerate)
        return {};
    const auto &[t, preview] = *m_regenerate;
    // Absent counts become -1, so QML can tell unknown from a real 0.
    return {{u"templateId"_s, t.id},
            {u"templateName"_s, t.displayName()},
            {u"keptEditedItems"_s, preview.keptEditedItems.value_or(-1)},
            {u"droppedEditedItems"_s, preview.droppedEditedItems.value_or(-1)},
            {u"isCurrent"_s, preview.isCurrent.value_or(false)}};
}

void LibraryState::setRegenerate(const TemplateInfo &t, const TemplatePreview &preview)
{
    // Stored without a comparison: asking again with the same template and preview still signals.
    m_regenerate = std::pair(t, preview);
    Q_EMIT regenerateChanged();
}
