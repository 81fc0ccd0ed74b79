#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Test classes register themselves so that one executable per area can run all
// of the area's test classes (see TestMain.cpp).
// Skip in init() or in a test function, never in initTestCase(): Qt Test keeps
// that skip for every later class of the same executable.
namespace TestRegistry {

using Factory = std::function<std::unique_ptr<QObject>()>;
bool add(const char *name, Factory factory);

// The exit code of a run that failed nothing but skipped a test for want of a
// service (CTest reports it as skipped, not passed).
inline constexpr int serviceMissingExitCode = 77;
// Called before such a skip.
void markServiceMissing();

} // namespace TestRegistry

#define OSTREL_TEST(Class)                                                                     \
    namespace {                                                                                \
    const bool registered_##Class =                                                            \
        TestRegistry::add(#Class, [] { return std::unique_ptr<QObject>(new Class); });         \
    }
