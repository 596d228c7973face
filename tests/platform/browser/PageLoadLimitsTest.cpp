// What one page load may cost, whatever a site sends: a document is read up to its
// element limit, and the documents of one load (the top and its frames) together up to
// the load's bytes and elements, counted after decompression. What lies past a limit is
// not read, and the load still ends as a complete page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/browser/CurlPageLoader.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/browser/HtmlParser.h"
#include "tests/support/LocalSiteServer.h"
#include "tests/support/RecordingPageLoadSink.h"
#include "tests/support/Wait.h"

using namespace std::chrono_literals;
using Kind = RecordingPageLoadSink::Kind;

namespace {

constexpr DWORD kNoImages = 0x40008F80;  // what the hidden browsers answer
const std::string kPageUrl = "http://127.0.0.1:8080/page.htm";

// A page of count "<p>" between two links, name-first.htm and name-last.htm.
std::string Paragraphs(std::size_t count, const std::string& name) {
    std::string page = "<html><body><a href='" + name + "-first.htm'>first</a>";
    page.reserve(page.size() + 3 * count + 100);
    for (std::size_t i = 0; i < count; ++i)
        page += "<p>";
    return page + "<a href='" + name + "-last.htm'>last</a></body></html>";
}

// A page of about size bytes of blanks between two links, name-first.htm and
// name-last.htm.
std::string Blanks(std::size_t size, const std::string& name) {
    return "<html><body><a href='" + name + "-first.htm'>first</a>" + std::string(size, ' ') +
           "<a href='" + name + "-last.htm'>last</a></body></html>";
}

LocalSiteResponse Gzipped(std::string body) {
    LocalSiteResponse response;
    response.body = std::move(body);
    response.gzip = true;
    return response;
}

std::string Frameset(const std::string& prefix, int frames) {
    std::string page = "<html><frameset rows='*'>";
    for (int i = 0; i < frames; ++i)
        page += "<frame src='" + prefix + std::to_string(i) + ".htm'>";
    return page + "</frameset></html>";
}

std::vector<std::string> Hrefs(const HtmlDocument& document) {
    std::vector<std::string> hrefs;
    const HtmlElementCollection links = document.Links();
    for (LONG i = 0; i < links.Length(); ++i)
        hrefs.push_back(links.Item(i)->Href());
    return hrefs;
}

LONG ElementsOf(const HtmlDocument& document) {
    return document.GetElementsByTagName("*").Length();
}

class PageLoadLimitsTest : public ::testing::Test {
protected:
    // Loads url to its end; returns its events, the last one the top's completion.
    std::vector<RecordingPageLoadSink::Event> Load(const std::string& url) {
        const PageLoadId id = loader_.Navigate(url, kNoImages);
        EXPECT_TRUE(WaitUntil([&] { return sink_.Ended(id); }, 120s))
            << "load of " << url << " never ended";
        return sink_.EventsOf(id);
    }

    // The events of a load that name url, in order.
    static std::vector<Kind> EventsFor(const std::vector<RecordingPageLoadSink::Event>& events,
                                       const std::string& url) {
        std::vector<Kind> kinds;
        for (const auto& event : events) {
            if (event.url == url)
                kinds.push_back(event.kind);
        }
        return kinds;
    }

    LocalSiteServer site_;
    RecordingPageLoadSink sink_;
    CurlPageLoader loader_{sink_};
};

}  // namespace

TEST(DocumentElementLimitTest, APageIsReadUpToItsElementLimit) {
    // html, head, body and the two links besides the paragraphs.
    constexpr std::size_t kOthers = 5;
    const struct {
        std::size_t paragraphs;
        bool lastRead;
    } cases[] = {
        {kDocumentElementLimit - kOthers, true},
        {kDocumentElementLimit - kOthers + 1, false},
        {(8u << 20) / 3, false},  // 8 MiB of "<p>"
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.paragraphs);
        const auto document = ParseHtmlDocument(Paragraphs(test.paragraphs, "p"), kPageUrl);
        const std::vector<std::string> hrefs = Hrefs(*document);
        ASSERT_FALSE(hrefs.empty());
        EXPECT_EQ(hrefs.front(), "http://127.0.0.1:8080/p-first.htm");
        EXPECT_EQ(hrefs.back() == "http://127.0.0.1:8080/p-last.htm", test.lastRead);
        EXPECT_LE(ElementsOf(*document), static_cast<LONG>(kDocumentElementLimit));
        EXPECT_TRUE(document->Body());
    }
}

TEST(DocumentElementLimitTest, ElementsTheParserAddsCountToo) {
    // Every "x" opens the four formatting elements the paragraph before closed once
    // more: five elements for each "<p>x". A quarter of the limit in paragraphs names
    // fewer elements than the limit and makes more.
    std::string page = "<p><b><i><u><s>";
    for (std::size_t i = 0; i < kDocumentElementLimit / 4; ++i)
        page += "<p>x";
    page += "<a href='last.htm'>last</a>";
    const auto document = ParseHtmlDocument(page, kPageUrl);
    EXPECT_LE(ElementsOf(*document), static_cast<LONG>(kDocumentElementLimit));
    EXPECT_TRUE(Hrefs(*document).empty());
    EXPECT_TRUE(document->Body());
}

