// Brisquel's stored views driven by a person's keys and pointer through the X server, in
// the web browser beside a local site: a storage folder typed as a Linux path, then the
// view's links clicked; every picture deleted in edit mode and saved; "stop" clicked
// while pictures download. WebKit's own pages and the stored files are read afterwards,
// and screenshots of the views are saved.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "engine/util/RegistryValues.h"
#include "platform/browser/CHtmlView.h"
#include "platform/com/ComLibrary.h"
#include "platform/com/ServerExports.h"
#include "platform/file/FileLayer.h"
#include "platform/host/BrowserHost.h"
#include "platform/module/SharedLibrary.h"
#include "platform/registry/Registry.h"
#include "platform/timing/Timing.h"
#include "platform/ui/screen/Screen.h"
#include "platform/window/WindowTree.h"
#include "tests/screen/RealInput.h"
#include "tests/screen/RealInputChecks.h"
#include "tests/screen/ScreenTestSupport.h"
#include "tests/support/CrawlFixture.h"
#include "tests/support/FolderTree.h"
#include "tests/support/LocalSiteServer.h"
#include "tests/support/RegisteredCorvane.h"
#include "tests/support/ScopedRegistryStore.h"
#include "tests/support/TestImages.h"

namespace {

constexpr int kTimeoutMs = 30000;
constexpr const char* kSettingsKey = "Software\\Morvelle\\Brisquel";
// Pictures that download at once, and pictures whose server never answers.
const std::vector<std::string> kQuickPictures{"/pics/quick1.bmp", "/pics/quick2.bmp",
                                              "/pics/quick3.bmp"};
const std::vector<std::string> kStalledPictures{"/pics/stalled1.bmp", "/pics/stalled2.bmp"};

// The crawl's short periods; a download that gets no byte is given up only long after
// every wait of these tests, so only a stop ends it.
TimingRecord StoredViewTiming() {
    TimingRecord timing = ShortCrawlTiming();
    timing.panelProgressMs = 100;
    timing.downloadStallTimeoutMs = 300000;
    timing.downloadLowSpeedTimeoutMs = 300000;
    timing.downloadTransferTimeoutMs = 600000;
    return timing;
}

std::string PageOf(const std::string& address) {
    return address.substr(0, address.find('#'));
}

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What a script answers in the view ("" on an error).
std::string Ask(HWND control, const std::string& script) {
    std::string answer;
    return RunScriptInBrowserView(control, script, &answer, kTimeoutMs) ? answer : std::string();
}

// A shown top-level window of that caption; null when there is none.
HWND WaitForWindowCalled(const std::string& caption) {
    HWND found = nullptr;
    RealInput::WaitUntil(
        [&] {
            for (HWND hwnd = GetTopWindow(nullptr); hwnd != nullptr;
                 hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
                if (IsWindowVisible(hwnd) && GetWindowText(hwnd) == caption) {
                    found = hwnd;
                    return true;
                }
            }
            return false;
        },
        kTimeoutMs);
    return found;
}

class BandStoredViewScreenTest : public ::testing::Test {
protected:
    BandStoredViewScreenTest() : timing_(StoredViewTiming()) {}

    void SetUp() override {
        SKIP_WITHOUT_SCREEN();
        SKIP_WITHOUT_REAL_INPUT();
        CoInitialize(nullptr);
        corvane_.emplace();
        std::string page = "<html><body><h1>Pictures</h1>";
        for (const std::string& path : kQuickPictures) {
            site_.SetBody(path, TestBitmapBytes(120, 90, 24), "image/bmp");
            page += "<img src='" + path + "' width=120 height=90> ";
        }
        // Linked, so that the browser showing the page never asks for them itself.
        for (const std::string& path : kStalledPictures) {
            site_.SetBody(path, TestBitmapBytes(120, 90, 24), "image/bmp");
            page += "<a href='" + path + "'>a large one</a> ";
        }
        site_.SetBody("/index.htm", page + "</body></html>");
        std::string reason;
        module_ = LoadSharedLibrary(QUILLET_MODULE_PATH, &reason);
        ASSERT_NE(module_, nullptr) << reason;
        auto registerServer = reinterpret_cast<DllRegisterServerFunction>(
            GetLibrarySymbol(module_, "DllRegisterServer"));
        ASSERT_NE(registerServer, nullptr);
        ASSERT_EQ(registerServer(), S_OK);
        StoreSetting("storage", storage_);
        StoreSetting("minwidth", "0");
        StoreSetting("minheight", "0");
    }
    void TearDown() override {
        if (!ScreenForTests() || !RealInput::Available())
            return;
        for (const std::string& path : kStalledPictures)
            site_.SetDelay(path, std::chrono::milliseconds(0));
        host_.Destroy();
        if (module_)
            FreeSharedLibrary(module_);
        corvane_.reset();
        CoUninitialize();
    }

