#pragma once

#include <QPointer>

// Counts a task of `Owner` as running from its start to its end, also when the
// owner goes first (the count then belongs to no one and is left alone).
template<typename Owner>
class Running
{
public:
    Running(QPointer<Owner> owner, int &count) : m_owner(std::move(owner)), m_count(count) { ++m_count; }
    ~Running()
    {
        if (m_owner)
            --m_count;
    }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    QPointer<Owner> m_owner;
    int &m_count;
};
