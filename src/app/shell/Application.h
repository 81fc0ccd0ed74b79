#pragma once

class QQmlApplicationEngine;

// Sets the process up (style, names, fonts, UI language) before the
// application object exists where Qt requires it, then runs the event loop.
int runOstrel(int argc, char *argv[]);

// The names the desktop entry repeats: the application name is the X11 window
// class (the entry's StartupWMClass), the desktop file name the Wayland app id
// and the entry's file name. Set before the application object exists.
void setAppNames();

// The launcher's icon, given to every window (after the application object
// exists).
void setAppIcon();

// Registers the bundled or system fonts and picks the UI font family.
void installAppFonts();

// Loads the main window into the engine; false when QML failed to load.
bool loadMainWindow(QQmlApplicationEngine &engine);
