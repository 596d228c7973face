#include "platform/browser/HtmlParser.h"

#include <gumbo.h>
#include <sys/mman.h>

#include <csetjmp>

#include <algorithm>
#include <vector>

#include "platform/browser/HtmlTree.h"
#include "platform/text/Text.h"

namespace {

// The parser's time grows with the square of the nesting depth; real pages stay far
// below this many open elements.
constexpr int kMaxOpenElements = 4096;
// Deeper elements are attached to their ancestor at this depth (as its children, one
// level below it), so that walks over the tree stay shallow.
constexpr int kMaxTreeDepth = 512;

// What the parser's own tree of one page may take. Its elements cost a few hundred
// bytes each, and elements it makes itself (formatting elements opened again for every
// paragraph) can make a page of a few kilobytes into millions of them: a parse that
// needs more than this is abandoned and the page read again, shorter.
constexpr std::size_t kParserMemoryLimit = 96u << 20;
// The parser's memory is taken in blocks of this size (larger requests get their own).
constexpr std::size_t kParserBlockSize = 1u << 20;

// The parser's memory for one parse: bump-allocated from blocks of its own, bounded by
// kParserMemoryLimit, and given back whole when the arena goes, so a large page leaves
// nothing behind in the thread's heap. The parser's frees are ignored; its memory goes
// with the arena. Past the limit (or when no block can be had) Allocate leaves the
// parse by jumping back to ParseWithin.
class ParserArena {
public:
    ParserArena() = default;
    ~ParserArena() { Release(); }
    ParserArena(const ParserArena&) = delete;
    ParserArena& operator=(const ParserArena&) = delete;

    static void* Allocate(void* self, size_t size) {
        return static_cast<ParserArena*>(self)->Take(size);
    }
    static void Free(void*, void*) {}

    // Gives every block back.
    void Release() {
        while (blocks_ != nullptr) {
            Block* block = blocks_;
            blocks_ = block->next;
            munmap(block, block->size);
        }
        next_ = nullptr;
        left_ = 0;
        used_ = 0;
    }

    std::jmp_buf escape;

private:
    struct Block {
        Block* next;
        std::size_t size;
    };
    static constexpr std::size_t kHeader = 16;  // a Block, keeping what follows aligned

    void* Take(std::size_t size) {
        size = (std::max<std::size_t>(size, 1) + 15) & ~std::size_t{15};
        if (size > left_) {
            const std::size_t blockSize = std::max(kParserBlockSize, size + kHeader);
            void* mapped = used_ + blockSize > kParserMemoryLimit
                               ? MAP_FAILED
                               : mmap(nullptr, blockSize, PROT_READ | PROT_WRITE,
                                      MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                std::longjmp(escape, 1);
            auto* block = static_cast<Block*>(mapped);
            block->next = blocks_;
            block->size = blockSize;
            blocks_ = block;
            used_ += blockSize;
            next_ = static_cast<char*>(mapped) + kHeader;
            left_ = blockSize - kHeader;
        }
        void* taken = next_;
        next_ += size;
        left_ -= size;
        return taken;
    }

    Block* blocks_ = nullptr;
    char* next_ = nullptr;
    std::size_t left_ = 0;
    std::size_t used_ = 0;
};

// Parses text in arena; null when the parse needed more than the arena allows (what it
// had taken is given back by the caller's Release). Nothing here may need a destructor:
// the arena leaves the parser's frames by a jump.
GumboOutput* ParseWithin(std::string_view text, ParserArena& arena) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &ParserArena::Allocate;
    options.deallocator = &ParserArena::Free;
    options.userdata = &arena;
    // Errors are not kept: a hostile page can make one for every few bytes it sends.
    options.max_errors = 0;
    if (setjmp(arena.escape) != 0)
        return nullptr;
    return gumbo_parse_with_options(&options, text.data(), text.size());
}

bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t extra = 0;
        unsigned minimum = 0;
        unsigned code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, minimum = 0x80, code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, minimum = 0x800, code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, minimum = 0x10000, code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= text.size())
            return false;
        for (size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string FromWindows1252(std::string_view bytes) {
    // 0x80-0x9F of Windows-1252; unassigned bytes map to themselves.
    static const unsigned short high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x80 && c < 0xA0) {
            AppendUtf8(out, high[c - 0x80]);
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Elements that never stay open around what follows them, so they do not add depth.
bool ClosesItself(std::string_view tag) {
    static const char* const tags[] = {
        "area",  "base",   "basefont", "bgsound", "br",    "col",    "colgroup", "dd", "dt",
        "embed", "frame",  "hr",       "image",   "img",   "input",  "keygen",   "li", "link",
        "meta",  "option", "optgroup", "p",       "param", "source", "tbody",    "td", "tfoot",
        "th",    "thead",  "tr",       "track",   "wbr",   "rp",     "rt"};
    for (const char* name : tags) {
        if (EqualsNoCase(tag, name))
            return true;
    }
    return false;
}

// The text cut where the count of open elements (start tags less end tags) first
// passes kMaxOpenElements, or before its (elementLimit + 1)-th start tag.
std::string_view LimitText(std::string_view text, std::size_t elementLimit) {
    int open = 0;
    std::size_t started = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '<')
            continue;
        if (text[i + 1] == '/') {
            if (open > 0)
                --open;
            continue;
        }
        if (!IsLetter(text[i + 1]))
            continue;
        if (++started > elementLimit)
            return text.substr(0, i);
        size_t end = i + 1;
        while (end < text.size() &&
               (IsLetter(text[end]) || (text[end] >= '0' && text[end] <= '9'))) {
            ++end;
        }
        if (ClosesItself(text.substr(i + 1, end - i - 1)))
            continue;
        if (++open > kMaxOpenElements)
            return text.substr(0, i);
    }
    return text;
}

