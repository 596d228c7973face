// The image finder band's answers that a person meets less often: a view whose tiled
// page has gone, a page with no address, a view name already taken, the download count
// and the stop text of the progress page, and the band's focus and keyboard methods.
#include <gtest/gtest.h>

#include <string>

#include "band/HtmlPanelView.h"
#include "platform/com/BandInterfaces.h"
#include "platform/com/OleInterfaces.h"
#include "platform/file/FileLayer.h"
#include "platform/text/Text.h"
#include "platform/ui/Controls.h"
#include "platform/ui/UserInput.h"
#include "tests/band/quillet/QuilletFixture.h"
#include "tests/support/ExpectedMessageBoxes.h"
#include "tests/support/FolderTree.h"

using namespace std::chrono_literals;
using namespace UserInput;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// A picture of our own for a route of the site.
std::string PictureBytes() {
    std::string bytes;
    ReadFileBytes(
        std::string(MORVELLE_SOURCE_DIR) + "/bandvariants/lists/resources/pictures/300.gif",
        &bytes);
    return bytes;
}

TEST_F(QuilletTest, EditOnAViewWhoseTiledPageIsGoneSaysNoViewIsSelected) {
    Browse(site_.Url("/index.htm"));
    OpenBand();
    Extract("0");
    ASSERT_TRUE(DeleteFile(ViewFolder() + "\\allImages.htm"));
    Browse(site_.Url("/index.htm"));
    {
        ExpectedMessageBoxes boxes;
        boxes.Expect("No view is selected.");
        ASSERT_EQ(Click("#/panel/edit"), S_OK);
        ServePostedMessages();
        EXPECT_TRUE(boxes.Pending().empty());
    }
    // Not in edit mode: the host keeps its page, and save is refused.
    EXPECT_FALSE(EqualsNoCase(host_.GetDesignMode(), "on")) << host_.GetDesignMode();
    EXPECT_EQ(host_.GetLocationURL(), site_.Url("/index.htm"));
    ExpectedMessageBoxes boxes;
    boxes.Expect("You must be in edit mode for this to work.");
    EXPECT_EQ(Click("#/panel/save"), S_OK);
}

TEST_F(QuilletTest, AnExtractionWithoutAPageShownSaysItCannotFindTheSite) {
    OpenBand();
    ASSERT_EQ(host_.GetLocationURL(), "");
    ExpectedMessageBoxes boxes;
    boxes.Expect("Unable to figure out the site's URL.");
    ASSERT_EQ(Click("#/panel/extract"), S_OK);
    ServePostedMessages();
    EXPECT_TRUE(boxes.Pending().empty());
    EXPECT_TRUE(PanelShows("/214"));
    EXPECT_EQ(FindDialog("New View Name"), nullptr);
}

TEST_F(QuilletTest, ANewViewNameAlreadyStoredIsRefusedAndTheDialogStays) {
    Browse(site_.Url("/index.htm"));
    OpenBand();
    Extract("0");
    // A second stored view of the site, made by hand.
    ASSERT_TRUE(CreateDirectory(ViewFolder("holiday")));
    ASSERT_TRUE(WriteFileBytes(ViewFolder("holiday") + "\\allImages.htm", "<html></html>"));

    Browse(site_.Url("/index.htm"));
    ASSERT_EQ(Click("#/panel/extract"), S_OK);
    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (dialog = FindDialog("New View Name")) != nullptr; }));
    ASSERT_TRUE(TypeText(GetDlgItem(dialog, 201), "holiday"));
    {
        ExpectedMessageBoxes boxes;
        boxes.Expect("Viewname \"holiday\" already taken.");
        ASSERT_TRUE(ClickButton(GetDlgItem(dialog, IDOK)));
        EXPECT_TRUE(boxes.Pending().empty());
    }
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(FileTextOf(ViewFolder("holiday") + "\\allImages.htm"), "<html></html>");
    ASSERT_TRUE(ClickButton(GetDlgItem(dialog, IDCANCEL)));
}

