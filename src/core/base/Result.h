#pragma once

#include <QtGlobal>

#include <optional>
#include <utility>
#include <variant>

// The outcome of an operation that may fail: either its value or its error value.
// Errors are values with a ready-to-show message(); nothing here throws. A result
// is never dropped unread: one ignored on purpose is cast to void where it is
// made, with the reason beside it.
template <typename T, typename E>
class [[nodiscard]] Result
{
public:
    Result(const T &value) : m_value(std::in_place_index<0>, value) {}
    Result(T &&value) : m_value(std::in_place_index<0>, std::move(value)) {}
    Result(const E &error) : m_value(std::in_place_index<1>, error) {}
    Result(E &&error) : m_value(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &value() const &
    {
        Q_ASSERT(ok());
        return std::get<0>(m_value);
    }
    T &value() &
    {
        Q_ASSERT(ok());
        return std::get<0>(m_value);
    }
    T &&value() &&
    {
        Q_ASSERT(ok());
        return std::get<0>(std::move(m_value));
    }
    const T &operator*() const & { return value(); }
    T &operator*() & { return value(); }
    T &&operator*() && { return std::move(*this).value(); }
    const T *operator->() const { return &value(); }
    T *operator->() { return &value(); }

    // Only when !ok().
    const E &error() const
    {
        Q_ASSERT(!ok());
        return std::get<1>(m_value);
    }

    // The value, or none on failure (the error dropped).
    std::optional<T> toOptional() const &
    {
        if (!ok())
            return std::nullopt;
        return std::get<0>(m_value);
    }
    std::optional<T> toOptional() &&
    {
        if (!ok())
            return std::nullopt;
        return std::get<0>(std::move(m_value));
    }

private:
    std::variant<T, E> m_value;
};

// The outcome of an operation that gives nothing back: success, or its error value.
template <typename E>
class [[nodiscard]] Result<void, E>
{
public:
    Result() = default;
    Result(const E &error) : m_error(error) {}
    Result(E &&error) : m_error(std::move(error)) {}

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }

    const E &error() const
    {
        Q_ASSERT(!ok());
        return *m_error;
    }

private:
    std::optional<E> m_error;
};
