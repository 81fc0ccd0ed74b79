/*
 * Reads the user's profile and consent from JSON; each && chain ends at the first field that
 * fails, so the id and the two required consent flags must be present.
 */
#include "records/AccountRecords.h"

using namespace Qt::StringLiterals;

bool Consent::readFields(Json::Fields &f)
{
    return f.required("processing"_L1, processing) && f.required("overseas"_L1, overseas)
        && f.optional("overseasRequired"_L1, overseasRequired);
}

bool Me::readFields(Json::Fields &f)
{
    return f.required("id"_L1, id) && f.optional("consent"_L1, consent)
        && f.optional("canUpload"_L1, canUpload) && f.optional("live"_L1, live)
        && f.optional("liveRefine"_L1, liveRefine) && f.optional("docLanguage"_L1, docLanguage)
        && f.optional("vocabulary"_L1, vocabulary);
}
