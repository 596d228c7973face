// Rebuilds a stored view after its page was edited: the image extraction runs on the
// edited page into a fresh view under the storage folder's "temp" folder, then the
// stored view's files are replaced by the fresh ones and the job's folders and page
// paths are pointed at the stored view.
//
// After the extraction's page stage: "deleteDirectory" (the stored view's files,
// pictures and thumbnails go), then "moveDirectory" (the fresh ones take their place),
// then the empty stage. A fresh view replaces the stored one only when the edited page
// was read and the fresh view has its four pages, and pictures whenever the page names
// any (so a failed download never empties a view); otherwise the stored view stays
// whole. A page whose pictures were all deleted gives an empty view, as it should. The
// stored view's site address ("site.url") is kept across the rebuild.
//
// Threads: as the extraction's; the stages run in OnFinish, under the process lock.
#pragma once

#include <atomic>
#include <string>

#include "engine/extract/CrawlSiteImagesJob.h"

class regenerateHtmlJob : public CrawlSiteImagesJob {
public:
    // Type name "regenerateHtmlJob".
    regenerateHtmlJob();

    // settings.siteUrl is the address of the edited page (a file:// URL or a path);
    // settings.folder the storage folder's "temp" folder, where the fresh view is built.
    // The stored view is the page's folder; its site is the folder above it. The crawl
    // reads the page by its file: address and takes every picture it names, whatever
    // the size criteria. Before the job is queued.
    void Setup(const PanelSettings& settings);

    const std::string& GetTargetFolder() const { return targetFolder_; }
    const std::string& GetSiteName() const { return siteName_; }
    // The web address the stored view remembers of its site; "" for a view without one.
    const std::string& GetSiteAddress() const { return siteAddress_; }

protected:
    ~regenerateHtmlJob() override;

    // On the job's worker thread: the fresh view's folders are emptied of an earlier
    // run's files (unless the fresh view is the stored view itself), then the
    // extraction runs, so that only this run's pages can replace the stored view.
    void Run() override;
    // Once every child of the current stage has finished (and again from Finish): the
    // replacement stages, then the job's layout is the stored view's. Takes the lock.
    void OnFinish() override;
    // The extraction's items, and whether the edited page was read at all.
    void ReadItems(GetHtmlPageJob* page, PageItems& items) const override;

private:
    // Whether the fresh view is the stored view itself (a view stored under "temp").
    bool FreshViewIsStoredView() const;
    // Whether the fresh view may replace the stored one.
    bool FreshViewIsWhole() const;
    // Points the settings copy and the layout at the stored view.
    void PointAtStoredView();

    std::string targetFolder_;
    std::string siteName_;
    std::string editedPage_;   // the edited page's path, as Setup read it
    std::string siteAddress_;  // the stored view's site address, as Setup read it
    mutable std::atomic<bool> pageRead_{false};
};
