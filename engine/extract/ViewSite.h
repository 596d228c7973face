// What a stored view keeps of its own beside its pages: the address of the site it was
// extracted from, in an Internet shortcut file of the view's folder ("site.url"), so
// that an opened or rebuilt view still leads to its site. Views stored before the
// shortcut was kept have none; they open all the same.
//
// Also the leftovers a view can hold: the temporary files of a process that ended while
// writing them.
//
// Any thread; none takes a lock or throws.
#pragma once

#include <string>
#include <string_view>

// The shortcut's file name in a view's folder.
inline constexpr std::string_view SiteShortcutName = "site.url";

// Writes the view's shortcut to siteUrl; only a web address (http: or https:) is kept.
// Whether it was written.
bool RememberViewSite(std::string_view viewFolder, std::string_view siteUrl);

// The web address the view's shortcut holds; "" when there is none, or it holds no web
// address.
std::string RememberedViewSite(std::string_view viewFolder);

// The view folder (storage folder \ site \ view) that holds the page at address (a
// file: address or a path), when the page lies in a view of the storage folder (the
// view's pages, or files of its folders); "" otherwise.
std::string StoredViewFolderOf(std::string_view storageFolder, std::string_view address);

// Deletes the temporary files that ended processes left in the view's folder and in its
// "images", "thumbs" and "temp" folders.
void ClearViewLeftovers(std::string_view viewFolder);
