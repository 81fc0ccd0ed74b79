/*
 * Covers the account, vocabulary and template requests. Each method builds its path and JSON body
 * and makes one request through call, which gives back the decoded answer or the error. Creating
 * and updating a template share templateBody, so both send the same fields and differ only in HTTP
 * method and path. Nothing is kept here between calls.
 */
#include "server/NotesAPI.h"
#include "server/ServerAddress.h"

using namespace Qt::StringLiterals;

namespace {

// No value and an empty value count as the same, so neither puts a key into the body.
bool nonEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

bool nonEmpty(const std::optional<QStringList> &list)
{
    return list && !list->isEmpty();
}

} // namespace

QJsonObject NotesAPI::templateBody(const TemplateInfo &info)
{
    // The id is named by the path and the scope is the server's: neither is sent.
    QJsonObject body{{u"kind"_s, info.kind}, {u"name"_s, info.name}};
    if (nonEmpty(info.context))
        body.insert(u"context"_s, *info.context);
    QJsonArray sections;
    // A missing section list is treated as an empty one. value_or returns a temporary, which the
    // loop keeps alive while it runs.
    for (const TemplateSection &section : info.sections.value_or(QList<TemplateSection>{})) {
        QJsonObject item{{u"title"_s, section.title}, {u"type"_s, section.type}};
        if (nonEmpty(section.key))
            item.insert(u"key"_s, *section.key);
        if (nonEmpty(section.instruction))
            item.insert(u"instruction"_s, *section.instruction);
        // Columns go only with a table, and questions only with a qa section. A qa section that
        // holds the columns A and B and the question Q1 sends just the question.
        if (section.type == u"table"_s && nonEmpty(section.columns))
            item.insert(u"columns"_s, QJsonArray::fromStringList(*section.columns));
        if (section.type == u"qa"_s && nonEmpty(section.questions))
            item.insert(u"questions"_s, QJsonArray::fromStringList(*section.questions));
        if (nonEmpty(section.example))
            item.insert(u"example"_s, *section.example);
        sections.append(item);
    }
    // Sent even when there are no sections, as [], unlike the optional keys above.
    body.insert(u"sections"_s, sections);
    return body;
}

Result<Me, APIError> NotesAPI::consent(bool processing, bool overseas, const CancelToken &cancel) const
{
    const QJsonObject body{{u"processing"_s, processing}, {u"overseas"_s, overseas}};
    return call<Me>("POST", u"/v1/me/consent"_s, body, std::nullopt, std::nullopt, cancel);
}

Result<Me, APIError> NotesAPI::setDocLanguage(const QString &code, const CancelToken &cancel) const
{
    return call<Me>("PATCH", u"/v1/me"_s, QJsonObject{{u"doc_language"_s, code}}, std::nullopt, std::nullopt, cancel);
}

Result<Me, APIError> NotesAPI::setVocabulary(const QStringList &terms, const CancelToken &cancel) const
{
    return call<Me>("PUT", u"/v1/me/vocabulary"_s, QJsonObject{{u"terms"_s, QJsonArray::fromStringList(terms)}},
                    std::nullopt, std::nullopt, cancel);
}

// The answer is decoded as a TemplateList, and only the list inside it is moved out to the caller.
Result<QList<TemplateInfo>, APIError> NotesAPI::templates(const CancelToken &cancel) const
{
    Result<TemplateList, APIError> list =
        call<TemplateList>("GET", u"/v1/templates"_s, std::nullopt, std::nullopt, std::nullopt, cancel);
    if (!list)
        return list.error();
    return std::move(list).value().templates;
}

Result<TemplateInfo, APIError> NotesAPI::createTemplate(const TemplateInfo &info, const CancelToken &cancel) const
{
    return call<TemplateInfo>("POST", u"/v1/templates"_s, templateBody(info), std::nullopt, std::nullopt, cancel);
}

Result<TemplateInfo, APIError> NotesAPI::updateTemplate(const TemplateInfo &info, const CancelToken &cancel) const
{
    return call<TemplateInfo>("PATCH", u"/v1/templates/"_s + ServerAddress::segment(info.id), templateBody(info),
                              std::nullopt, std::nullopt, cancel);
}

// call<Empty> still looks at the body, so a 2xx answer holding an HTML page ends in bad_response
// and not in success.
Result<void, APIError> NotesAPI::deleteTemplate(const QString &id, const CancelToken &cancel) const
{
    const Result<Empty, APIError> answer = call<Empty>("DELETE", u"/v1/templates/"_s + ServerAddress::segment(id),
                                                       std::nullopt, std::nullopt, std::nullopt, cancel);
    if (!answer)
        return answer.error();
    return {};
}