    void StoreSetting(const char* name, const std::string& value) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, &key), ERROR_SUCCESS);
        ASSERT_TRUE(RegWriteString(key, name, value));
        RegCloseKey(key);
    }
    std::string StoredText(const char* name) {
        HKEY key = nullptr;
        if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<no key>";
        const std::string text = RegReadString(key, name);
        RegCloseKey(key);
        return text;
    }

    // The band's panel, once its main page is shown beside the site's page.
    HWND OpenPanel() {
        EXPECT_TRUE(host_.Create(site_.Url("/index.htm")));
        EXPECT_TRUE(HostShows("/index.htm"));
        EXPECT_TRUE(host_.OpenBand("Brisquel"));
        HWND panel = host_.BandWindow();
        if (GetClassName(panel) != kBrowserControlClassName)
            panel = GetWindow(panel, GW_CHILD);
        EXPECT_TRUE(RealInput::WaitUntil([&] { return PanelShows(panel, "/214"); }, kTimeoutMs));
        return panel;
    }
    static bool PanelShows(HWND panel, const std::string& tail) {
        return EndsWith(PageOf(BrowserViewAddress(panel)), tail) && !BrowserViewLoading(panel);
    }
    bool HostIsAt(const std::string& tail) {
        return EndsWith(PageOf(BrowserViewAddress(host_.View())), tail) &&
               !BrowserViewLoading(host_.View());
    }
    bool HostShows(const std::string& tail) {
        return RealInput::WaitUntil([&] { return HostIsAt(tail); }, kTimeoutMs);
    }
    // How many pictures the page WebKit shows holds; -1 when it cannot tell.
    int HostPictureCount() {
        const std::string count = Ask(host_.View(), "String(document.images.length)");
        return count.empty() ? -1 : std::stoi(count);
    }

    // Types the depth and clicks "extract"; waits until the view is shown and the panel
    // is back on its main page.
    void ExtractWithClicks(HWND panel) {
        ASSERT_TRUE(RealInput::TypeIntoPageField(panel, "input[name='depth']", "0", kTimeoutMs));
        ASSERT_TRUE(RealInput::ClickPageElement(panel, "a[href='#/panel/extract']", kTimeoutMs));
        ASSERT_TRUE(RealInput::WaitUntil(
            [&] { return HostIsAt("allImages.htm") && PanelShows(panel, "/214"); }, kTimeoutMs))
            << BrowserViewAddress(host_.View()) << " / " << BrowserViewAddress(panel);
    }

    // Clicks the panel's link and waits until the host shows the page at file, loaded.
    void ExpectLinkShows(HWND panel, const std::string& href, const std::string& file) {
        ASSERT_TRUE(RealInput::ClickPageElement(panel, "a[href='" + href + "']", kTimeoutMs))
            << href;
        EXPECT_TRUE(RealInput::WaitUntil(
            [&] {
                return BrowserViewAddress(host_.View()) == PathToFileUrl(file) &&
                       !BrowserViewLoading(host_.View());
            },
            kTimeoutMs))
            << href << ": " << BrowserViewAddress(host_.View());
        EXPECT_EQ(Ask(host_.View(), "String(document.body.innerText.indexOf('cannot be shown'))"),
                  "-1")
            << href << ": " << Ask(host_.View(), "document.body.innerText");
    }

    ScopedTiming timing_;
    ScopedRegistryStore store_;
    std::optional<RegisteredCorvane> corvane_;
    LocalSiteServer site_;
    HLIBRARY module_ = nullptr;
    BrowserHost host_;
    const std::string storage_ = "c:\\bandscreen\\storage";
};

