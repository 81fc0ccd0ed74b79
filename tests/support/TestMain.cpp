#include "support/TestRegistry.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

struct Entry
{
    const char *name;
    TestRegistry::Factory factory;
};

std::vector<Entry> &entries()
{
    static std::vector<Entry> list;
    return list;
}

bool serviceMissing = false;

// Tests never see the user's HOME: settings, stores and caches go to a folder
// that ends with the run.
bool usePrivateHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/.config");
    qputenv("XDG_DATA_HOME", path + "/.local/share");
    qputenv("XDG_CACHE_HOME", path + "/.cache");
    qputenv("XDG_STATE_HOME", path + "/.local/state");
    return true;
}

} // namespace

bool TestRegistry::add(const char *name, Factory factory)
{
    entries().push_back({name, std::move(factory)});
    return true;
}

void TestRegistry::markServiceMissing()
{
    serviceMissing = true;
}

// Runs every registered test class; `-class Name` picks one, the rest of the
// arguments go to Qt Test as usual. `-list-classes` prints the class names, one a
// line (the build registers one CTest entry per class from it).
int main(int argc, char *argv[])
{
    const char *only = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-list-classes") == 0) {
            for (const Entry &entry : entries())
                std::printf("%s\n", entry.name);
            return 0;
        }
        if (std::strcmp(argv[i], "-class") == 0)
            only = i + 1 < argc ? argv[i + 1] : "";
    }
    // A class name that names nothing must not pass with nothing run.
    if (only && std::none_of(entries().begin(), entries().end(),
                             [&](const Entry &entry) { return std::strcmp(only, entry.name) == 0; })) {
        std::fprintf(stderr, "no test class named \"%s\" here (-list-classes lists them)\n", only);
        return 1;
    }
    const QTemporaryDir home;
    if (!usePrivateHome(home)) {
        std::fprintf(stderr, "cannot make a private HOME for the tests\n");
        return 1;
    }

    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const int classFlag = args.indexOf(QStringLiteral("-class"));
    if (classFlag >= 0)
        args.remove(classFlag, 2);
    int failures = 0;
    for (const Entry &entry : entries()) {
        if (only && std::strcmp(only, entry.name) != 0)
            continue;
        std::unique_ptr<QObject> test = entry.factory();
        failures += QTest::qExec(test.get(), args);
    }
    if (failures > 0)
        return 1;
    return serviceMissing ? TestRegistry::serviceMissingExitCode : 0;
}
