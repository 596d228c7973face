// The answer of a page's reachability probe, kept open for the page load that follows
// it, as the platform's URL cache serves a browser the answer a probe just fetched: the
// probe's transfer stops after the final response head (the body read so far is held by
// the URL library), and the page loader that asks for the same URL soon after carries
// the same transfer on, so the page is asked for once. For platform/ only.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/base/Types.h"

// The callbacks a transfer's body and head bytes go to (the URL library's shape).
using TransferBytesCallback = std::size_t (*)(char* data, std::size_t size, std::size_t count,
                                              void* user);

// One probed transfer, paused after its final response head. Owned by one thread at a
// time: the probe's, the store's, then the page loader's. Its destructor ends the
// transfer (a connection with an unread body is closed, not reused).
class ProbedAnswer {
public:
    ProbedAnswer();
    ~ProbedAnswer();
    ProbedAnswer(const ProbedAnswer&) = delete;
    ProbedAnswer& operator=(const ProbedAnswer&) = delete;

    // The URL library's multi handle (a CURLM*) and its one transfer (a CURL*). The
    // transfer has the page loader's request options, and no overall time-out of the
    // URL library: its taker bounds it.
    void* multi = nullptr;
    void* easy = nullptr;
    // The transfer ended while it was probed (an answer with no body): its result code
    // (a CURLcode).
    bool finished = false;
    int finishedCode = 0;
    // When the probe began.
    std::chrono::steady_clock::time_point started;

    // Sends the rest of the transfer's bytes to these callbacks and lets it go on: the
    // body bytes held since the probe reach onBody first, possibly within this call.
    // On the taker's thread, once. Returns the URL library's code of that first delivery
    // (a CURLcode; not 0: the transfer ended with it).
    int Resume(TransferBytesCallback onBody, void* bodyUser, TransferBytesCallback onHeader,
               void* headerUser);

    // Used by the transfer's callbacks.
    TransferBytesCallback body_ = nullptr;
    void* bodyUser_ = nullptr;
    TransferBytesCallback header_ = nullptr;
    void* headerUser_ = nullptr;
    bool finalHead_ = false;
};

// The answer a probe kept for exactly this URL text, or null: none was kept, or it was
// kept longer than the probe's time-out (such answers are closed). Any thread.
std::unique_ptr<ProbedAnswer> TakeProbedAnswer(const std::string& url);

// How many answers are kept now (tests).
std::size_t CountProbedAnswers();
