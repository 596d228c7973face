// What the three finder bands' panels show and do around an extraction: the progress
// page's fields, the status texts, the commands of the progress page, the panel's stop
// message, and the module's answers while a band lives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "band/HtmlPanelView.h"
#include "engine/util/FileHelpers.h"
#include "platform/com/ServerExports.h"
#include "platform/module/SharedLibrary.h"
#include "tests/band/BandHostFixture.h"
#include "tests/band/quillet/QuilletFixture.h"
#include "tests/support/Wait.h"

using namespace std::chrono_literals;

namespace {

struct BandUnderTest {
    const char* name;
    const char* modulePath;
    CLSID classId;
    const char* settingsKey;
    const char* mainPage;
    const char* progressPage;
    const char* crawlText;  // the status of the crawl, every other refresh
    // The list bands' list page, and their two statuses by turns once it is being built.
    const char* listPage;
    const char* finishText;
    const char* buildText;
};

const BandUnderTest kBands[] = {
    {"Brisquel", QUILLET_MODULE_PATH, kQuilletClassId, "Software\\Morvelle\\Brisquel", "/214",
     "/215", " - finding images...", nullptr, nullptr, nullptr},
    {"Ferncastle",
     DOVETINE_MODULE_PATH,
     {0x7F0EA224, 0x395B, 0x4E44, {0x97, 0x65, 0x79, 0x25, 0x8A, 0xE5, 0xF4, 0xA0}},
     "Software\\Morvelle\\Ferncastle",
     "/222",
     "/217",
     " - collecting links...",
     "allFiles.htm",
     " - working...",
     " - building views..."},
    {"Harrowby",
     HARROWBY_MODULE_PATH,
     {0xFF1D8FCB, 0x4F52, 0x4D19, {0x95, 0xCC, 0xCD, 0x02, 0x9C, 0x32, 0x2B, 0x70}},
     "Software\\Morvelle\\Harrowby",
     "/216",
     "/217",
     " - collecting links...",
     "allMP3s.htm",
     " - finishing...",
     " - validating & building..."},
};

const char* const kProgressFields[] = {"url",        "images", "pagesvisited",
                                       "pagesfound", "time",   "percent"};

// The module's unload answer, asked through the module itself.
HRESULT CanUnloadNow(const char* path) {
    std::string reason;
    HLIBRARY module = LoadSharedLibrary(path, &reason);
    if (module == nullptr)
        return E_FAIL;
    auto answer =
        reinterpret_cast<DllCanUnloadNowFunction>(GetLibrarySymbol(module, "DllCanUnloadNow"));
    const HRESULT result = answer != nullptr ? answer() : E_FAIL;
    FreeSharedLibrary(module);
    return result;
}

class BandPanelTest : public BandHostTest,
                      public ::testing::WithParamInterface<const BandUnderTest*> {
protected:
    BandPanelTest()
        : BandHostTest(GetParam()->modulePath, GetParam()->classId, GetParam()->settingsKey,
                       NextStorage(), ""),
          band_(*GetParam()),
          heldLonger_(HeldPageTiming()) {}

    void SetUp() override {
        BandHostTest::SetUp();
        // Three pages below the start page; the third never answers until let go.
        site_.SetBody("/index.htm",
                      "<html><body><a href='/a.htm'>a</a> <a href='/b.htm'>b</a> "
                      "<a href='/held.htm'>held</a></body></html>");
        site_.SetBody("/a.htm", "<html><body>a</body></html>");
        site_.SetBody("/b.htm", "<html><body>b</body></html>");
        site_.SetBody("/held.htm", "<html><body>held</body></html>");
        site_.SetStalled("/held.htm");
    }
    void TearDown() override {
        site_.SetDelay("/held.htm", 0ms);
        BandHostTest::TearDown();
    }

    std::string Field(const std::string& name) { return PanelFieldIn("", name); }

    // The extraction of the start page at depth 1, held at its third page.
    void StartHeldExtraction() {
        Browse(site_.Url("/index.htm"));
        OpenBandShowing(band_.mainPage);
        ASSERT_EQ(panel_->TypeIntoField("extract", "depth", "1"), S_OK);
        ASSERT_EQ(Click("#/panel/extract"), S_OK);
        ASSERT_TRUE(PumpUntil([&] { return PanelShows(band_.progressPage); }));
        ASSERT_TRUE(PumpUntil([&] { return !site_.RequestsFor("/held.htm").empty(); }, 60s));
    }

    // The status texts the progress page shows over the next refreshes, until every one
    // of wanted was seen (or the deadline passed).
    std::set<std::string> StatusTextsUntil(const std::set<std::string>& wanted) {
        std::set<std::string> seen;
        PumpUntil(
            [&] {
                const std::string percent = Field("percent");
                const size_t dash = percent.find(" - ");
                if (dash != std::string::npos)
                    seen.insert(percent.substr(dash));
                for (const std::string& text : wanted) {
                    if (seen.count(text) == 0)
                        return false;
                }
                return true;
            },
            30s);
        return seen;
    }

    const BandUnderTest& band_;

private:
    // The held page stays held however slowly the test runs: only the test lets it go.
    static TimingRecord HeldPageTiming() {
        TimingRecord timing = BandTestTiming();
        timing.pageLoadGuardMs = 600000;
        return timing;
    }
    static std::string NextStorage() {
        static std::atomic<int> count{0};
        return "c:\\bandpanel\\storage" + std::to_string(++count);
    }

    ScopedTiming heldLonger_;
};

TEST_P(BandPanelTest, WithNoJobARefreshEmptiesEveryFieldOfTheProgressPage) {
    OpenBandShowing(band_.mainPage);
    const std::string main = panel_->GetLocationURL();
    const std::string progress = main.substr(0, main.rfind('/')) + band_.progressPage;
    ASSERT_TRUE(panel_->Navigate2(progress));
    ASSERT_TRUE(PumpUntil([&] { return PanelShows(band_.progressPage); }));
    for (const char* field : kProgressFields)
        ASSERT_EQ(panel_->TypeIntoField("stop", field, "left over"), S_OK) << field;
    SendMessage(panelWindow_, WM_TIMER, PanelProgressTimerId, 0);
    for (const char* field : kProgressFields)
        EXPECT_EQ(Field(field), "") << band_.name << " " << field;
}

TEST_P(BandPanelTest, TheProgressPageShowsEachValueInItsOwnFieldAndTheCrawlsStatus) {
    StartHeldExtraction();
    // The start page and two below it read; the held one found, not visited.
    EXPECT_TRUE(PumpUntil([&] { return Field("pagesvisited") == "3"; }, 60s))
        << band_.name << ": visited " << Field("pagesvisited") << ", found " << Field("pagesfound");
    EXPECT_EQ(Field("pagesfound"), "4") << band_.name;
    EXPECT_EQ(Field("url"), site_.Url("/index.htm")) << band_.name;
    EXPECT_NE(Field("time"), "") << band_.name;
    // The percentage, then the working text and the crawl's own status by turns; no
    // download count before a download.
    const std::set<std::string> wanted = {" - working...", band_.crawlText};
    EXPECT_EQ(StatusTextsUntil(wanted), wanted) << band_.name;
    const std::string percent = Field("percent");
    EXPECT_EQ(percent.find(" | "), std::string::npos) << percent;
    EXPECT_NE(percent.find_first_of("0123456789"), std::string::npos) << percent;
    EXPECT_EQ(percent.find_first_of("0123456789"), 0u) << percent;
}

TEST_P(BandPanelTest, StopDumpChangesNothingAndThePanelsStopMessageEndsTheJob) {
    StartHeldExtraction();
    const std::string page = panel_->GetLocationURL().substr(0, panel_->GetLocationURL().find('#'));
    ASSERT_TRUE(panel_->Navigate2(page + "#/working/stop/dump"));
    // Still the crawl, still working, never stopping.
    const std::set<std::string> wanted = {" - working...", band_.crawlText};
    const std::set<std::string> seen = StatusTextsUntil(wanted);
    EXPECT_EQ(seen, wanted) << band_.name;
    EXPECT_TRUE(PanelShows(band_.progressPage)) << band_.name;
    EXPECT_EQ(site_.RequestsFor("/held.htm").size(), 1u) << band_.name;

    // The module stays while a band lives.
    EXPECT_EQ(CanUnloadNow(band_.modulePath), S_FALSE) << band_.name;

    // 0x3403 ends the job (the held page with it): the panel goes back to its main page.
    EXPECT_EQ(SendMessage(panelWindow_, WM_PANEL_STOP, 0, 0), 1) << band_.name;
    EXPECT_TRUE(PumpUntil([&] { return PanelShows(band_.mainPage); }, 60s))
        << band_.name << ": " << panel_->GetLocationURL();
    CloseBand();
    EXPECT_TRUE(PumpUntil([&] { return CanUnloadNow(band_.modulePath) == S_OK; }, 60s))
        << band_.name;
}

TEST_P(BandPanelTest, StopSaysStoppingUntilTheJobsEndIsServed) {
    StartHeldExtraction();
    const std::set<std::string> wanted = {" - working...", band_.crawlText};
    ASSERT_EQ(StatusTextsUntil(wanted), wanted) << band_.name;
    // The stop ends the held page at once, so the status lasts only until the job's end
    // is served: the panel's next two refreshes are sent before any message is.
    ASSERT_EQ(Click("#/working/stop"), S_OK);
    std::string ticks;
    for (int tick = 0; tick < 2; ++tick) {
        SendMessage(panelWindow_, WM_TIMER, PanelProgressTimerId, 0);
        ticks += Field("percent") + "\n";
    }
    EXPECT_NE(ticks.find(" - stopping...\n"), std::string::npos) << band_.name << ": " << ticks;
    EXPECT_EQ(ticks.find(" - working..."), std::string::npos) << band_.name << ": " << ticks;
    site_.SetDelay("/held.htm", 0ms);
    EXPECT_TRUE(PumpUntil([&] { return PanelShows(band_.mainPage); }, 60s))
        << band_.name << ": " << panel_->GetLocationURL();
}

// The list bands' last step, the writing of the list page, is too short to catch by
// refreshes: the test stops serving the panel's messages before the held page is let
// go, so the job's end waits for it, and refreshes the page itself once the list is
// written.
class ListBandPanelTest : public BandPanelTest {};

TEST_P(ListBandPanelTest, WhileTheListIsWrittenTheProgressPageSaysSo) {
    StartHeldExtraction();
    const std::string list = ViewFolder() + "\\" + band_.listPage;
    ASSERT_FALSE(FileExists(list)) << list;
    site_.SetDelay("/held.htm", 0ms);
    // Waits without serving the panel's messages.
    ASSERT_TRUE(WaitUntil([&] { return FileExists(list); }, 60s)) << band_.name << ": no " << list;
    std::set<std::string> seen;
    for (int tick = 0; tick < 2; ++tick) {
        SendMessage(panelWindow_, WM_TIMER, PanelProgressTimerId, 0);
        const std::string percent = Field("percent");
        const size_t dash = percent.find(" - ");
        if (dash != std::string::npos)
            seen.insert(percent.substr(dash));
    }
    EXPECT_EQ(seen, (std::set<std::string>{band_.finishText, band_.buildText})) << band_.name;
    EXPECT_TRUE(PumpUntil([&] { return PanelShows(band_.mainPage); }, 60s))
        << band_.name << ": " << panel_->GetLocationURL();
}

INSTANTIATE_TEST_SUITE_P(ListBands, ListBandPanelTest, ::testing::Values(&kBands[1], &kBands[2]),
                         [](const auto& info) { return std::string(info.param->name); });

INSTANTIATE_TEST_SUITE_P(Bands, BandPanelTest,
                         ::testing::Values(&kBands[0], &kBands[1], &kBands[2]),
                         [](const auto& info) { return std::string(info.param->name); });

}  // namespace
