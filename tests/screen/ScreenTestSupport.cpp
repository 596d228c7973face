#include "tests/screen/ScreenTestSupport.h"

#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

std::string ScreenshotPath(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(MORVELLE_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

bool ScreenRequired() {
    const char* ci = std::getenv("CI");
    return ci != nullptr && std::string_view(ci) == "true";
}

bool WaitUntilNoWindowShown(int timeoutMs) {
    return PumpScreenUntil(
        [] {
            GListModel* windows = gtk_window_get_toplevels();
            bool shown = false;
            for (guint i = 0; i < g_list_model_get_n_items(windows) && !shown; ++i) {
                auto* window = static_cast<GtkWidget*>(g_list_model_get_item(windows, i));
                shown = gtk_widget_get_mapped(window);
                g_object_unref(window);
            }
            return !shown;
        },
        timeoutMs);
}
