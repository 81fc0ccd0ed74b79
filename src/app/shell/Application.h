#pragma once

#include <QString>
#include <QStringList>

#include <future>

class QQmlApplicationEngine;
class SingleInstance;

// Sets the process up (style, names, fonts, UI language) before the
// application object exists where Qt requires it, then runs the event loop.
int runOstrel(int argc, char *argv[]);

// Claims the store for this process: -1 to go on starting, else the exit code of
// a launch that handed over to the program already running on the store.
int claimStore(SingleInstance &instance);

// The names the desktop entry repeats: the application name is the X11 window
// class (the entry's StartupWMClass), the desktop file name the Wayland app id
// and the entry's file name. Set before the application object exists.
void setAppNames();

// The launcher's icon, given to every window (after the application object
// exists).
void setAppIcon();

// Registers the bundled fonts, or finds the system's Korean one, and returns
// the UI font family (empty for none). Parsing the font files takes tens of
// milliseconds, so start-up runs it on a thread of its own (startAppFonts)
// beside the model's start; the font database may be used from any thread.
QString registerAppFonts(const QStringList &directories);
std::future<QString> startAppFonts();
// Makes `family` the application font (on the main thread, before the window).
void useAppFont(const QString &family);
// Both in one, on the calling thread.
void installAppFonts();

// Loads the main window into the engine; false when QML failed to load.
bool loadMainWindow(QQmlApplicationEngine &engine);
