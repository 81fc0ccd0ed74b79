// The rendered-view harness lives with the shell's tests; this area builds its
// own copy so each test executable stays self-contained.
#include "app/shell/QmlScene.cpp"
