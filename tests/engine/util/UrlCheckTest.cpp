#include "engine/util/UrlCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/timing/Timing.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "tests/support/LocalSiteServer.h"
#include "tests/support/Wait.h"

namespace {

constexpr UINT kAnswer = WM_USER + 77;

// The answers a window of the test's thread received, with their tags.
struct Answers : WindowHandler {
    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message != kAnswer)
            return DefWindowProc(hwnd, message, wParam, lParam);
        const auto* answer = reinterpret_cast<const UrlCheckAnswer*>(wParam);
        received.push_back({answer->url, answer->reachable, lParam});
        return 0;
    }
    struct Received {
        std::string url;
        bool reachable;
        LPARAM tag;
    };
    std::vector<Received> received;
};

}  // namespace

// The check answers by a message, on the asker's thread, whatever the server does; a
// check that hangs keeps the program's end waiting only until it has answered.
TEST(UrlCheckTest, AnswersByAMessageAndTheEndWaitsForChecksStillOut) {
    TimingRecord timing;
    timing.reachabilityProbeTimeoutMs = 60000;
    ScopedTiming longProbe(timing);
    LocalSiteServer server;
    server.SetBody("/page.htm", "<html></html>");
    server.SetStalled("/stalled.htm");
    Answers answers;
    const HWND window = CreateMessageWindow(&answers);

    ASSERT_TRUE(StartUrlCheck(window, kAnswer, server.Url("/page.htm"), 7));
    ASSERT_TRUE(StartUrlCheck(window, kAnswer, "page.htm", 8));
    ASSERT_TRUE(WaitUntil([&] {
        ServePendingMessages(nullptr);
        return answers.received.size() == 2;
    }));
    for (const auto& each : answers.received) {
        EXPECT_EQ(each.reachable, each.tag == 7) << each.url;
        EXPECT_EQ(each.url, each.tag == 7 ? server.Url("/page.htm") : "page.htm");
    }

    ASSERT_TRUE(StartUrlCheck(window, kAnswer, server.Url("/stalled.htm"), 9));
    ASSERT_TRUE(WaitUntil([&] { return !server.RequestsFor("/stalled.htm").empty(); }));
    EXPECT_FALSE(WaitForUrlChecks(50)) << "the check is still out";
    // The window goes first: the answer then goes nowhere.
    DestroyWindow(window);
    server.Stop();
    EXPECT_TRUE(WaitForUrlChecks(30000));
    ServePendingMessages(nullptr);
    EXPECT_EQ(answers.received.size(), 2u);
}
