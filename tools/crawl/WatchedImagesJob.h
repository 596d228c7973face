// The driver's extraction: a CrawlSiteImagesJob that also counts the pages that were
// read (ended with a page model), so that the driver can tell a site that never answered
// from one that had nothing to find, and notes when each kind of child last finished, so
// that it can tell how long each stage took.
//
// Threads: TakeCollectedItems on the finishing page job's thread, under the process lock
// (the page's model is asked for under it, never under the items lock); OnChildFinished
// on the finishing child's thread; the getters on any thread.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "engine/extract/CrawlSiteImagesJob.h"

class WatchedImagesJob : public CrawlSiteImagesJob {
public:
    using CrawlSiteImagesJob::CrawlSiteImagesJob;

    int GetLoadedPageCount() const { return loadedPages_.load(); }

    // The children of one type name: how many finished, and when the last of them did,
    // in seconds after the job was made. In the order the types first finished.
    struct ChildEnds {
        std::string typeName;
        int finished = 0;
        double lastEndSeconds = 0;
    };
    std::vector<ChildEnds> GetChildEnds() const;

protected:
    ~WatchedImagesJob() override = default;

    void TakeCollectedItems(GetHtmlPageJob* page, PageItems& items) override;
    void OnChildFinished(Job* child) override;

private:
    std::atomic<int> loadedPages_{0};
    const std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();
    mutable std::mutex endsMutex_;  // a leaf lock: guards ends_
    std::vector<ChildEnds> ends_;
};
