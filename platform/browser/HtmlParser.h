// Turning a page's bytes into an element tree.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class HtmlTree;

// Elements read from one document. What a page holds past this many is not read, as
// what lies past the loader's size limit is not fetched: 8 MiB of "<p>" would otherwise
// be nearly three million elements, each costing about 600 bytes while it is read and
// 180 once read. Real pages stay far below it.
constexpr std::size_t kDocumentElementLimit = 100'000;

// Parses bytes as an HTML page served from documentUrl. Bytes that are not valid UTF-8
// are read as Windows-1252. Never fails: any input gives a tree with html, head and
// body (or frameset) elements. The page is read up to its elementLimit-th element (at
// most kDocumentElementLimit; html, head and body are always there), and nesting
// beyond a few thousand open elements is cut off at that point; a page whose parse
// would need more memory than the parser may take is read up to fewer elements. So
// hostile pages parse in bounded time and memory. Safe on any thread.
std::shared_ptr<HtmlTree> ParseHtml(std::string_view bytes, const std::string& documentUrl,
                                    std::size_t elementLimit = kDocumentElementLimit);

// A tree that shows text as a plain-text page does: the text in one pre element.
std::shared_ptr<HtmlTree> MakeTextTree(std::string_view bytes, const std::string& documentUrl);

// bytes as UTF-8: unchanged when valid UTF-8 (less a byte-order mark), else read as
// Windows-1252.
std::string DecodePageBytes(std::string_view bytes);
