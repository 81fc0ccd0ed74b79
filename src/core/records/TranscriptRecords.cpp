/*
 * Builds segments and reads transcripts from JSON. Each && chain ends at the first field that
 * fails, so the fields after it stay unread.
 */
#include "records/TranscriptRecords.h"

using namespace Qt::StringLiterals;

// Inside std::move the names mean the parameters, not the members they initialize.
Segment::Segment(qint64 idx, std::optional<QString> speakerId, qint64 startMs, qint64 endMs, QString text)
    : idx(idx), speakerId(std::move(speakerId)), startMs(startMs), endMs(endMs), text(std::move(text))
{
}

bool Segment::readFields(Json::Fields &f)
{
    return f.required("idx"_L1, idx) && f.optional("speakerId"_L1, speakerId)
        && f.required("startMs"_L1, startMs) && f.required("endMs"_L1, endMs)
        && f.required("text"_L1, text) && f.optional("edited"_L1, edited)
        && f.optional("original"_L1, original);
}

bool Transcript::readFields(Json::Fields &f)
{
    return f.optional("speakers"_L1, speakers) && f.optional("segments"_L1, segments)
        && f.optional("canUndo"_L1, canUndo);
}
