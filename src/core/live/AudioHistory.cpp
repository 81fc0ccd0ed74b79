/*
 * Holds recent audio bytes in a ring and cuts spans out of it by time. append() moves m_head,
 * m_size and m_start together when old bytes go, so that pcm() can turn times into stream offsets
 * and then into offsets from m_start, which copyOut() maps onto the ring.
 */
#include "live/AudioHistory.h"

#include "base/Saturating.h"

#include <algorithm>
#include <cstring>

void AudioHistory::clear()
{
    m_head = 0;
    m_size = 0;
    m_start = 0;
}

void AudioHistory::append(const char *data, qsizetype size)
{
    if (size <= 0)
        return;
    if (m_ring.isEmpty())
        m_ring = QByteArray(capacity, Qt::Uninitialized);

    qint64 total = m_size + size;
    if (total > capacity) {
        // Rounded up to even: a total of 7,680,003 drops 3 + 1 = 4 bytes.
        const qint64 drop = total - capacity + (total % 2);
        // A block larger than the ring: its own front is dropped without being copied.
        const qint64 fromOld = std::min(drop, m_size);
        const qint64 fromNew = drop - fromOld;
        m_head = (m_head + fromOld) % capacity;
        m_size -= fromOld;
        // Advances by the whole drop, skipped new bytes included, so end() still counts every byte
        // appended.
        m_start += drop;
        data += fromNew;
        size -= fromNew;
    }
    qint64 tail = (m_head + m_size) % capacity;
    qint64 left = size;
    while (left > 0) {
        const qint64 n = std::min(left, capacity - tail);
        std::memcpy(m_ring.data() + tail, data, size_t(n));
        data += n;
        left -= n;
        tail = (tail + n) % capacity;
    }
    m_size += size;
}

// The range must lie within the held bytes; nothing is checked here. A range crossing the ring's
// end takes two copies.
void AudioHistory::copyOut(qint64 offset, qint64 length, char *out) const
{
    qint64 pos = (m_head + offset) % capacity;
    while (length > 0) {
        const qint64 n = std::min(length, capacity - pos);
        std::memcpy(out, m_ring.constData() + pos, size_t(n));
        out += n;
        length -= n;
        pos = (pos + n) % capacity;
    }
}

std::optional<QByteArray> AudioHistory::pcm(qint64 fromMs, qint64 toMs, qint64 padMs) const
{
    using namespace Saturating;
    const qint64 from = std::max<qint64>(0, mul(sub(fromMs, padMs), bytesPerMs));
    // A start already dropped gives none rather than a shortened paragraph.
    if (from < m_start)
        return std::nullopt;
    const qint64 endByte = std::min(end(), mul(add(toMs, padMs), bytesPerMs));
    if (endByte < from || endByte - from < minBytes)
        return std::nullopt;
    // Even offsets keep whole 16-bit samples; an odd last byte is left out.
    const qint64 a = (from - m_start) & ~qint64(1);
    const qint64 b = (endByte - m_start) & ~qint64(1);
    QByteArray out(b - a, Qt::Uninitialized);
    copyOut(a, b - a, out.data());
    return out;
}
