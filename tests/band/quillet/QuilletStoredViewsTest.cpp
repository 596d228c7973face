// The image finder band's stored views as a person meets them: a view opened or rebuilt
// still leads to its site, an extraction started on a stored view's page extracts that
// view's site, a storage folder chosen as a Linux path works like a drive path, and an
// unwritable storage folder is named.
#include <gtest/gtest.h>

#include "engine/extract/ViewSite.h"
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

class QuilletStoredViewsTest : public QuilletTest {
protected:
    void SetUp() override {
        QuilletTest::SetUp();
        StoreSetting("minwidth", "0");
        StoreSetting("minheight", "0");
    }

    std::string CurrentViewLabel() {
        return panel_->GetHtmlDocument()->GetElementById("curview")->InnerText();
    }
    std::string HostAndPort() const { return "127.0.0.1:" + std::to_string(site_.Port()); }

    // Open View, the row of that text chosen and opened.
    void OpenStoredView(const std::string& row) {
        ASSERT_EQ(Click("#/panel/open"), S_OK);
        const HWND dialog = FindDialog("Open View");
        ASSERT_NE(dialog, nullptr);
        const HWND list = GetDlgItem(dialog, 209);
        const LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                          reinterpret_cast<LPARAM>(row.c_str()));
        ASSERT_GE(index, 0) << row;
        ASSERT_TRUE(SelectListRow(list, static_cast<int>(index)));
        ASSERT_TRUE(ClickButton(GetDlgItem(dialog, IDOK)));
        ASSERT_TRUE(PumpUntil([&] { return HostShowsPage("allImages.htm"); }))
            << host_.GetLocationURL();
    }

    // "site" shows the site's start page in the host.
    void ExpectSiteLeadsToTheSite() {
        ASSERT_EQ(Click("#/panel/site"), S_OK);
        EXPECT_TRUE(PumpUntil([&] {
            auto document = host_.GetHtmlDocument();
            return host_.GetLocationURL() == site_.Url("/index.htm") && document &&
                   document->ReadyState() == "complete";
        })) << host_.GetLocationURL();
    }
};

TEST_F(QuilletStoredViewsTest, AnOpenedOrRebuiltViewLeadsToItsSiteAndShowsItsHost) {
    Browse(site_.Url("/index.htm"));
    OpenBand();
    Extract("0");
    EXPECT_EQ(RememberedViewSite(ViewFolder()), site_.Url("/index.htm"));

    // Opened from the list: the label shows the site's host and port, not its folder.
    Browse(site_.Url("/pages/garden.htm"));
    OpenStoredView("   default");
    EXPECT_TRUE(PumpUntil([&] { return PanelShows("/214"); }));
    EXPECT_EQ(CurrentViewLabel(), HostAndPort());
    ExpectSiteLeadsToTheSite();

    // Edited and saved: the rebuilt view still leads to its site.
    ASSERT_EQ(Click("#/panel/edit"), S_OK);
    ASSERT_TRUE(PumpUntil([&] {
        auto document = host_.GetHtmlDocument();
        return HostShowsPage("allImages.htm") && document && document->ReadyState() == "complete" &&
               EqualsNoCase(host_.GetDesignMode(), "on");
    }));
    const std::shared_ptr<HtmlDocument> editing = panel_->GetHtmlDocument();
    ASSERT_EQ(Click("#/panel/save"), S_OK);
    ASSERT_TRUE(PumpUntil(
        [&] {
            return PanelShows("/214") && panel_->GetHtmlDocument() != editing &&
                   HostShowsPage("allImages.htm");
        },
        60s));
    EXPECT_EQ(CurrentViewLabel(), HostAndPort());
    EXPECT_EQ(RememberedViewSite(ViewFolder()), site_.Url("/index.htm"));
    ExpectSiteLeadsToTheSite();
}

