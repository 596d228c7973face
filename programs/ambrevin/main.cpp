// Ambrevin, the page image finder: one dialog, run until it closes. With a display the
// dialog shows on the screen; without one it runs headless.
#include "engine/util/UrlCheck.h"
#include "platform/timing/Timing.h"
#include "platform/ui/screen/Screen.h"
#include "programs/ambrevin/AdvancedFinderDialog.h"

int main() {
    StartScreen();
    AdvancedFinderDialog dialog;
    dialog.DoModal();
    // A crawl's address check may still wait on a server: the process ends once it has
    // (its answer goes nowhere), within the check's own bound.
    WaitForUrlChecks(2 * Timing().reachabilityProbeTimeoutMs + 1000);
    return 0;
}
