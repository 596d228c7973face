#include "engine/workers/DownloadImagesJob.h"

#include <vector>

#include "engine/jobs/JobNames.h"
#include "engine/util/PathHelpers.h"
#include "engine/workers/LocalFileNames.h"
#include "platform/file/FileLayer.h"
#include "platform/image/ImageConversion.h"
#include "platform/net/UrlDownload.h"
#include "platform/timing/Timing.h"
#include "platform/trace/Trace.h"

DownloadImagesJob::DownloadImagesJob() {
    SetTypeName(DownloadImagesJobName);
}

void DownloadImagesJob::SetWork(std::string_view folder, const StringArray& urls,
                                const StringArray& names) {
    folder_.assign(folder);
    urls_.insert(urls_.end(), urls.begin(), urls.end());
    names_.insert(names_.end(), names.begin(), names.end());
}

void DownloadImagesJob::Run() {
    if (folder_.empty())
        return;
    const bool namesGiven = names_.size() == urls_.size();
    // Each download's temporary file and the path it takes when it holds a picture.
    std::vector<DownloadRequest> requests;
    StringArray targets;
    for (size_t i = 0; i < urls_.size(); ++i) {
        const std::string& url = urls_[i];
        std::string name = namesGiven ? SafeFileName(names_[i]) : std::string();
        if (name.empty())
            name = DerivedFileName(url);
        if (name.empty()) {
            Trace("jobs", "DownloadImagesJob: no file name for %s", url.c_str());
            continue;
        }
        // The extension always follows the name: a given name may hold a "." of its own.
        const std::string path =
            JoinPath(folder_, FileNameWithExtension(name, UrlFileExtension(url)));
        std::string temporary = CreateTemporaryFile(folder_);
        if (temporary.empty()) {
            Trace("jobs", "DownloadImagesJob: %s not downloaded: cannot write in %s", url.c_str(),
                  folder_.c_str());
            continue;
        }
        requests.push_back(DownloadRequest{url, std::move(temporary)});
        targets.push_back(path);
    }
    DownloadOptions options;
    options.sizeLimitBytes = Timing().pictureSizeLimitBytes;
    options.transferTimeoutMilliseconds = static_cast<long>(Timing().pictureTransferTimeoutMs);
    options.cancel = &cancel_;
    // Each picture takes its name as soon as it is whole, so a stopped batch keeps those
    // that arrived; the paths follow the URLs' order.
    std::vector<bool> placed(requests.size(), false);
    std::vector<PictureSize> sizes(requests.size());
    URLDownloadToFiles(requests, options, TransfersAtOnce, [&](const DownloadRequest& request) {
        const size_t i = static_cast<size_t>(&request - requests.data());
        placed[i] = request.result == S_OK &&
                    PlacePicture(request.url, request.path, targets[i], &sizes[i]);
        DeleteFile(request.path);  // when it was not placed
    });
    for (size_t i = 0; i < requests.size(); ++i) {
        if (placed[i]) {
            paths_.push_back(targets[i]);
            sizes_.push_back(sizes[i]);
        } else {
            DeleteFile(requests[i].path);  // never begun
        }
    }
}

bool DownloadImagesJob::PlacePicture(const std::string& url, const std::string& temporary,
                                     const std::string& path, PictureSize* size) {
    std::string bytes;
    if (!ReadFileBytes(temporary, &bytes) || !ReadImageSize(bytes, &size->width, &size->height)) {
        Trace("jobs", "DownloadImagesJob: %s is no picture: not kept", url.c_str());
        return false;
    }
    DeleteFile(path);  // an earlier file of that name, or a link planted there
    if (!MoveFile(temporary, path)) {
        Trace("jobs", "DownloadImagesJob: %s not stored: cannot write %s", url.c_str(),
              path.c_str());
        return false;
    }
    return true;
}

void DownloadImagesJob::Cancel() {
    Job::Cancel();
    cancel_.Cancel();
}

void DownloadImagesJob::OnStop() {
    cancel_.Cancel();
}
