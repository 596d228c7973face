// The hidden browser's probe keeps its answer for the page load that follows: the page
// is asked for once, and the load reads the whole answer the probe began.
#include "platform/net/ProbedAnswer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/browser/CurlPageLoader.h"
#include "platform/browser/HtmlDocument.h"
#include "platform/browser/HtmlElement.h"
#include "platform/file/FileLayer.h"
#include "platform/net/UrlDownload.h"
#include "platform/net/UrlProbe.h"
#include "tests/support/LocalSiteServer.h"
#include "tests/support/RecordingPageLoadSink.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Wait.h"

using namespace std::chrono_literals;
using Kind = RecordingPageLoadSink::Kind;

namespace {

constexpr DWORD kProductTimeout = 5000;
constexpr DWORD kShortTimeout = 300;
constexpr DWORD kDownloadControl = 0x40008F80;

// A page whose body ends with a mark the whole answer must bring.
std::string PageWithMark(size_t filler, const std::string& mark) {
    return "<html><body><p>" + std::string(filler, 'a') + "</p><p>" + mark + "</p></body></html>";
}

struct AnswerCase {
    const char* name;
    LocalSiteResponse response;
    const char* mark;
    bool redirected = false;
};

std::vector<AnswerCase> AnswerCases() {
    std::vector<AnswerCase> cases;
    LocalSiteResponse small;
    small.body = PageWithMark(10, "small end");
    cases.push_back({"small", small, "small end"});
    LocalSiteResponse large;
    large.body = PageWithMark(600'000, "large end");
    cases.push_back({"large, many reads", large, "large end"});
    LocalSiteResponse gzip = large;
    gzip.gzip = true;
    cases.push_back({"compressed", gzip, "large end"});
    LocalSiteResponse chunked;
    chunked.body = PageWithMark(100'000, "chunked end");
    chunked.chunked = true;
    cases.push_back({"chunked", chunked, "chunked end"});
    LocalSiteResponse missing;
    missing.status = 404;
    missing.body = PageWithMark(10, "not here");
    cases.push_back({"an error status", missing, "not here"});
    LocalSiteResponse moved;
    moved.status = 301;
    moved.headers.emplace_back("Location", "/reached.htm");
    cases.push_back({"a redirect", moved, "reached end", true});
    return cases;
}

TEST(ProbedAnswerTest, TheLoadCarriesTheProbesAnswerOnAndThePageIsAskedForOnce) {
    for (const AnswerCase& c : AnswerCases()) {
        SCOPED_TRACE(c.name);
        LocalSiteServer server;
        server.SetResponse("/page.htm", c.response);
        server.SetBody("/reached.htm", PageWithMark(10, "reached end"));
        const std::string url = server.Url("/page.htm");
        ASSERT_TRUE(ProbeUrlForPageLoad(url, kProductTimeout));

        RecordingPageLoadSink sink;
        CurlPageLoader loader(sink);
        const PageLoadId id = loader.Navigate(url, kDownloadControl);
        ASSERT_TRUE(WaitUntil([&] { return sink.Ended(id); }, 20s));
        const RecordingPageLoadSink::Event last = sink.Last(id);
        ASSERT_EQ(last.kind, Kind::DocumentComplete);
        EXPECT_NE(last.document->Body()->InnerText().find(c.mark), std::string::npos);
        EXPECT_EQ(last.document->Url(), c.redirected ? server.Url("/reached.htm") : url);
        EXPECT_EQ(server.RequestsFor("/page.htm").size(), 1u);
        EXPECT_EQ(server.RequestsFor("/reached.htm").size(), c.redirected ? 1u : 0u);
        EXPECT_TRUE(TakeProbedAnswer(url) == nullptr) << "taken once";
    }
}

TEST(ProbedAnswerTest, AnAnswerIsKeptOnlyForItsOwnUrlAndOnlyForTheTimeOut) {
    LocalSiteServer server;
    server.SetBody("/page.htm", PageWithMark(10, "end"));
    const std::string url = server.Url("/page.htm");

    ASSERT_TRUE(ProbeUrlForPageLoad(url, kShortTimeout));
    EXPECT_TRUE(TakeProbedAnswer(server.Url("/other.htm")) == nullptr);
    EXPECT_TRUE(TakeProbedAnswer(url + "?query") == nullptr);
    const auto probed = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil(
        [&] { return std::chrono::steady_clock::now() - probed > 2 * kShortTimeout * 1ms; }, 10s));
    EXPECT_TRUE(TakeProbedAnswer(url) == nullptr) << "closed once its time-out has passed";

    // The load then asks for the page itself.
    RecordingPageLoadSink sink;
    CurlPageLoader loader(sink);
    const PageLoadId id = loader.Navigate(url, kDownloadControl);
    ASSERT_TRUE(WaitUntil([&] { return sink.Ended(id); }, 20s));
    EXPECT_EQ(sink.Last(id).kind, Kind::DocumentComplete);
    EXPECT_EQ(server.RequestsFor("/page.htm").size(), 2u);
}

TEST(ProbedAnswerTest, WhatDoesNotAnswerKeepsNothingAndFailsWithinTheTimeOuts) {
    LocalSiteServer server;
    server.SetStalled("/stalled.htm");
    std::string closedPort;
    {
        LocalSiteServer gone;
        closedPort = gone.Url("/page.htm");
    }
    const std::string folder = MakeTestFolder("probed-answer");
    const std::vector<std::string> urls{server.Url("/stalled.htm"), closedPort,
                                        PathToFileUrl(folder + "/missing.htm"),
                                        "mailto:someone@example.invalid"};
    const std::size_t keptBefore = CountProbedAnswers();
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(ProbeUrlForPageLoad(url, kShortTimeout));
        EXPECT_TRUE(TakeProbedAnswer(url) == nullptr);
    }
    EXPECT_EQ(server.RequestsFor("/stalled.htm").size(), 1u) << "the request did arrive";
    EXPECT_LE(CountProbedAnswers(), keptBefore);

    // A file that exists passes, as with ProbeUrl, and keeps nothing: the load reads it.
    ASSERT_TRUE(WriteFileBytes(folder + "/page.htm", "x"));
    EXPECT_TRUE(ProbeUrlForPageLoad(PathToFileUrl(folder + "/page.htm"), kShortTimeout));
    EXPECT_TRUE(TakeProbedAnswer(PathToFileUrl(folder + "/page.htm")) == nullptr);
}

// A carried answer whose body never comes is still ended by a stop, by the loader's own
// time limits and by the loader's end.
TEST(ProbedAnswerTest, ACarriedAnswerThatStallsIsEndedByAStopATimeLimitOrTheLoadersEnd) {
    LocalSiteServer server;
    LocalSiteResponse silent;
    silent.body = PageWithMark(1000, "never");
    silent.stallAfterHead = true;
    server.SetResponse("/silent.htm", silent);
    const std::string url = server.Url("/silent.htm");

    {
        RecordingPageLoadSink sink;
        CurlPageLoader loader(sink);
        ASSERT_TRUE(ProbeUrlForPageLoad(url, kProductTimeout));
        const std::size_t kept = CountProbedAnswers();
        const PageLoadId id = loader.Navigate(url, kDownloadControl);
        ASSERT_TRUE(WaitUntil([&] { return CountProbedAnswers() < kept; }, 10s)) << "taken";
        loader.Stop();
        ASSERT_TRUE(WaitUntil([&] { return sink.Ended(id); }, 10s)) << "the stop was not heard";
        EXPECT_EQ(sink.Last(id).error, E_ABORT);
    }
    {
        RecordingPageLoadSink sink;
        PageLoaderOptions options;
        options.lowSpeedTime = 300ms;
        CurlPageLoader loader(sink, options);
        ASSERT_TRUE(ProbeUrlForPageLoad(url, kProductTimeout));
        const PageLoadId id = loader.Navigate(url, kDownloadControl);
        ASSERT_TRUE(WaitUntil([&] { return sink.Ended(id); }, 20s));
        EXPECT_EQ(sink.Last(id).error, INET_E_CONNECTION_TIMEOUT);
    }
    {
        RecordingPageLoadSink sink;
        auto loader = std::make_unique<CurlPageLoader>(sink);
        ASSERT_TRUE(ProbeUrlForPageLoad(url, kProductTimeout));
        const std::size_t kept = CountProbedAnswers();
        loader->Navigate(url, kDownloadControl);
        ASSERT_TRUE(WaitUntil([&] { return CountProbedAnswers() < kept; }, 10s)) << "taken";
        loader.reset();  // returns: the carried transfer is woken and ended
    }
    EXPECT_EQ(server.RequestsFor("/silent.htm").size(), 3u) << "one request for each load";
}

}  // namespace
