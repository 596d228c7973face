#include "platform/net/UrlDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/file/FileLayer.h"
#include "platform/lock/ProcessLock.h"
#include "platform/net/CurlSupport.h"
#include "platform/trace/Trace.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// What the callbacks of one download share with its loop.
struct TransferState {
    FileWriter* writer = nullptr;
    std::uint64_t sizeLimit = 0;  // 0: none
    std::uint64_t bodyBytes = 0;
    std::uint64_t received = 0;  // head and body bytes: the guards' measure of progress
    bool overLimit = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* state = static_cast<TransferState*>(user);
    const size_t length = size * count;
    state->received += length;
    if (state->sizeLimit != 0 && state->bodyBytes + length > state->sizeLimit) {
        state->overLimit = true;
        return 0;  // ends the transfer
    }
    state->bodyBytes += length;
    return state->writer->Write(std::string_view(data, length)) ? length : 0;
}

size_t OnHeader(char*, size_t size, size_t count, void* user) {
    static_cast<TransferState*>(user)->received += size * count;
    return size * count;
}

HRESULT CopyFileUrl(const std::string& target, std::string_view path,
                    const DownloadOptions& options) {
    std::string source;
    std::string contents;
    FileInfo info;
    if (!FileUrlToPath(target, &source) || !GetFileInfo(source, &info)) {
        Trace("net", "download of %s: no such file", target.c_str());
        return E_FAIL;
    }
    if (options.sizeLimitBytes != 0 && info.size > options.sizeLimitBytes) {
        Trace("net", "download of %s: over the size limit", target.c_str());
        return E_FAIL;
    }
    if (!ReadFileBytes(source, &contents)) {
        Trace("net", "download of %s: no such file", target.c_str());
        return E_FAIL;
    }
    if (!WriteFileBytes(path, contents)) {
        Trace("net", "download of %s: cannot write %.*s", target.c_str(),
              static_cast<int>(path.size()), path.data());
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace

// Hands a running download's wake-up to its cancel signal and takes it back.
class DownloadTransfer {
public:
    // False when the signal was given already: the download does not begin.
    static bool Attach(DownloadCancel* cancel, CURLM* multi) {
        if (cancel == nullptr)
            return true;
        std::lock_guard<std::mutex> guard(cancel->mutex_);
        cancel->waking_ = multi;
        return !cancel->cancelled_.load();
    }
    // Before the multi handle goes: no Cancel reaches it afterwards.
    static void Detach(DownloadCancel* cancel) {
        if (cancel == nullptr)
            return;
        std::lock_guard<std::mutex> guard(cancel->mutex_);
        cancel->waking_ = nullptr;
    }
};

void DownloadCancel::Cancel() {
    cancelled_ = true;
    std::lock_guard<std::mutex> guard(mutex_);
    if (waking_ != nullptr)
        curl_multi_wakeup(static_cast<CURLM*>(waking_));
}

namespace {

// One running http transfer of a batch, with its own guards.
struct Transfer {
    DownloadRequest* request = nullptr;
    std::string target;  // the URL as sent, for trace lines
    FileWriter writer;
    TransferState state;
    CURL* curl = nullptr;
    Clock::time_point lastProgress;
    Clock::time_point windowStart;
    std::uint64_t seen = 0;
    std::uint64_t windowFrom = 0;

    ~Transfer() { curl_easy_cleanup(curl); }
};

// The guards of a batch, the same for each of its transfers.
struct Guards {
    explicit Guards(const DownloadOptions& options)
        : stall(options.stallTimeoutMilliseconds),
          window(options.lowSpeedMilliseconds),
          stallGuard(stall.count() > 0),
          rateGuard(window.count() > 0 && options.lowSpeedBytesPerSecond > 0),
          windowFloor(rateGuard ? static_cast<std::uint64_t>(options.lowSpeedBytesPerSecond) *
                                      static_cast<std::uint64_t>(window.count()) / 1000
                                : 0) {}

    // The guard that ends the transfer now, or null; moves its window on.
    const char* Check(Transfer& transfer, Clock::time_point now) const {
        if (transfer.state.received != transfer.seen) {
            transfer.seen = transfer.state.received;
            transfer.lastProgress = now;
        }
        if (stallGuard && now - transfer.lastProgress >= stall)
            return "nothing received for too long";
        if (rateGuard && now - transfer.windowStart >= window) {
            if (transfer.state.received - transfer.windowFrom < windowFloor)
                return "slower than the lowest rate";
            transfer.windowStart = now;
            transfer.windowFrom = transfer.state.received;
        }
        return nullptr;
    }

    // How long the transfer may wait before a guard must look at it again.
    milliseconds Due(const Transfer& transfer, Clock::time_point now) const {
        milliseconds wait(1000);
        if (stallGuard)
            wait = std::min(wait, std::chrono::duration_cast<milliseconds>(transfer.lastProgress +
                                                                           stall - now));
        if (rateGuard)
            wait = std::min(wait, std::chrono::duration_cast<milliseconds>(transfer.windowStart +
                                                                           window - now));
        return wait;
    }

    milliseconds stall;
    milliseconds window;
    bool stallGuard;
    bool rateGuard;
    std::uint64_t windowFloor;
};

// Begins a request: a file or other URL ends here (its result set, null returned); an
// http one gets its writer and its easy handle on the multi handle.
std::unique_ptr<Transfer> Begin(DownloadRequest& request, const DownloadOptions& options,
                                CURLM* multi) {
    const std::string target = RequestUrl(request.url);
    switch (KindOfUrl(request.url)) {
        case UrlKind::File:
            request.result = CopyFileUrl(target, request.path, options);
            return nullptr;
        case UrlKind::Other:
            Trace("net", "download of %s: not an http, https or file URL", target.c_str());
            request.result = E_FAIL;
            return nullptr;
        case UrlKind::Http:
            break;
    }
    AssertProcessLockNotHeld();
    auto transfer = std::make_unique<Transfer>();
    transfer->request = &request;
    transfer->target = target;
    if (!transfer->writer.Open(request.path)) {
        Trace("net", "download of %s: cannot write %s", target.c_str(), request.path.c_str());
        request.result = E_FAIL;
        return nullptr;
    }
    CURL* curl = curl_easy_init();
    if (multi == nullptr || curl == nullptr) {
        curl_easy_cleanup(curl);
        request.result = E_FAIL;
        return nullptr;
    }
    transfer->curl = curl;
    transfer->state.writer = &transfer->writer;
    transfer->state.sizeLimit = options.sizeLimitBytes;
    UseSharedConnections(curl);
    curl_easy_setopt(curl, CURLOPT_URL, transfer->target.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, kNoProxyHosts);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMilliseconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.transferTimeoutMilliseconds);
    if (options.sizeLimitBytes != 0) {
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(options.sizeLimitBytes));
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer->state);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer->state);
    curl_easy_setopt(curl, CURLOPT_PRIVATE, transfer.get());
    transfer->lastProgress = transfer->windowStart = Clock::now();
    curl_multi_add_handle(multi, curl);
    return transfer;
}

