/*
 * Replaces the held value and signals only when the new one differs.
 */
#include "model/player/PlayerState.h"

void PlayerState::publish(const Value &value)
{
    if (value == m_value)
        return;
    m_value = value;
    Q_EMIT changed();
}
