// Batches of image downloads against a local server: the names given or derived, the
// extensions, failed downloads, hostile names, bytes that are no picture, transfers side
// by side, a stop request that changes nothing and a cancel that ends the transfers.
#include "engine/workers/DownloadImagesJob.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/jobs/JobNames.h"
#include "platform/file/FileLayer.h"
#include "tests/support/FolderTree.h"
#include "tests/support/JobManagerFixture.h"
#include "tests/support/LocalSiteServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestImages.h"
#include "tests/support/ThumbnailChecks.h"

using namespace std::chrono_literals;

namespace {

using Names = std::vector<std::string>;

std::string SamplePicture(const char* name) {
    return FileTextOf(std::string(MORVELLE_SOURCE_DIR) + "/resources/sample-site/pictures/" + name);
}

// The pictures the server sends, each of its own bytes.
const std::string kJpeg = SamplePicture("rose.jpg");
const std::string kPng = SamplePicture("tulip.png");
const std::string kGif = SamplePicture("logo.gif");

class DownloadImagesJobTest : public JobManagerFixture {
protected:
    DownloadImagesJobTest() : folder_(MakeDriveFolder("downloads")) {
        server_.SetBody("/img/a.jpg", kJpeg, "image/jpeg");
        server_.SetBody("/img/b.png", kPng, "image/png");
        server_.SetBody("/c.gif", kGif, "image/gif");
    }

    // What the local server's host part becomes in a derived name.
    std::string HostPart() const { return "-127_0_0_1_" + std::to_string(server_.Port()); }
    std::string InFolder(const std::string& name) const { return folder_ + "\\" + name; }
    std::string Contents(const std::string& path) const {
        std::string bytes;
        ReadFileBytes(path, &bytes);
        return bytes;
    }

    // Runs one job with the URLs and names; returns its paths.
    Names Download(const Names& urls, const Names& names, bool stopRequested = false) {
        OwnedJob<DownloadImagesJob> job(new DownloadImagesJob);
        job->SetPassPathsToParent(true);
        job->SetWork(folder_, urls, names);
        if (stopRequested)
            job->RequestStop();
        EXPECT_TRUE(RunToEnd(*job));
        return job->GetPaths();
    }

