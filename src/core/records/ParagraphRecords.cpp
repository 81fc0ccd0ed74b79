/*
 * Fills the live paragraph records from JSON; in each reader the && chain stops at the first field
 * that fails, and later fields keep their old values.
 */
#include "records/ParagraphRecords.h"

using namespace Qt::StringLiterals;

bool RefinedParagraph::readFields(Json::Fields &f)
{
    return f.required("text"_L1, text) && f.optional("elapsedMs"_L1, elapsedMs);
}

bool ParagraphSummary::readFields(Json::Fields &f)
{
    return f.optional("title"_L1, title) && f.optional("bullets"_L1, bullets);
}

bool ParagraphTranslation::readFields(Json::Fields &f)
{
    return f.required("text"_L1, text) && f.optional("target"_L1, target) && f.optional("model"_L1, model);
}
