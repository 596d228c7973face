// Fetches a batch of image URLs into one folder. The image pipeline gives each job one
// batch and takes the paths of the files that arrived as the thumbnail step's input.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/jobs/Job.h"
#include "platform/net/UrlDownload.h"
#include "platform/text/Text.h"

class DownloadImagesJob : public Job {
public:
    // Named "unknown", type name "DownloadImagesJob".
    DownloadImagesJob();

    // Before the job is queued: folder receives the downloads; urls and names are
    // appended to the job's lists (names: one local file name per URL, without
    // extension, or none).
    void SetWork(std::string_view folder, const StringArray& urls, const StringArray& names);

    // Whether the creator takes paths as the next step's input; false until set.
    void SetPassPathsToParent(bool pass) { passPathsToParent_ = pass; }
    bool GetPassPathsToParent() const { return passPathsToParent_; }

    const std::string& GetFolder() const { return folder_; }
    const StringArray& GetUrls() const { return urls_; }
    const StringArray& GetNames() const { return names_; }
    // The full path of every picture that was stored, in URL order; a URL whose download
    // failed or was stopped, whose bytes are no picture, or whose name was refused, has
    // none. Read after WM_JOB_FINISHED.
    const StringArray& GetPaths() const { return paths_; }
    // The width and height read from each stored picture, in the order of GetPaths.
    struct PictureSize {
        int width = 0;
        int height = 0;
    };
    const std::vector<PictureSize>& GetSizes() const { return sizes_; }

    // The cancelled flag, and the running downloads end at once: the pictures stored so
    // far are kept. Any thread; waits for nothing.
    void Cancel() override;

    // How many downloads of a batch run side by side.
    static constexpr size_t TransfersAtOnce = 10;

protected:
    ~DownloadImagesJob() override = default;

    // On the job's worker thread. Each URL is stored as folder\name.extension: the
    // given name when there are as many names as URLs, else the name derived from the
    // URL (DerivedFileName), both made safe (SafeFileName; a refused given name is
    // derived instead) and cut to fit the file system with the extension kept; the
    // extension is the URL's (UrlFileExtension), none when it has none. An empty folder
    // downloads nothing. The batch's downloads run TransfersAtOnce at a time, each within
    // the download guards of the timing record and its pictureTransferTimeoutMs, so that
    // a slow server holds up no other picture; a picture larger than
    // pictureSizeLimitBytes is not stored. A download lands under a temporary name and
    // takes its own (replacing an earlier file) only when its bytes are a picture of a
    // kind the system reads, within the bounds it decodes (ReadImageSize); otherwise it
    // is removed and not counted.
    void Run() override;
    // The job manager's stop ends the running downloads too.
    void OnStop() override;

private:
    // Gives the whole download at temporary its path when its bytes are a picture, whose
    // size it leaves in size; whether it did.
    static bool PlacePicture(const std::string& url, const std::string& temporary,
                             const std::string& path, PictureSize* size);

    bool passPathsToParent_ = false;
    StringArray urls_;
    StringArray names_;
    std::string folder_;
    StringArray paths_;
    std::vector<PictureSize> sizes_;
    DownloadCancel cancel_;
};