TEST(DocumentElementLimitTest, APageThatTheParserWouldMakeIntoMillionsOfElementsIsReadShorter) {
    // A thousand formatting elements, each of its own (an end tag of nothing between
    // them), opened again for each of ten thousand paragraphs: 50 KB of text that the
    // parser would make into ten million elements, gigabytes of its memory.
    std::string page = "<html><body><a href='early.htm'>early</a><p>";
    for (int i = 0; i < 1000; ++i)
        page += "<b id=" + std::to_string(i) + "></x>";
    for (int i = 0; i < 10000; ++i)
        page += "<p>x";
    page += "<a href='late.htm'>late</a>";
    const auto document = ParseHtmlDocument(page, kPageUrl);
    EXPECT_EQ(Hrefs(*document), std::vector<std::string>{"http://127.0.0.1:8080/early.htm"});
    EXPECT_LE(ElementsOf(*document), static_cast<LONG>(kDocumentElementLimit));
    EXPECT_TRUE(document->Body());
}

TEST_F(PageLoadLimitsTest, ACompressedPageOfParagraphsIsReadUpToTheElementLimit) {
    site_.SetResponse("/bomb.htm", Gzipped(Paragraphs((8u << 20) / 3, "bomb")));
    const auto events = Load(site_.Url("/bomb.htm"));
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().kind, Kind::DocumentComplete);
    const auto& document = *events.back().document;
    EXPECT_EQ(document.ReadyState(), "complete");
    EXPECT_EQ(Hrefs(document), std::vector<std::string>{site_.Url("/bomb-first.htm")});
    EXPECT_LE(ElementsOf(document), static_cast<LONG>(kDocumentElementLimit));
}

TEST_F(PageLoadLimitsTest, TheFramesOfALoadShareItsElements) {
    // Frames of 60% of the load's elements each: the first is read whole, the second up
    // to what is left of the load's, and the others are not loaded: not asked for,
    // blank, without events.
    const std::size_t paragraphs = PageLoaderOptions{}.loadElementLimit * 6 / 10;
    ASSERT_LE(paragraphs, kDocumentElementLimit);
    site_.SetBody("/frames.htm", Frameset("/many", 16));
    for (int i = 0; i < 16; ++i) {
        site_.SetResponse("/many" + std::to_string(i) + ".htm",
                          Gzipped(Paragraphs(paragraphs, "many" + std::to_string(i))));
    }
    const auto events = Load(site_.Url("/frames.htm"));
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().kind, Kind::DocumentComplete);
    const HtmlFramesCollection frames = events.back().document->Frames();
    ASSERT_EQ(frames.Length(), 16);
    const auto link = [&](int frame, const char* which) {
        return site_.Url("/many" + std::to_string(frame) + "-" + which + ".htm");
    };
    EXPECT_EQ(Hrefs(*frames.Item(0)->Document()),
              (std::vector<std::string>{link(0, "first"), link(0, "last")}));
    EXPECT_EQ(Hrefs(*frames.Item(1)->Document()), std::vector<std::string>{link(1, "first")});
    EXPECT_LE(ElementsOf(*events.back().document) + ElementsOf(*frames.Item(0)->Document()) +
                  ElementsOf(*frames.Item(1)->Document()),
              static_cast<LONG>(PageLoaderOptions{}.loadElementLimit) + 3);
    for (LONG i = 2; i < 16; ++i) {
        const std::string path = "/many" + std::to_string(i) + ".htm";
        EXPECT_EQ(frames.Item(i)->Document()->Url(), "about:blank") << i;
        EXPECT_TRUE(EventsFor(events, site_.Url(path)).empty()) << i;
        EXPECT_TRUE(site_.RequestsFor(path).empty()) << i;
    }
}

TEST_F(PageLoadLimitsTest, TheFramesOfALoadShareItsBytes) {
    // Three frames of 6 MiB fill the load's 16 MiB: the third is read up to it, and the
    // fourth is not loaded.
    site_.SetBody("/frames.htm", Frameset("/text", 4));
    for (int i = 0; i < 4; ++i) {
        site_.SetResponse("/text" + std::to_string(i) + ".htm",
                          Gzipped(Blanks(6u << 20, "text" + std::to_string(i))));
    }
    ASSERT_EQ(PageLoaderOptions{}.loadSizeLimit, 16u << 20);
    const auto events = Load(site_.Url("/frames.htm"));
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.back().kind, Kind::DocumentComplete);
    const HtmlFramesCollection frames = events.back().document->Frames();
    ASSERT_EQ(frames.Length(), 4);
    const auto link = [&](int frame, const char* which) {
        return site_.Url("/text" + std::to_string(frame) + "-" + which + ".htm");
    };
    EXPECT_EQ(Hrefs(*frames.Item(0)->Document()),
              (std::vector<std::string>{link(0, "first"), link(0, "last")}));
    EXPECT_EQ(Hrefs(*frames.Item(1)->Document()),
              (std::vector<std::string>{link(1, "first"), link(1, "last")}));
    EXPECT_EQ(Hrefs(*frames.Item(2)->Document()), std::vector<std::string>{link(2, "first")});
    EXPECT_EQ(frames.Item(3)->Document()->Url(), "about:blank");
    EXPECT_TRUE(site_.RequestsFor("/text3.htm").empty());
    EXPECT_EQ(
        EventsFor(events, site_.Url("/text2.htm")),
        (std::vector<Kind>{Kind::BeforeNavigate, Kind::NavigateComplete, Kind::DocumentComplete}));
}
