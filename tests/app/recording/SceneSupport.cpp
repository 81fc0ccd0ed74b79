// The offscreen QML scene of the shell's view tests, built into this test
// executable as well.
#include "../shell/QmlScene.cpp"
