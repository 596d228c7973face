// Each finder band's engine values as its module wires them into its descriptor.
#include <gtest/gtest.h>

#include "band/BandProducts.h"

namespace {

TEST(BandProductValues, EachBandWiresItsJobLimitPoolSizesAndScrollThreshold) {
    struct Case {
        const char* band;
        const BandProduct& product;
        int jobLimit;
        int extractionThreads;
        int rebuildThreads;
        int scrollThreshold;
        bool thumbnails;
    };
    const Case cases[] = {
        {"Brisquel", QuilletProduct(), 5, 5, 5, 750, true},
        {"Ferncastle", DovetineProduct(), 10, 10, 10, 350, false},
        // The MP3 band's pool is as large as its job limit only when an extraction makes it.
        {"Harrowby", HarrowbyProduct(), 20, 20, 10, 350, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.product.title, c.band);
        EXPECT_EQ(c.product.jobLimit, c.jobLimit) << c.band;
        EXPECT_EQ(c.product.extractionBrowserThreads, c.extractionThreads) << c.band;
        EXPECT_EQ(c.product.rebuildBrowserThreads, c.rebuildThreads) << c.band;
        EXPECT_EQ(c.product.bodyScrollThreshold, c.scrollThreshold) << c.band;
        EXPECT_EQ(c.product.makesThumbnails, c.thumbnails) << c.band;
    }
}

}  // namespace
