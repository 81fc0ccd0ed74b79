/*
 * Holds the running recording as one optional value that publish() replaces and signals, and
 * derives the lost-input texts from it on each read.
 */
#include "SessionState.h"

#include "ThreadCheck.h"

#include "audio/gaps/GapRules.h"

void SessionState::publish(const std::optional<Session> &value)
{
    OSTREL_ASSERT_MAIN_THREAD(this);
    if (m_value == value)
        return;
    m_value = value;
    Q_EMIT changed();
}

const Session &SessionState::get() const
{
    static const Session none;
    return m_value ? *m_value : none;
}

QString SessionState::lostTitle() const
{
    if (!m_value || !m_value->lost)
        return {};
    return m_value->lostOther ? GapRules::bothLostTitle() : GapRules::liveTitle(*m_value->lost);
}

QString SessionState::lostWhy() const
{
    if (!m_value || !m_value->lost)
        return {};
    return m_value->lostOther ? GapRules::bothLostWhy() : GapRules::why(*m_value->lost);
}