// "extract" while the host shows a stored view's page: the view's site is extracted
// into a view of its own site folder, never into a folder named after the page's path.
// A view stored without its site's address says why it cannot be.
TEST_F(QuilletStoredViewsTest, ExtractingOnAStoredViewsPageExtractsItsSiteOrSaysWhyNot) {
    Browse(site_.Url("/index.htm"));
    OpenBand();
    Extract("0");
    ASSERT_TRUE(PumpUntil([&] { return PanelShows("/214"); }));
    ASSERT_TRUE(HostShowsPage("allImages.htm"));

    ASSERT_EQ(Click("#/panel/extract"), S_OK);
    const HWND dialog = FindDialog("New View Name");
    ASSERT_NE(dialog, nullptr) << "the site's default view is taken";
    ASSERT_TRUE(TypeText(GetDlgItem(dialog, 201), "again"));
    ASSERT_TRUE(ClickButton(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(PumpUntil(
        [&] {
            return HostShowsPage("again") && HostShowsPage("allImages.htm") && PanelShows("/214");
        },
        60s))
        << host_.GetLocationURL();
    EXPECT_TRUE(FileIsReadable(ViewFolder("again") + "\\allImages.htm"));
    EXPECT_EQ(RememberedViewSite(ViewFolder("again")), site_.Url("/index.htm"));
    std::vector<FolderEntry> sites;
    ASSERT_TRUE(ListFolder(storage_, &sites));
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(sites[0].name, "127.0.0.1" + std::to_string(site_.Port()));

    // A view stored without its site's address: its page is no site to extract, and
    // "site" cannot lead anywhere; both say so.
    ASSERT_TRUE(DeleteFile(ViewFolder("again") + "\\site.url"));
    OpenStoredView("   again");
    ExpectedMessageBoxes boxes;
    boxes
        .Expect(
            "The page shown is a stored view, and the address of its site is not known. Go "
            "to the site itself to extract it.")
        .Expect("Unable to figure out the site's URL.");
    EXPECT_EQ(Click("#/panel/extract"), S_OK);
    EXPECT_TRUE(PanelShows("/214"));
    EXPECT_EQ(Click("#/panel/site"), S_OK);
    EXPECT_EQ(boxes.Pending().size(), 0u);
    EXPECT_TRUE(HostShowsPage("allImages.htm"));
}

// A storage folder set as a Linux path (as the folder chooser gives one): the views are
// written there and every view link shows its page in the host.
TEST_F(QuilletStoredViewsTest, AStorageFolderGivenAsALinuxPathWorksLikeADrivePath) {
    const std::string linuxStorage = MapToLinuxPath(storage_ + "-linux");
    ASSERT_EQ(linuxStorage.front(), '/');
    StoreSetting("storage", linuxStorage);
    Browse(site_.Url("/index.htm"));
    OpenBandShowing("/214", true);
    Extract("0");
    const std::string view =
        linuxStorage + "/127.0.0.1" + std::to_string(site_.Port()) + "/default";
    EXPECT_TRUE(FileIsReadable(view + "/allImages.htm"));
    EXPECT_EQ(host_.GetLocationURL(), PathToFileUrl(view + "/allImages.htm"));
    EXPECT_TRUE(PumpUntil([&] {
        auto document = host_.GetHtmlDocument();
        return document && document->ReadyState() == "complete" && document->Images().Length() > 0;
    })) << FileTextOf(view + "/allImages.htm");

    const std::pair<const char*, std::string> links[] = {
        {"#/panel/view/thumbnails", view + "/allThumbs.htm"},
        {"#/panel/view/slideshow", view + "/slideShow.htm"},
        {"#/panel/view/zoom", view + "/zoom.htm"},
        {"#/panel/view/storage", view + "/images"},
        {"#/panel/view/tiled", view + "/allImages.htm"},
    };
    for (const auto& [link, path] : links) {
        ASSERT_EQ(Click(link), S_OK);
        EXPECT_TRUE(PumpUntil([&, &path = path] {
            auto document = host_.GetHtmlDocument();
            return host_.GetLocationURL() == PathToFileUrl(path) && document &&
                   document->ReadyState() == "complete";
        })) << link
            << ": " << host_.GetLocationURL();
    }
}

// A storage folder that cannot be written (a file stands in its path): nothing starts,
// and the message names the folder.
TEST_F(QuilletStoredViewsTest, AnUnwritableStorageFolderIsNamedAndNothingStarts) {
    const std::string blocked = storage_ + "-blocked";
    CreateDirectory(blocked.substr(0, blocked.rfind('\\')));  // run alone, it is the first
    ASSERT_TRUE(WriteFileBytes(blocked, "a file, not a folder"));
    StoreSetting("storage", blocked + "\\views");
    Browse(site_.Url("/index.htm"));
    OpenBandShowing("/214", true);
    ExpectedMessageBoxes boxes;
    boxes.Expect("Unable to write to the storage folder \"" + blocked +
                 "\\views\". Choose another one in the settings.");
    EXPECT_EQ(Click("#/panel/extract"), S_OK);
    EXPECT_EQ(boxes.Pending().size(), 0u);
    EXPECT_TRUE(PanelShows("/214"));
    EXPECT_EQ(FileTextOf(blocked), "a file, not a folder");
    // No crawl ran (the host's own page fetched its pictures, not a crawl its links).
    ServePostedMessages();
    EXPECT_TRUE(site_.RequestsFor("/pages/garden.htm").empty());
}

}  // namespace
