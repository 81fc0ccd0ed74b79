/*
 * Stores each new value before signalling, and stays silent when the value is unchanged.
 */
#include "shell/kit/InlineEdits.h"

void InlineEdits::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
}

void InlineEdits::setWorking(bool working)
{
    if (working == m_working)
        return;
    m_working = working;
    Q_EMIT workingChanged();
}
