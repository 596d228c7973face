// The reachability check (UrlExists) for windows, which never wait on the network: the
// check runs on a worker thread and its answer comes back as a posted message.
#pragma once

#include <string>

#include "platform/base/Types.h"

// What a check found; the message's wParam.
struct UrlCheckAnswer {
    std::string url;
    bool reachable = false;
};

// Starts UrlExists(url) on a worker thread and returns at once. The answer is posted to
// window as message: wParam an UrlCheckAnswer (read it as reinterpret_cast<const
// UrlCheckAnswer*>(wParam); the message's holder frees it, delivered or not), lParam
// tag, which tells a current check from one its asker no longer waits for. A window
// gone by then gets nothing. False when no worker could be started: nothing is posted.
// Any thread; never with the process lock held.
bool StartUrlCheck(HWND window, UINT message, std::string url, LPARAM tag);

// Waits until no check is out (every started one has posted its answer), for at most
// milliseconds; whether none was. For a program's end, once its windows have gone, so
// that no check outlives what it posts through.
bool WaitForUrlChecks(DWORD milliseconds);