// The storage folder typed as a Linux path in the settings dialog: the extraction writes
// there, and the view and every view link show their pages in WebKit.
TEST_F(BandStoredViewScreenTest, AStorageFolderTypedAsALinuxPathKeepsEveryViewReachable) {
    const HWND panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    const std::string typed = MapToLinuxPath("c:\\bandscreen\\typed");
    ASSERT_EQ(typed.front(), '/');
    ASSERT_TRUE(RealInput::ClickPageElement(panel, "a[href='#/panel/settings']", kTimeoutMs));
    const HWND settings = WaitForWindowCalled("Brisquel Settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(RealInput::WaitUntilShown(settings, kTimeoutMs));
    ASSERT_TRUE(RealInput::TypeInto(GetDlgItem(settings, 210), typed, kTimeoutMs));
    ASSERT_TRUE(RealInput::PressKey(RealInput::kEnter));
    ASSERT_TRUE(RealInput::WaitUntil([&] { return !IsWindowVisible(settings); }, kTimeoutMs));
    ASSERT_EQ(StoredText("storage"), typed);

    ExtractWithClicks(panel);
    const std::string view = typed + "/127.0.0.1" + std::to_string(site_.Port()) + "/default";
    ASSERT_EQ(BrowserViewAddress(host_.View()), PathToFileUrl(view + "/allImages.htm"));
    EXPECT_EQ(HostPictureCount(),
              static_cast<int>(kQuickPictures.size() + kStalledPictures.size()));
    EXPECT_TRUE(RealInput::SaveShot(host_.Frame(), "brisquel-linux-storage-view"));

    ExpectLinkShows(panel, "#/panel/view/thumbnails", view + "/allThumbs.htm");
    EXPECT_EQ(HostPictureCount(),
              static_cast<int>(kQuickPictures.size() + kStalledPictures.size()));
    EXPECT_TRUE(RealInput::SaveShot(host_.Frame(), "brisquel-linux-storage-thumbnails"));
    ExpectLinkShows(panel, "#/panel/view/slideshow", view + "/slideShow.htm");
    ExpectLinkShows(panel, "#/panel/view/zoom", view + "/zoom.htm");
    ExpectLinkShows(panel, "#/panel/view/tiled", view + "/allImages.htm");
}

// Edit mode: the person selects the whole page, deletes it and saves. Every page of the
// view is rebuilt empty, and its pictures and thumbnails go.
TEST_F(BandStoredViewScreenTest, EveryPictureDeletedInEditModeAndSavedEmptiesEveryView) {
    const HWND panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    ExtractWithClicks(panel);
    const std::string view =
        MapToLinuxPath(storage_ + "\\127.0.0.1" + std::to_string(site_.Port()) + "\\default");
    ASSERT_FALSE(FileNamesIn(view + "/images").empty());

    // "edit" shows the page again, for editing: the person waits for it to come.
    ASSERT_EQ(Ask(host_.View(), "window.beforeEdit='shown';window.beforeEdit"), "shown");
    ASSERT_TRUE(RealInput::ClickPageElement(panel, "a[href='#/panel/edit']", kTimeoutMs));
    ASSERT_TRUE(RealInput::WaitUntil(
        [&] {
            return HostIsAt("allImages.htm") &&
                   Ask(host_.View(), "String(window.beforeEdit)") == "undefined" &&
                   Ask(host_.View(), "document.designMode") == "on";
        },
        kTimeoutMs))
        << Ask(host_.View(), "document.designMode");
    // The person clicks into the page, selects all of it and deletes it.
    ASSERT_TRUE(RealInput::Click(host_.View()));
    ASSERT_TRUE(RealInput::WaitUntil(
        [&] { return Ask(host_.View(), "String(document.hasFocus())") == "true"; }, kTimeoutMs));
    // A selection made as the page turns editable can be lost; the person sees the
    // pictures still there and does it again.
    bool emptied = false;
    for (int attempt = 0; attempt < 5 && !emptied; ++attempt) {
        ASSERT_TRUE(RealInput::PressKey(RealInput::kSelectAll));
        RealInput::WaitUntil(
            [&] {
                return Ask(host_.View(), "String(window.getSelection().isCollapsed)") == "false";
            },
            3000);
        ASSERT_TRUE(RealInput::PressKey(RealInput::kDelete));
        emptied = RealInput::WaitUntil([&] { return HostPictureCount() == 0; }, 3000);
    }
    ASSERT_TRUE(emptied) << Ask(host_.View(), "document.body.innerHTML");

    ASSERT_TRUE(RealInput::ClickPageElement(panel, "a[href='#/panel/save']", kTimeoutMs));
    // The rebuild has ended once the panel is back on its main page with the view's
    // pictures gone.
    ASSERT_TRUE(RealInput::WaitUntil(
        [&] {
            return PanelShows(panel, "/214") && FileNamesIn(view + "/images").empty() &&
                   HostIsAt("allImages.htm");
        },
        kTimeoutMs))
        << BrowserViewAddress(panel) << " "
        << ::testing::PrintToString(FileNamesIn(view + "/images"));
    EXPECT_EQ(FileNamesIn(view + "/thumbs"), std::vector<std::string>{});
    for (const char* page : {"allThumbs.htm", "slideShow.htm", "zoom.htm"}) {
        const std::string text = FileTextOf(view + "/" + page);
        for (const char* name : {"quick", "stalled"})
            EXPECT_EQ(text.find(name), std::string::npos) << page << ":\n" << text;
    }
    ExpectLinkShows(panel, "#/panel/view/thumbnails", view + "/allThumbs.htm");
    EXPECT_EQ(HostPictureCount(), 0);
    EXPECT_TRUE(RealInput::SaveShot(host_.Frame(), "brisquel-emptied-thumbnails"));
    ExpectLinkShows(panel, "#/panel/view/slideshow", view + "/slideShow.htm");
    EXPECT_EQ(HostPictureCount(), 0);
}

// "stop" clicked while a picture's server never answers: the downloads end at once and
// the views are written from the pictures that had arrived.
TEST_F(BandStoredViewScreenTest, StopWhilePicturesDownloadWritesTheViewsFromWhatArrived) {
    for (const std::string& path : kStalledPictures)
        site_.SetStalled(path);
    const HWND panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(RealInput::TypeIntoPageField(panel, "input[name='depth']", "0", kTimeoutMs));
    ASSERT_TRUE(RealInput::ClickPageElement(panel, "a[href='#/panel/extract']", kTimeoutMs));
    // The quick pictures have come; the first stalled one is being waited for.
    ASSERT_TRUE(RealInput::WaitUntil(
        [&] {
            return !site_.RequestsFor(kStalledPictures[0]).empty() && PanelShows(panel, "/215");
        },
        kTimeoutMs))
        << BrowserViewAddress(panel);
    EXPECT_TRUE(RealInput::SaveShot(host_.Frame(), "brisquel-downloading"));
    ASSERT_TRUE(RealInput::ClickPageElement(panel, "a[href='#/working/stop']", kTimeoutMs));

    // Well within the download guards, which these tests set far off.
    ASSERT_TRUE(RealInput::WaitUntil(
        [&] { return HostIsAt("allImages.htm") && PanelShows(panel, "/214"); }, kTimeoutMs))
        << "the stop did not end the downloads: " << BrowserViewAddress(host_.View()) << " / "
        << BrowserViewAddress(panel);
    const std::string view =
        MapToLinuxPath(storage_ + "\\127.0.0.1" + std::to_string(site_.Port()) + "\\default");
    EXPECT_EQ(FileNamesIn(view + "/images"),
              (std::vector<std::string>{"quick1.bmp", "quick2.bmp", "quick3.bmp"}));
    const std::string all = FileTextOf(view + "/allImages.htm");
    for (const std::string& path : kQuickPictures)
        EXPECT_NE(all.find(path.substr(path.rfind('/') + 1)), std::string::npos) << all;
    EXPECT_EQ(all.find("stalled"), std::string::npos) << all;
    EXPECT_EQ(HostPictureCount(), static_cast<int>(kQuickPictures.size()));
    EXPECT_TRUE(RealInput::SaveShot(host_.Frame(), "brisquel-stopped-view"));
}

}  // namespace
