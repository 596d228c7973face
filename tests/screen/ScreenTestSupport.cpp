#include "tests/screen/ScreenTestSupport.h"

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
