#include "platform/net/ProbedAnswer.h"

#include <curl/curl.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/lock/ProcessLock.h"
#include "platform/net/CurlSupport.h"
#include "platform/net/UrlProbe.h"
#include "platform/trace/Trace.h"

namespace {

using Clock = std::chrono::steady_clock;

// Answers not taken are few (a load that never came); past this many the oldest closes.
constexpr std::size_t kMostKeptAnswers = 32;

size_t OnAnswerHeader(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<ProbedAnswer*>(user);
    if (answer->header_ != nullptr)
        return answer->header_(data, size, count, answer->headerUser_);
    const std::string_view line(data, size * count);
    if (line == "\r\n" || line == "\n") {
        CURL* easy = static_cast<CURL*>(answer->easy);
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        char* next = nullptr;
        curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next);
        // A redirect that the transfer follows is not the answer yet.
        const bool followed = status >= 300 && status < 400 && next != nullptr && *next != '\0';
        if (status >= 200 && !followed)
            answer->finalHead_ = true;
    }
    return size * count;
}

size_t OnAnswerBody(char* data, size_t size, size_t count, void* user) {
    auto* answer = static_cast<ProbedAnswer*>(user);
    if (answer->body_ != nullptr)
        return answer->body_(data, size, count, answer->bodyUser_);
    // Still probing: the URL library holds these bytes until Resume.
    answer->finalHead_ = true;
    return CURL_WRITEFUNC_PAUSE;
}

struct KeptAnswer {
    std::string url;
    Clock::time_point until;
    std::unique_ptr<ProbedAnswer> answer;
};

struct AnswerStore {
    std::mutex mutex;
    std::deque<KeptAnswer> kept;  // oldest first
};

// Never destroyed: detached threads may still probe while the process ends.
AnswerStore& TheAnswerStore() {
    static AnswerStore* const store = new AnswerStore;
    return *store;
}

// Moves the answers kept past their time into closing (to be closed without the lock).
void TakeExpired(AnswerStore& store, Clock::time_point now,
                 std::vector<std::unique_ptr<ProbedAnswer>>& closing) {
    while (!store.kept.empty() &&
           (store.kept.front().until <= now || store.kept.size() > kMostKeptAnswers)) {
        closing.push_back(std::move(store.kept.front().answer));
        store.kept.pop_front();
    }
    for (auto it = store.kept.begin(); it != store.kept.end();) {
        if (it->until <= now) {
            closing.push_back(std::move(it->answer));
            it = store.kept.erase(it);
        } else {
            ++it;
        }
    }
}

void Keep(const std::string& url, Clock::time_point until, std::unique_ptr<ProbedAnswer> answer) {
    std::vector<std::unique_ptr<ProbedAnswer>> closing;
    AnswerStore& store = TheAnswerStore();
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        store.kept.push_back(KeptAnswer{url, until, std::move(answer)});
        TakeExpired(store, Clock::now(), closing);
    }
}

}  // namespace

ProbedAnswer::ProbedAnswer() = default;

ProbedAnswer::~ProbedAnswer() {
    if (multi != nullptr && easy != nullptr)
        curl_multi_remove_handle(static_cast<CURLM*>(multi), static_cast<CURL*>(easy));
    if (easy != nullptr)
        curl_easy_cleanup(static_cast<CURL*>(easy));
    if (multi != nullptr)
        curl_multi_cleanup(static_cast<CURLM*>(multi));
}

int ProbedAnswer::Resume(TransferBytesCallback onBody, void* bodyUser,
                         TransferBytesCallback onHeader, void* headerUser) {
    body_ = onBody;
    bodyUser_ = bodyUser;
    header_ = onHeader;
    headerUser_ = headerUser;
    if (finished)
        return CURLE_OK;
    return static_cast<int>(curl_easy_pause(static_cast<CURL*>(easy), CURLPAUSE_CONT));
}

BOOL ProbeUrlForPageLoad(std::string_view url, DWORD timeoutMilliseconds) {
    if (KindOfUrl(url) != UrlKind::Http)
        return ProbeUrl(url, timeoutMilliseconds);
    AssertProcessLockNotHeld();
    EnsureCurlReady();
    auto answer = std::make_unique<ProbedAnswer>();
    answer->started = Clock::now();
    CURLM* multi = curl_multi_init();
    answer->multi = multi;
    CURL* easy = multi != nullptr ? curl_easy_init() : nullptr;
    answer->easy = easy;
    if (easy == nullptr)
        return FALSE;
    const std::string target = RequestUrl(url);
    const auto timeout = std::chrono::milliseconds(timeoutMilliseconds);
    UseSharedConnections(easy);
    // The page loader's request (CurlTransfer), so that it can carry the answer on.
    curl_easy_setopt(easy, CURLOPT_URL, target.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, kNoProxyHosts);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, kPageLoaderUserAgent);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max<DWORD>(1, timeoutMilliseconds)));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnAnswerHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, answer.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnAnswerBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, answer.get());
    curl_multi_add_handle(multi, easy);

    // The head must be there within twice the time-out, as ProbeUrl's whole transfer.
    const Clock::time_point deadline = answer->started + 2 * timeout;
    CURLcode code = CURLE_OPERATION_TIMEDOUT;
    while (!answer->finalHead_) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                answer->finished = true;
                code = message->data.result;
                answer->finishedCode = static_cast<int>(code);
            }
        }
        if (answer->finished || answer->finalHead_)
            break;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            break;
        // Never past the deadline, nor past the moment the URL library wants to act.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        long wanted = -1;
        curl_multi_timeout(multi, &wanted);
        long long wait = std::clamp<long long>(left.count() + 1, 1, 100);
        if (wanted >= 0)
            wait = std::min<long long>(wait, wanted);
        curl_multi_poll(multi, nullptr, 0, static_cast<int>(wait), nullptr);
    }
    const bool answered = answer->finalHead_ || (answer->finished && code == CURLE_OK);
    if (!answered) {
        Trace("net", "probe of %s: %s", target.c_str(),
              answer->finished ? curl_easy_strerror(code) : "no answer in time");
        return FALSE;
    }
    Keep(std::string(url), Clock::now() + timeout, std::move(answer));
    return TRUE;
}

std::unique_ptr<ProbedAnswer> TakeProbedAnswer(const std::string& url) {
    std::vector<std::unique_ptr<ProbedAnswer>> closing;
    std::unique_ptr<ProbedAnswer> taken;
    AnswerStore& store = TheAnswerStore();
    {
        std::lock_guard<std::mutex> lock(store.mutex);
        TakeExpired(store, Clock::now(), closing);
        const auto found = std::find_if(store.kept.begin(), store.kept.end(),
                                        [&](const KeptAnswer& k) { return k.url == url; });
        if (found != store.kept.end()) {
            taken = std::move(found->answer);
            store.kept.erase(found);
        }
    }
    return taken;
}

std::size_t CountProbedAnswers() {
    AnswerStore& store = TheAnswerStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.kept.size();
}
