#include "tools/crawl/WatchedImagesJob.h"

#include <algorithm>

#include "engine/crawl/GetHtmlPageJob.h"

void WatchedImagesJob::TakeCollectedItems(GetHtmlPageJob* page, PageItems& items) {
    if (page != nullptr && page->HasPageModel())
        ++loadedPages_;
    CrawlSiteImagesJob::TakeCollectedItems(page, items);
}

void WatchedImagesJob::OnChildFinished(Job* child) {
    // Noted before the stage machine hands the child on (and the last child completes the
    // job).
    if (child != nullptr) {
        const std::string& typeName = child->GetTypeName();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - made_).count();
        std::lock_guard<std::mutex> lock(endsMutex_);
        auto found = std::find_if(ends_.begin(), ends_.end(),
                                  [&](const ChildEnds& e) { return e.typeName == typeName; });
        if (found == ends_.end())
            found = ends_.insert(ends_.end(), ChildEnds{typeName, 0, 0});
        ++found->finished;
        found->lastEndSeconds = std::max(found->lastEndSeconds, seconds);
    }
    CrawlSiteImagesJob::OnChildFinished(child);
}

std::vector<WatchedImagesJob::ChildEnds> WatchedImagesJob::GetChildEnds() const {
    std::lock_guard<std::mutex> lock(endsMutex_);
    return ends_;
}