// The result of a transfer that libcurl ended with code, or that endedBy (a guard's name,
// or "cancelled") ended first. On any failure the writer removes its temporary file.
HRESULT EndTransfer(Transfer& transfer, CURLcode code, const char* endedBy,
                    const DownloadOptions& options) {
    const char* target = transfer.target.c_str();
    if (endedBy != nullptr) {
        Trace("net", "download of %s: %s", target, endedBy);
        return options.cancel != nullptr && options.cancel->IsCancelled() ? E_ABORT : E_FAIL;
    }
    if (transfer.state.overLimit || code == CURLE_FILESIZE_EXCEEDED) {
        Trace("net", "download of %s: over the size limit of %llu bytes", target,
              static_cast<unsigned long long>(options.sizeLimitBytes));
        return E_FAIL;
    }
    if (code != CURLE_OK) {
        Trace("net", "download of %s: %s", target, curl_easy_strerror(code));
        return E_FAIL;
    }
    if (!transfer.writer.Close()) {
        Trace("net", "download of %s: cannot write %s", target, transfer.request->path.c_str());
        return E_FAIL;
    }
    return S_OK;
}

}  // namespace

void URLDownloadToFiles(std::vector<DownloadRequest>& requests, const DownloadOptions& options,
                        size_t atOnce, const std::function<void(const DownloadRequest&)>& onEnded) {
    for (DownloadRequest& request : requests)
        request.result = E_ABORT;  // for those never begun
    atOnce = std::max<size_t>(atOnce, 1);
    const auto cancelled = [&] {
        return options.cancel != nullptr && options.cancel->IsCancelled();
    };
    EnsureCurlReady();
    CURLM* multi = curl_multi_init();
    const Guards guards(options);
    std::vector<std::unique_ptr<Transfer>> running;
    const auto end = [&](size_t at, CURLcode code, const char* endedBy) {
        Transfer& transfer = *running[at];
        curl_multi_remove_handle(multi, transfer.curl);
        DownloadRequest& request = *transfer.request;
        request.result = EndTransfer(transfer, code, endedBy, options);
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(at));
        if (onEnded)
            onEnded(request);
    };
    size_t next = 0;
    const bool attached = DownloadTransfer::Attach(options.cancel, multi);
    while (attached) {
        while (running.size() < atOnce && next < requests.size() && !cancelled()) {
            DownloadRequest& request = requests[next++];
            if (auto transfer = Begin(request, options, multi))
                running.push_back(std::move(transfer));
            else if (onEnded)
                onEnded(request);
        }
        if (cancelled()) {
            while (!running.empty())
                end(running.size() - 1, CURLE_OK, "cancelled");
            break;
        }
        if (running.empty()) {
            if (next == requests.size())
                break;
            continue;
        }
        int active = 0;
        curl_multi_perform(multi, &active);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            for (size_t at = 0; at < running.size(); ++at) {
                if (running[at]->curl == message->easy_handle) {
                    end(at, message->data.result, nullptr);
                    break;
                }
            }
        }
        const Clock::time_point now = Clock::now();
        milliseconds wait(1000);
        for (size_t at = running.size(); at-- > 0;) {
            if (const char* endedBy = guards.Check(*running[at], now))
                end(at, CURLE_OK, endedBy);
            else
                wait = std::min(wait, guards.Due(*running[at], now));
        }
        // A transfer that ended leaves room for the next at once.
        if (!running.empty() && (running.size() == atOnce || next == requests.size()))
            curl_multi_poll(multi, nullptr, 0,
                            static_cast<int>(std::max<long long>(1, wait.count() + 1)), nullptr);
    }
    DownloadTransfer::Detach(options.cancel);
    running.clear();
    curl_multi_cleanup(multi);
}

HRESULT URLDownloadToFile(std::string_view url, std::string_view path,
                          const DownloadOptions& options) {
    std::vector<DownloadRequest> one(1);
    one[0].url.assign(url);
    one[0].path.assign(path);
    URLDownloadToFiles(one, options, 1);
    return one[0].result;
}
