// A page loader: a hidden child dialog of Sollet's main dialog with one browser
// control. The main dialog hands it one page address at a time (Load); it loads the
// page silently, without pictures or scripts, and posts the page's images
// (WM_IMAGES_FOUND) and page links (WM_LINKS_FOUND) to its parent, then reports itself
// idle (WM_LOADER_IDLE).
//
// Every Load ends in exactly one idle report: after the top document completes (with
// the page's images and links), when the address does not answer the probe, when
// the load fails, when the document can be read as no HTML page, or when the guard time
// (Timing().oneClickLoaderGuardMs, counted from the navigation, after the probe) passes
// first. Events of a load after its report are ignored. A page's links and pictures
// that lead to the user's own files are dropped unless the page is itself one
// (PageMayLeadTo).
//
// Threading: the main dialog's thread only, like the dialog itself, which never waits
// on the network: the probe runs on a worker (StartUrlCheck) and answers with
// WM_URL_CHECKED. The process lock is held while a load starts, while the probe's answer
// is taken and while a complete page is read.
#pragma once

#include <cstdint>
#include <string>

#include "platform/browser/CWebBrowser2.h"
#include "platform/ui/Dialog.h"

// The download-control flags of a loader's browser: silent, no scripts, no Java, no
// ActiveX downloads or runs, no behaviours, download only; pictures are not fetched.
constexpr LONG kLoaderDownloadControl = 0x40008F80;

struct UrlCheckAnswer;

class PageLoaderDialog : public CDialog, public WebBrowserControlSite {
public:
    PageLoaderDialog();
    ~PageLoaderDialog() override;

    // Makes the hidden loader window (resource 129) as a child of parent, with its
    // browser control 1000. False when it cannot be made.
    bool CreateLoader(HWND parent);

    // Starts loading url and returns at once: the loader is busy until its idle report.
    // The probe (UrlExists) runs on a worker; an address that does not answer it is
    // reported idle when its answer comes.
    void Load(const std::string& url);

    // Idle while no busy timer runs (the main dialog hands links to idle loaders only).
    bool IsIdle() const { return timerId_ == 0; }
    // A number no other loader of the process has; the messages this loader posts
    // carry it as lParam, so the main dialog knows an old loader's late messages.
    std::uint64_t Serial() const { return serial_; }

    CWebBrowser2& Browser() { return browser_; }

    LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override;

    // WebBrowserControlSite
    BOOL OnAmbientProperty(UINT controlId, DISPID dispid, VARIANT* result) override;
    void OnDocumentComplete(UINT controlId, const std::string& url) override;
    void OnNavigateError(UINT controlId, const std::string& url, HRESULT error) override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}

private:
    // Reads the top document's images and links and posts them; false when the
    // document cannot be read (no HTML document, or a failure reading it).
    bool PostPageContents();
    // Ends the current load: the timers stop and WM_LOADER_IDLE goes to the parent.
    void ReportIdle();
    // The probe's answer (WM_URL_CHECKED): navigates to a reachable address, else ends
    // the load. Answers of earlier loads (check differs) are dropped.
    void OnUrlChecked(const UrlCheckAnswer* answer, LPARAM check);

    CWebBrowser2 browser_;
    UINT_PTR timerId_ = 0;
    std::uint64_t serial_;
    std::string url_;          // the address of the current load
    std::uint64_t check_ = 0;  // the number of the current load's probe
    bool navigated_ = false;   // the probe said yes and the browser was told to load
};
