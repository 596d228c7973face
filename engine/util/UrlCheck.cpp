#include "engine/util/UrlCheck.h"

#include <exception>
#include <memory>
#include <utility>

#include "engine/util/UrlClassification.h"
#include "platform/thread/Thread.h"
#include "platform/window/Window.h"

bool StartUrlCheck(HWND window, UINT message, std::string url, LPARAM tag) {
    return StartWorkerThread([window, message, url = std::move(url), tag] {
        auto answer = std::make_unique<UrlCheckAnswer>();
        answer->url = url;
        // Every check is answered, so no asker waits for good.
        try {
            answer->reachable = UrlExists(url);
        } catch (const std::exception&) {
            answer->reachable = false;
        }
        PostOwnedMessage(window, message, std::move(answer), tag);
    });
}
