#pragma once

#include <QObject>
#include <QThread>

// Published state belongs to the thread of its object (the main thread): a write
// from anywhere else is a fault, caught in debug builds.
#define OSTREL_ASSERT_MAIN_THREAD(object)                                                            \
    Q_ASSERT_X(QThread::currentThread() == (object)->thread(), Q_FUNC_INFO,                         \
               "published state written off its thread")
