#include "engine/util/CaseFoldedHash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// Addresses of one length, as a crawl of a large site meets them: only a few digits
// differ.
std::vector<std::string> SameLengthAddresses(int count) {
    std::vector<std::string> addresses;
    char text[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "http://127.0.0.1:8080/p/%05d.html", i);
        addresses.emplace_back(text);
    }
    return addresses;
}

TEST(CaseFoldedHash, TextsEqualIgnoringCaseHashAlikeAndOthersApart) {
    struct Case {
        const char* a;
        const char* b;
        bool alike;
    };
    const Case cases[] = {
        {"http://Example.COM/A.JPG", "http://example.com/a.jpg", true},
        {"", "", true},
        {"ABCDEFGHIJKLMNOPQ", "abcdefghijklmnopq", true},  // past one word of eight
        {"a.jpg", "b.jpg", false},
        {"a.jpg", "a.jpg ", false},
        {"12345678", "12345679", false},
        // Only ASCII letters fold: "É" and "é" stay two texts.
        {"\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CaseFoldedHashOf(c.a) == CaseFoldedHashOf(c.b), c.alike) << c.a << " | " << c.b;
}

// A hash that looks at little of the text (its length, its first bytes) would put a
// site's addresses into a few buckets, and every look-up would walk one long chain.
TEST(CaseFoldedHash, AddressesOfOneLengthSpreadOverTheBuckets) {
    const std::vector<std::string> addresses = SameLengthAddresses(4000);
    std::set<std::uint64_t> hashes;
    for (const std::string& address : addresses)
        hashes.insert(CaseFoldedHashOf(address));
    EXPECT_EQ(hashes.size(), addresses.size());

    TextSetIgnoringCase set(addresses.begin(), addresses.end());
    ASSERT_EQ(set.size(), addresses.size());
    size_t longest = 0;
    for (size_t bucket = 0; bucket < set.bucket_count(); ++bucket)
        longest = std::max(longest, set.bucket_size(bucket));
    // 4,000 texts in at least as many buckets: a sound hash's longest chain is a handful.
    EXPECT_LE(longest, 16u) << set.bucket_count() << " buckets";

    // Finding one text compares it with the texts of its own bucket only.
    size_t compared = 0;
    for (const std::string& address : addresses)
        compared += set.bucket_size(set.bucket(address));
    EXPECT_LE(compared, addresses.size() * 4)
        << "comparisons for " << addresses.size() << " look-ups";
}

}  // namespace
