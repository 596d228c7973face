// The reachability probe that stands in for the platform's open of a URL.
#pragma once

#include <string_view>

#include "platform/base/Types.h"

// TRUE when a response to the URL arrives: for http and https, the head of any
// response (any status; a redirect is not followed) within the time-outs; for file
// URLs, an existing readable file or folder. The connection must be made within
// timeoutMilliseconds and the response head must then arrive within as long again;
// the body is never read. FALSE for every other URL and every failure.
// Any thread; blocks for at most twice the time-out; never called with the process
// lock held.
BOOL ProbeUrl(std::string_view url, DWORD timeoutMilliseconds);

// As ProbeUrl, for the hidden browser's page load that follows at once: an http(s) answer
// is kept open, paused after its final response head, and the page loader that asks for
// the same URL text within the time-out carries it on (platform/net/ProbedAnswer.h), so
// the page is asked for once. Redirects are followed here, as the page load follows them;
// the time-outs are those of ProbeUrl. Any thread; never with the process lock held.
BOOL ProbeUrlForPageLoad(std::string_view url, DWORD timeoutMilliseconds);
