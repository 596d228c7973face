// What the screen tests share: the screen started once for the test program (the tests
// skip without a display, or fail in CI), and where screenshots go.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/screen/Screen.h"

// Starts the screen once; false without a display.
inline bool ScreenForTests() {
    static const bool started = StartScreen();
    return started;
}

// Whether the run insists on the screen and real input: in CI (CI=true) a screen test
// that finds no display, or no XTEST, fails where it would skip elsewhere, so a screen
// run cannot pass having sent no input.
bool ScreenRequired();

// Serves the screen until no top-level window is mapped any more: the windows a test
// destroyed have left the screen before the next test shows its own. False after
// timeoutMs.
bool WaitUntilNoWindowShown(int timeoutMs);

// The PNG file a test's screenshot is saved as, under the build folder.
std::string ScreenshotPath(const std::string& name);

#define SKIP_WITHOUT_SCREEN()                                    \
    do {                                                         \
        if (!ScreenForTests()) {                                 \
            if (ScreenRequired())                                \
                GTEST_FAIL() << "no display (CI=true)";          \
            GTEST_SKIP() << "no display: run under xvfb-run -a"; \
        }                                                        \
    } while (false)
