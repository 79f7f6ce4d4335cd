#pragma once
// The screen the window tests run on. The offscreen platform's own screen (800 x 800) is smaller
// than the program's windows, which would then sit in scroll views; the tests run on a screen of
// 1920 x 1080 unless they choose another.

namespace testsupport {

// The offscreen platform gives the application that starts next one screen of that size; name is
// one of the files in tests/support/screens: "1920x1080", "1366x768", "1024x768", "1024x600".
// A platform other than "offscreen" stays as it is.
void useOffscreenScreen(const char* name);

} // namespace testsupport
