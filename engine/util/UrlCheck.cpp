#include "engine/util/UrlCheck.h"

#include <atomic>
#include <exception>
#include <memory>
#include <utility>

#include "engine/util/UrlClassification.h"
#include "platform/thread/Thread.h"
#include "platform/window/Window.h"

namespace {

std::atomic<int> checksOut{0};

// Counts a check as out until its worker has posted its answer.
struct CheckOut {
    CheckOut() { ++checksOut; }
    ~CheckOut() { --checksOut; }
    CheckOut(const CheckOut&) = delete;
    CheckOut& operator=(const CheckOut&) = delete;
};

}  // namespace

bool StartUrlCheck(HWND window, UINT message, std::string url, LPARAM tag) {
    auto out = std::make_shared<CheckOut>();
    return StartWorkerThread([window, message, url = std::move(url), tag, out]() mutable {
        auto answer = std::make_unique<UrlCheckAnswer>();
        answer->url = url;
        // Every check is answered, so no asker waits for good.
        try {
            answer->reachable = UrlExists(url);
        } catch (const std::exception&) {
            answer->reachable = false;
        }
        PostOwnedMessage(window, message, std::move(answer), tag);
        out.reset();
    });
}

bool WaitForUrlChecks(DWORD milliseconds) {
    for (DWORD waited = 0; checksOut.load() > 0; waited += 10) {
        if (waited >= milliseconds)
            return false;
        Sleep(10);
    }
    return true;
}
