#include "engine/extract/ViewSite.h"

#include "engine/extract/StorageLayout.h"
#include "engine/util/PathHelpers.h"
#include "engine/util/ShellHelpers.h"
#include "engine/util/StringUtilities.h"
#include "engine/util/UrlClassification.h"
#include "platform/file/FileLayer.h"
#include "platform/text/Text.h"

namespace {

bool IsWebAddress(std::string_view text) {
    const std::string lower = ToLowerAscii(text.substr(0, 8));
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

// A shortcut is a few short lines; anything larger is not one of ours.
constexpr size_t MaxShortcutBytes = 16 * 1024;

}  // namespace

bool RememberViewSite(std::string_view viewFolder, std::string_view siteUrl) {
    if (viewFolder.empty() || !IsWebAddress(siteUrl))
        return false;
    return SUCCEEDED(
        CreateInternetShortcut(siteUrl, JoinPath(viewFolder, SiteShortcutName), "", 0));
}

std::string RememberedViewSite(std::string_view viewFolder) {
    if (viewFolder.empty())
        return {};
    const std::string path = JoinPath(viewFolder, SiteShortcutName);
    FileInfo info;
    std::string text;
    if (!GetFileInfo(path, &info) || info.size > MaxShortcutBytes || !ReadFileBytes(path, &text))
        return {};
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(at, end - at);
        if (line.size() > 4 && EqualsNoCase(line.substr(0, 4), "URL=")) {
            const std::string url = TrimString(line.substr(4));
            return IsWebAddress(url) ? url : std::string();
        }
        at = end + 1;
    }
    return {};
}

std::string StoredViewFolderOf(std::string_view storageFolder, std::string_view address) {
    if (storageFolder.empty() || address.empty())
        return {};
    std::string page;
    if (!FileUrlToPath(address, &page)) {
        if (address.find("://") != std::string_view::npos)
            return {};
        page = MapToLinuxPath(address);
    }
    std::string storage = MapToLinuxPath(storageFolder);
    while (storage.size() > 1 && storage.back() == '/')
        storage.pop_back();
    if (page.size() <= storage.size() + 1 || page.compare(0, storage.size(), storage) != 0 ||
        page[storage.size()] != '/')
        return {};
    // The first two elements below the storage folder are the site and the view; the
    // page is one of the view's files or lies further down.
    const std::string rest = page.substr(storage.size() + 1);
    const size_t siteEnd = rest.find('/');
    if (siteEnd == std::string::npos || siteEnd == 0)
        return {};
    const size_t viewEnd = rest.find('/', siteEnd + 1);
    if (viewEnd == std::string::npos || viewEnd == siteEnd + 1)
        return {};
    const std::string site = rest.substr(0, siteEnd);
    const std::string view = rest.substr(siteEnd + 1, viewEnd - siteEnd - 1);
    if (site == "." || site == ".." || view == "." || view == "..")
        return {};
    return JoinPath(JoinPath(storageFolder, site), view);
}

void ClearViewLeftovers(std::string_view viewFolder) {
    if (viewFolder.empty())
        return;
    DeleteStaleTemporaryFiles(viewFolder);
    for (const std::string_view folder : {ImagesFolderName, ThumbsFolderName, TempFolderName})
        DeleteStaleTemporaryFiles(JoinPath(viewFolder, folder));
}
