#pragma once

#include "model/asks/AskList.h"
#include "model/topics/NoteTopics.h"
#include "server/NotesAPI.h"

#include <QTemporaryDir>

#include <memory>

// The model's lists of the open note that a NotePresenter shows: the questions
// (asked of the server at `baseURL`, about note "r1") and the topic summary
// (cached in a folder of its own).
struct NoteLists
{
    QTemporaryDir cache;
    std::shared_ptr<NotesAPI> api;
    AskList asks;
    NoteTopics topics;

    explicit NoteLists(const QString &baseURL = QStringLiteral("http://127.0.0.1:9"))
        : api(std::make_shared<NotesAPI>([baseURL] { return baseURL; }, [] { return QStringLiteral("tok"); }))
        , asks(api, [] { return std::optional<QString>(QStringLiteral("r1")); })
        , topics(api, cache.path(),
                 NoteTopics::Hooks{[] { return std::optional<QString>(QStringLiteral("r1")); }, [](const QString &) {}})
    {
    }
};
