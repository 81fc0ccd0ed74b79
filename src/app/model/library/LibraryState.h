#pragma once

#include "model/library/LibrarySync.h"
#include "model/library/NavHistory.h"
#include "model/library/NoteSearch.h"

#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the main window shows of the library: the notes list of the folder filter
// with the folders and templates (kept in step by LibrarySync), whether the
// to-dos page is shown, the search panel with its text and results, and where
// the navigation history stands. Main thread only; a setter signals only on a change.
class LibraryState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("owned by AppModel")

    Q_PROPERTY(RecordingListModel *notes READ notes CONSTANT)
    Q_PROPERTY(FolderListModel *folders READ folders CONSTANT)
    Q_PROPERTY(TemplateListModel *templates READ templates CONSTANT)
    // Empty: all notes.
    Q_PROPERTY(QString folderFilter READ folderFilterText WRITE setFolderFilterText NOTIFY folderFilterChanged)
    Q_PROPERTY(bool showTodos READ showTodos WRITE setShowTodos NOTIFY showTodosChanged)
    Q_PROPERTY(bool searchOpen READ searchOpen WRITE setSearchOpen NOTIFY searchOpenChanged)
    // Writing it searches (after the typing pause).
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(RecordingListModel *searchResults READ searchResults CONSTANT)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY historyChanged)
    Q_PROPERTY(bool canGoForward READ canGoForward NOTIFY historyChanged)
    // The regenerate sheet's payload: templateId, templateName, keptEditedItems,
    // droppedEditedItems (-1: unknown), isCurrent; empty when none was asked for.
    Q_PROPERTY(QVariantMap regenerate READ regenerateMap NOTIFY regenerateChanged)

public:
    LibraryState(std::shared_ptr<const NotesAPI> api, QThreadPool *pool, LibrarySync::Hooks hooks,
                 LibrarySync::Clock clock = {}, QObject *parent = nullptr);

    LibrarySync &sync() { return *m_sync; }
    NoteSearch &search() { return *m_search; }
    NavHistory &history() { return m_history; }

    RecordingListModel *notes() { return m_sync->notes(); }
    FolderListModel *folders() { return m_sync->folders(); }
    TemplateListModel *templates() { return m_sync->templates(); }
    std::optional<QString> folderFilter() const { return m_sync->folderFilter(); }
    void setFolderFilter(const std::optional<QString> &folder) { m_sync->setFolderFilter(folder); }
    QString folderFilterText() const { return folderFilter().value_or(QString()); }
    void setFolderFilterText(const QString &folder);
    bool showTodos() const { return m_showTodos; }
    void setShowTodos(bool show);
    bool searchOpen() const { return m_searchOpen; }
    void setSearchOpen(bool open);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    // Searches the kept text once more (the search panel opening again).
    Q_INVOKABLE void searchAgain() { m_search->search(m_searchText); }
    RecordingListModel *searchResults() { return m_search->results(); }
    bool searching() const { return m_search->searching(); }
    bool canGoBack() const { return m_history.canGoBack(); }
    bool canGoForward() const { return m_history.canGoForward(); }

    // The history's step of `delta` (negative: back): the note to open, if any.
    std::optional<QString> go(int delta, const std::optional<QString> &selection);
    // A note was opened.
    void noted(const QString &id);

    const std::optional<std::pair<TemplateInfo, TemplatePreview>> &regenerate() const { return m_regenerate; }
    QVariantMap regenerateMap() const;
    void setRegenerate(const TemplateInfo &t, const TemplatePreview &preview);

Q_SIGNALS:
    void folderFilterChanged();
    void showTodosChanged();
    void searchOpenChanged();
    void searchTextChanged();
    void searchingChanged();
    void historyChanged();
    void regenerateChanged();

private:
    LibrarySync *m_sync;
    NoteSearch *m_search;
    NavHistory m_history;
    bool m_showTodos = false;
    bool m_searchOpen = false;
    QString m_searchText;
    std::optional<std::pair<TemplateInfo, TemplatePreview>> m_regenerate;
};
