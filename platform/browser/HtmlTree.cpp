#include "platform/browser/HtmlTree.h"

#include "platform/browser/LinkAddress.h"

HtmlTree::HtmlTree(std::string documentUrl)
    : documentUrl_(std::move(documentUrl)), baseUrl_(documentUrl_) {}

std::string HtmlTree::Resolve(std::string_view href) const {
    return ResolveLinkAddress(baseUrl_, href);
}

void HtmlTree::Finish(std::unique_ptr<HtmlElement> root) {
    root_ = std::move(root);
    const HtmlElement* base = nullptr;
    std::vector<HtmlElement*> frames;
    elementCount_ = 0;
    FindElements([&](HtmlElement& e) {
        ++elementCount_;
        if (base == nullptr && e.Tag() == "base" && e.FindAttribute("href"))
            base = &e;
        else if (e.Tag() == "frame" || e.Tag() == "iframe")
            frames.push_back(&e);
        return false;
    });
    if (base != nullptr) {
        const std::string address = ResolveLinkAddress(documentUrl_, *base->FindAttribute("href"));
        if (!SchemeOfAddress(address).empty())
            baseUrl_ = address;
    }
    for (const HtmlElement* frame : frames) {
        FrameInfo info;
        if (const std::string* name = frame->FindAttribute("name"))
            info.name = *name;
        if (const std::string* src = frame->FindAttribute("src")) {
            if (!src->empty())
                info.src = Resolve(*src);
        }
        frames_.push_back(std::move(info));
    }
}