std::string TagNameOf(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    if (piece.data == nullptr || piece.length == 0)
        return "unknown";
    return ToLowerAscii(std::string_view(piece.data, piece.length));
}

std::unique_ptr<HtmlElement> MakeElement(const GumboElement& source, HtmlTree* tree) {
    auto element = std::make_unique<HtmlElement>(TagNameOf(source), tree);
    for (unsigned i = 0; i < source.attributes.length; ++i) {
        const auto* attribute = static_cast<const GumboAttribute*>(source.attributes.data[i]);
        element->AddParsedAttribute(attribute->name ? attribute->name : "",
                                    attribute->value ? attribute->value : "");
    }
    return element;
}

// The parser's tree as ours, up to elementLimit elements: the parser adds elements the
// text does not name (html, head and body; formatting elements it opens again), and
// those past the limit are left out with what they hold. The root's own children (head,
// body or frameset) are always kept.
std::unique_ptr<HtmlElement> ConvertTree(const GumboNode* root, HtmlTree* tree,
                                         std::size_t elementLimit) {
    auto top = MakeElement(root->v.element, tree);
    std::size_t elements = 1;
    struct Pending {
        const GumboNode* source;
        // Where the source's child elements go, and that element's depth.
        HtmlElement* target;
        int depth;
        // Where the source's own text goes: the source's element itself.
        HtmlElement* own;
    };
    std::vector<Pending> pending{{root, top.get(), 1, top.get()}};
    while (!pending.empty()) {
        const Pending current = pending.back();
        pending.pop_back();
        const GumboVector& children = current.source->v.element.children;
        // Children are taken in order; their own children are queued in reverse so
        // that the stack hands them out in document order.
        std::vector<Pending> queued;
        current.target->ReserveChildren(children.length);
        for (unsigned i = 0; i < children.length; ++i) {
            const auto* child = static_cast<const GumboNode*>(children.data[i]);
            switch (child->type) {
                case GUMBO_NODE_ELEMENT:
                case GUMBO_NODE_TEMPLATE: {
                    if (elements >= elementLimit && current.source != root)
                        break;
                    ++elements;
                    HtmlElement* added =
                        current.target->AppendElement(MakeElement(child->v.element, tree));
                    // Below the limit an element's children are attached to the ancestor at
                    // the limit, after what it already has, so the tree stays shallow; its
                    // text stays its own.
                    if (current.depth >= kMaxTreeDepth)
                        queued.push_back({child, current.target, current.depth, added});
                    else
                        queued.push_back({child, added, current.depth + 1, added});
                    break;
                }
                case GUMBO_NODE_TEXT:
                case GUMBO_NODE_CDATA:
                case GUMBO_NODE_WHITESPACE:
                    current.own->AppendText(child->v.text.text ? child->v.text.text : "", false);
                    break;
                case GUMBO_NODE_COMMENT:
                    current.own->AppendText(child->v.text.text ? child->v.text.text : "", true);
                    break;
                default:
                    break;
            }
        }
        for (auto it = queued.rbegin(); it != queued.rend(); ++it)
            pending.push_back(*it);
    }
    return top;
}

}  // namespace

std::string DecodePageBytes(std::string_view bytes) {
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    if (IsValidUtf8(bytes))
        return std::string(bytes);
    return FromWindows1252(bytes);
}

std::shared_ptr<HtmlTree> ParseHtml(std::string_view bytes, const std::string& documentUrl,
                                    std::size_t elementLimit) {
    elementLimit = std::min(elementLimit, kDocumentElementLimit);
    // Valid UTF-8 is read where it lies; only other bytes are copied, as they are decoded.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    std::string decoded;
    if (!IsValidUtf8(bytes)) {
        decoded = FromWindows1252(bytes);
        bytes = decoded;
    }
    auto tree = std::make_shared<HtmlTree>(documentUrl);
    ParserArena arena;
    GumboOutput* output = nullptr;
    // A page whose parse needs more than the parser may take is read again up to half
    // as many start tags, until it fits (at worst no tag at all).
    for (std::size_t tags = elementLimit;; tags /= 2) {
        output = ParseWithin(LimitText(bytes, tags), arena);
        if (output != nullptr || tags == 0)
            break;
        arena.Release();
    }
    std::unique_ptr<HtmlElement> root;
    if (output != nullptr && output->root != nullptr && output->root->type == GUMBO_NODE_ELEMENT) {
        root = ConvertTree(output->root, tree.get(), elementLimit);
    } else {
        root = std::make_unique<HtmlElement>("html", tree.get());
        root->AppendElement(std::make_unique<HtmlElement>("head", tree.get()));
        root->AppendElement(std::make_unique<HtmlElement>("body", tree.get()));
    }
    // The parser's tree goes with the arena.
    arena.Release();
    tree->Finish(std::move(root));
    return tree;
}

std::shared_ptr<HtmlTree> MakeTextTree(std::string_view bytes, const std::string& documentUrl) {
    auto tree = std::make_shared<HtmlTree>(documentUrl);
    auto root = std::make_unique<HtmlElement>("html", tree.get());
    root->AppendElement(std::make_unique<HtmlElement>("head", tree.get()));
    HtmlElement* body = root->AppendElement(std::make_unique<HtmlElement>("body", tree.get()));
    HtmlElement* pre = body->AppendElement(std::make_unique<HtmlElement>("pre", tree.get()));
    pre->AppendText(DecodePageBytes(bytes), false);
    tree->Finish(std::move(root));
    return tree;
}
