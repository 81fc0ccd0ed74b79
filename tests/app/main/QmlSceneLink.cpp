// The scene helper lives with the shell tests; this area links its own copy.
#include "../shell/QmlScene.cpp"