TEST_F(QuilletTest, TheDownloadCountShowsOnceDownloadsBeginAndStopSaysStopping) {
    StoreSetting("minwidth", "0");
    StoreSetting("minheight", "0");
    const std::string picture = PictureBytes();
    ASSERT_FALSE(picture.empty());
    // Eleven pictures: ten downloaded by one job, the last by a second, which is held.
    std::string page = "<html><body>";
    for (int i = 0; i < 10; ++i) {
        const std::string path = "/quick" + std::to_string(i) + ".gif";
        site_.SetBody(path, picture, "image/gif");
        page += "<img src='" + path + "'> ";
    }
    page += "<img src='/slow.gif'></body></html>";
    site_.SetBody("/pictures.htm", page);
    site_.SetBody("/slow.gif", picture, "image/gif");
    Browse(site_.Url("/pictures.htm"));
    OpenBand();
    ASSERT_EQ(panel_->TypeIntoField("extract", "depth", "0"), S_OK);
    site_.SetStalled("/slow.gif");
    struct LetGo {
        LocalSiteServer& site;
        ~LetGo() { site.SetDelay("/slow.gif", 0ms); }
    } letGo{site_};
    const size_t shown = site_.RequestsFor("/slow.gif").size();  // the test browser's own
    ASSERT_EQ(Click("#/panel/extract"), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return site_.RequestsFor("/slow.gif").size() > shown; }, 60s));
    // Ten pictures down, one held: "<percent> | 10" and then the status.
    EXPECT_TRUE(PumpUntil([&] { return Contains(PanelField("stop", "percent"), " | 10 - "); }, 30s))
        << PanelField("stop", "percent");

    // A stop ends the running downloads at once, so the stopping status lasts only until
    // the job's end is served: the panel's next two ticks are sent before any message is.
    ASSERT_EQ(Click("#/working/stop"), S_OK);
    std::string ticks;
    for (int tick = 0; tick < 2; ++tick) {
        SendMessage(panelWindow_, WM_TIMER, PanelProgressTimerId, 0);
        ticks += PanelField("stop", "percent") + "\n";
    }
    EXPECT_TRUE(Contains(ticks, " | 10 - stopping...\n")) << ticks;
    site_.SetDelay("/slow.gif", 0ms);
    ASSERT_TRUE(PumpUntil([&] { return PanelShows("/214"); }, 60s));
}

TEST_F(QuilletTest, TheBandAnswersForItsSiteFocusAndKeys) {
    Browse(site_.Url("/index.htm"));
    OpenBand();
    // GetSite gives the input site it was given.
    ComPointer<IInputObjectSite> site;
    EXPECT_EQ(bandObject_->GetSite(IID_IInputObjectSite, nullptr), E_POINTER);
    ASSERT_EQ(bandObject_->GetSite(IID_IInputObjectSite, site.putVoid()), S_OK);
    ComPointer<IInputObjectSite> given = bandSite_.query<IInputObjectSite>();
    EXPECT_EQ(site.get(), given.get());

    ComPointer<IInputObject> input = bandObject_.query<IInputObject>();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->UIActivateIO(TRUE, nullptr), S_OK);
    MSG key{};
    key.hwnd = panelWindow_;
    key.message = WM_KEYDOWN;
    key.wParam = 'A';
    // The control's own answer: it uses no key, so the browser handles it.
    EXPECT_EQ(input->TranslateAcceleratorIO(&key), S_FALSE);
    EXPECT_EQ(input->TranslateAcceleratorIO(nullptr), E_INVALIDARG);

    // The focus in the panel is the band's; elsewhere it is not.
    SetFocus(frame_);
    EXPECT_EQ(input->HasFocusIO(), S_FALSE);
    HWND inner = panelWindow_;
    while (GetWindow(inner, GW_CHILD) != nullptr)
        inner = GetWindow(inner, GW_CHILD);
    SetFocus(inner);
    EXPECT_EQ(input->HasFocusIO(), S_OK);
    SetFocus(frame_);

    // The control's focus reports reach the site as the band's.
    ComPointer<IOleControlSite> control = bandObject_.query<IOleControlSite>();
    ASSERT_TRUE(control);
    const int reports = bandSite_->FocusReports();
    EXPECT_EQ(control->OnFocus(TRUE), S_OK);
    EXPECT_TRUE(bandSite_->LastFocus());
    ComPointer<IUnknown> reported = bandSite_->LastFocusObject();
    ComPointer<IUnknown> band = bandObject_.query<IUnknown>();
    EXPECT_EQ(reported.query<IUnknown>().get(), band.get());
    EXPECT_EQ(control->OnFocus(FALSE), S_OK);
    EXPECT_FALSE(bandSite_->LastFocus());
    EXPECT_EQ(bandSite_->FocusReports(), reports + 2);
    // The test site keeps the last object that reported, and the band keeps its site:
    // the site lets the band go, so that it ends with the test.
    reported.reset();
    bandSite_->OnFocusChangeIS(nullptr, FALSE);
}

}  // namespace
