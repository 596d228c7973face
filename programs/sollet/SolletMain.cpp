// Sollet: the one-click image finder. "sollet -httpvrl <address>" searches that site.
// With a display its windows show on the screen; without one it runs headless.
#include "engine/util/UrlCheck.h"
#include "platform/text/Text.h"
#include "platform/timing/Timing.h"
#include "platform/ui/screen/Screen.h"
#include "programs/sollet/OneClickFinderApp.h"

int main(int argc, char** argv) {
    StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    StartScreen();
    OneClickFinderApp application(std::move(arguments));
    application.InitInstance();
    // A loader's address check may still wait on a server: the process ends once it has
    // (its answer goes nowhere), within the check's own bound.
    WaitForUrlChecks(2 * Timing().reachabilityProbeTimeoutMs + 1000);
    return 0;
}
