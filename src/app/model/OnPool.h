#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <type_traits>

// Runs a blocking call on one of the model's pools and resumes the awaiting
// coroutine on its own thread with the result.
//
// GCC 12 destroys a temporary of a co_await expression twice (a lambda written
// into the expression drops its captures' references twice). So the work is a
// named lambda that callers move in, and the future a named local here:
//     auto work = [api] { return api->me(); };
//     const auto me = co_await onPool(&pool, std::move(work));
template <typename F>
QCoro::Task<std::invoke_result_t<F>> onPool(QThreadPool *pool, F work)
{
    QFuture<std::invoke_result_t<F>> future = QtConcurrent::run(pool, std::move(work));
    co_return co_await future;
}
