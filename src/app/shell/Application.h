#pragma once

class QQmlApplicationEngine;

// Sets the process up (style, names, fonts, UI language) before the
// application object exists where Qt requires it, then runs the event loop.
int runOstrel(int argc, char *argv[]);

// Registers the bundled or system fonts and picks the UI font family.
void installAppFonts();

// Loads the main window into the engine; false when QML failed to load.
bool loadMainWindow(QQmlApplicationEngine &engine);