    LocalSiteServer server_;
    std::string folder_;
};

TEST_F(DownloadImagesJobTest, GivenNamesAreUsedOnlyWhenThereIsOnePerUrl) {
    const Names urls = {server_.Url("/img/a.jpg"), server_.Url("/img/b.png"),
                        server_.Url("/c.gif")};

    EXPECT_EQ(Download(urls, {"first", "second", "third"}),
              (Names{InFolder("first.jpg"), InFolder("second.png"), InFolder("third.gif")}));
    EXPECT_EQ(Contents(InFolder("second.png")), kPng);

    // Two names for three URLs: all three are derived.
    const Names derived = {InFolder(HostPart() + "-img-a_jpg.jpg"),
                           InFolder(HostPart() + "-img-b_png.png"),
                           InFolder(HostPart() + "-c_gif.gif")};
    EXPECT_EQ(Download(urls, {"first", "second"}), derived);
    EXPECT_EQ(Contents(derived[2]), kGif);
    EXPECT_EQ(FolderNames(folder_).size(), 6u);
}

TEST_F(DownloadImagesJobTest, ExtensionsComeFromTheLastPathElement) {
    const std::string noExtension = SamplePicture("apples.jpg");
    server_.SetBody("/img", noExtension, "image/jpeg");
    server_.SetBody("/pic.jpg", kJpeg, "image/jpeg");
    const Names urls = {
        server_.Url("/pic.jpg?size=2.5"),  // the query is no part of the name
        server_.Url("/pic.jpg#view.1"),    // nor is the fragment
        server_.Url("/img"),               // the only "." is in the host
        server_.Url("/img/a.jpg"),
    };
    EXPECT_EQ(Download(urls, {}), (Names{
                                      InFolder(HostPart() + "-pic_jpg.jpg"),
                                      InFolder(HostPart() + "-pic_jpg.jpg"),
                                      InFolder(HostPart() + "-img"),
                                      InFolder(HostPart() + "-img-a_jpg.jpg"),
                                  }));
    EXPECT_EQ(Contents(InFolder(HostPart() + "-img")), noExtension);

    // A given name with a "." of its own still gets the extension, so that the
    // thumbnail step, which cuts at the last ".", keeps such names apart.
    EXPECT_EQ(
        Download({server_.Url("/img/a.jpg"), server_.Url("/img/b.png")}, {"photo.v1", "photo.v2"}),
        (Names{InFolder("photo.v1.jpg"), InFolder("photo.v2.png")}));
}

TEST_F(DownloadImagesJobTest, FailedDownloadsLeaveNoPathAndNoFile) {
    server_.SetStatus("/missing.jpg", 404, "<html>not here</html>");
    LocalSiteResponse dropped;
    dropped.body = std::string(4096, 'x');
    dropped.contentType = "image/jpeg";
    dropped.dropMidBody = true;
    server_.SetResponse("/dropped.jpg", dropped);
    std::string unreachable;
    {
        LocalSiteServer gone;
        unreachable = gone.Url("/gone.jpg");
    }

    const Names paths = Download({server_.Url("/missing.jpg"), server_.Url("/dropped.jpg"),
                                  unreachable, server_.Url("/c.gif")},
                                 {"missing", "dropped", "gone", "kept"});
    EXPECT_EQ(paths, Names{InFolder("kept.gif")});
    EXPECT_EQ(FolderNames(folder_), Names{"kept.gif"});
}

TEST_F(DownloadImagesJobTest, HostileNamesStayInsideTheFolder) {
    // The folder lies two levels below a fresh root, so that an escape would show.
    const std::string root = folder_;
    ASSERT_TRUE(CreateDirectory(root + "\\a"));
    ASSERT_TRUE(CreateDirectory(root + "\\a\\store"));
    folder_ = root + "\\a\\store";
    const std::string url = server_.Url("/c.gif");

    const Names paths =
        Download({url, url, url, url, url}, {"../../evil", "..\\..\\evil", "..", "c:x", "a\x01"});
    EXPECT_EQ(paths, (Names{InFolder("..-..-evil.gif"), InFolder("..-..-evil.gif"),
                            InFolder(HostPart() + "-c_gif.gif"), InFolder("c_x.gif"),
                            InFolder("a_.gif")}));
    EXPECT_EQ(FilesBelow(root),
              (Names{"a/store/" + HostPart() + "-c_gif.gif", "a/store/..-..-evil.gif",
                     "a/store/a_.gif", "a/store/c_x.gif"}));
}

TEST_F(DownloadImagesJobTest, APictureOverTheSizeLimitIsNotStored) {
    TimingRecord timing = Timing();
    timing.pictureSizeLimitBytes = static_cast<DWORD>(kPng.size());
    ScopedTiming limit(timing);
    auto picture = [](std::string body, bool chunked) {
        LocalSiteResponse response;
        response.body = std::move(body);
        response.contentType = "image/png";
        response.chunked = chunked;
        return response;
    };
    server_.SetResponse("/huge.png", picture(kPng + "x", false));
    LocalSiteResponse unsaid = picture(kPng, true);  // no length announced
    unsaid.repeatBody = 500;
    server_.SetResponse("/unsaid.png", unsaid);
    server_.SetResponse("/fits.png", picture(kPng, true));
    const Names paths =
        Download({server_.Url("/huge.png"), server_.Url("/unsaid.png"), server_.Url("/fits.png")},
                 {"huge", "unsaid", "fits"});
    EXPECT_EQ(paths, Names{InFolder("fits.png")});
    EXPECT_EQ(FolderNames(folder_), Names{"fits.png"});
    EXPECT_EQ(Contents(InFolder("fits.png")), kPng);
}

// A file is kept only when its bytes are a picture of a kind the system reads, whatever
// its name and its answer's type say; other bytes leave no file, are not counted, and
// leave an earlier file of that name as it was.
TEST_F(DownloadImagesJobTest, OnlyPicturesAreKept) {
    const std::string made = MakeTestFolder("made-pictures");
    ASSERT_TRUE(MakeTestImage(made + "/p.tif", 20, 10));
    const std::string tiff = FileTextOf(made + "/p.tif");
    struct Case {
        const char* name;  // served as /kinds/<name>, stored as <name>
        std::string body;
        bool kept;
    };
    const Case cases[] = {
        {"a.jpg", kJpeg, true},
        {"b.png", kPng, true},
        {"c.gif", kGif, true},
        {"d.bmp", TestBitmapBytes(8, 4, 24), true},
        {"e.tif", tiff, true},
        // A picture under any name is a picture.
        {"f.html", kPng, true},
        {"evil.html", "<html><script>alert(1)</script></html>", false},
        {"run.desktop", "[Desktop Entry]\nExec=sh -c 'echo owned'\n", false},
        {"evil.svg", "<svg xmlns='http://www.w3.org/2000/svg'><script>x()</script></svg>", false},
        {"empty.png", "", false},
        {"signature.png", "\x89PNG\r\n\x1A\n", false},  // a signature, no header
        {"cut.jpg", kJpeg.substr(0, 3), false},
        {"text.jpg", "just some words", false},
    };
    Names urls;
    Names names;
    Names expected;
    for (const Case& c : cases) {
        server_.SetBody(std::string("/kinds/") + c.name, c.body, "image/png");
        urls.push_back(server_.Url(std::string("/kinds/") + c.name));
        const std::string name = c.name;
        names.push_back(name.substr(0, name.rfind('.')));
        if (c.kept)
            expected.push_back(InFolder(name));
    }
    ASSERT_TRUE(WriteFileBytes(InFolder("evil.html"), "stored before"));
    EXPECT_EQ(Download(urls, names), expected);
    for (const Case& c : cases) {
        if (c.kept) {
            EXPECT_EQ(Contents(InFolder(c.name)), c.body) << c.name;
        } else if (std::string(c.name) != "evil.html") {
            EXPECT_FALSE(FileIsReadable(InFolder(c.name))) << c.name;
        }
    }
    EXPECT_EQ(Contents(InFolder("evil.html")), "stored before");
    EXPECT_EQ(FolderNames(folder_).size(), expected.size() + 1) << "no temporary is left";
}

// The transfers of a batch run side by side: a picture whose server sends nothing holds
// up none of those after it. A cancel ends the transfers that run at once. Every guard
// is the product's, out of the test's reach.
TEST_F(DownloadImagesJobTest, ASlowPictureHoldsUpNoOtherAndACancelEndsTheTransfers) {
    LocalSiteServerOptions options;
    options.workerThreads = 16;
    LocalSiteServer site("", options);
    site.SetStalled("/never.png");
    Names urls{site.Url("/never.png")};
    Names names{"never"};
    Names stored;
    for (int i = 0; i < 9; ++i) {
        const std::string name = "good" + std::to_string(i);
        site.SetBody("/" + name + ".png", kPng, "image/png");
        urls.push_back(site.Url("/" + name + ".png"));
        names.push_back(name);
        stored.push_back(InFolder(name + ".png"));
    }
    OwnedJob<DownloadImagesJob> job(new DownloadImagesJob);
    job->SetWork(folder_, urls, names);
    Manager().AddJob(job.get());
    ASSERT_TRUE(WaitUntil([&] { return site.Requests().size() == urls.size(); }, 30s))
        << "the good pictures wait behind the one that sends nothing";
    site.SetDelay("/never.png", 0ms);  // answers "not found" at last
    ASSERT_TRUE(WaitForEnd(*job, 30s));
    EXPECT_EQ(job->GetPaths(), stored);

    site.SetStalled("/held1.png");
    site.SetStalled("/held2.png");
    OwnedJob<DownloadImagesJob> held(new DownloadImagesJob);
    held->SetWork(folder_, {site.Url("/held1.png"), site.Url("/held2.png")}, {"held1", "held2"});
    Manager().AddJob(held.get());
    ASSERT_TRUE(WaitUntil([&] { return site.RequestsFor("/held2.png").size() == 1; }, 30s));
    held->Cancel();
    ASSERT_TRUE(WaitForEnd(*held, 30s)) << "the cancel did not end the transfers";
    EXPECT_TRUE(held->GetPaths().empty());
    EXPECT_EQ(FolderNames(folder_).size(), stored.size()) << "no temporary is left";
}

TEST_F(DownloadImagesJobTest, AStopRequestDoesNotCutTheBatchShort) {
    const Names urls = {server_.Url("/img/a.jpg"), server_.Url("/img/b.png")};
    EXPECT_EQ(Download(urls, {"a", "b"}, /*stopRequested=*/true),
              (Names{InFolder("a.jpg"), InFolder("b.png")}));
}

TEST_F(DownloadImagesJobTest, AnEmptyFolderDownloadsNothing) {
    folder_.clear();
    EXPECT_EQ(Download({server_.Url("/c.gif")}, {"c"}), Names{});
    EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
