// The resources the list band modules carry beside the pages they show: older panels,
// a second settings dialog and the pictures their pages may name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resource/Resource.h"

namespace {

// The resource's bytes as text; "<none>" when the module has no such resource.
std::string ResourceText(HMODULE module, int id, const ResourceType& type) {
    HRSRC found = FindResource(module, id, type);
    if (found == nullptr)
        return "<none>";
    const BYTE* bytes = LoadResource(module, found);
    return std::string(reinterpret_cast<const char*>(bytes), SizeofResource(module, found));
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

TEST(ListBandResources, EachBandCarriesItsOlderPanelsSecondSettingsDialogAndPictures) {
    struct Case {
        const char* band;
        const char* path;
        std::vector<int> pictures;
        bool earlierMainPanel;
    };
    const Case cases[] = {
        {"Ferncastle",
         DOVETINE_MODULE_PATH,
         {300, 301, 307, 320, 321, 327, 328, 329, 330, 331},
         true},
        {"Harrowby", HARROWBY_MODULE_PATH, {300, 301, 307, 320, 321, 327}, false},
    };
    for (const Case& c : cases) {
        HMODULE module = LoadLibrary(c.path);
        ASSERT_NE(module, nullptr) << c.band;
        for (int id : c.pictures) {
            const std::string picture = ResourceText(module, id, "GIF");
            EXPECT_EQ(picture.substr(0, 6), "GIF89a") << c.band << " GIF " << id;
        }
        // Pictures the band does not carry.
        for (int id : {302, 332})
            EXPECT_EQ(ResourceText(module, id, "GIF"), "<none>") << c.band << " GIF " << id;
        // The older panels link to web addresses, never to a panel command.
        for (int id : {219, 221}) {
            const std::string page = ResourceText(module, id, RT_HTML);
            EXPECT_TRUE(Contains(page, "href=\"http://www.example.com/")) << c.band << " " << id;
            EXPECT_FALSE(Contains(page, "#/panel/")) << c.band << " " << id;
        }
        // 215 is the settings dialog again.
        const std::string settings = ResourceText(module, 206, 5);
        EXPECT_NE(settings, "<none>") << c.band;
        EXPECT_EQ(ResourceText(module, 215, 5), settings) << c.band;
        if (c.earlierMainPanel) {
            const std::string earlier = ResourceText(module, 216, RT_HTML);
            EXPECT_TRUE(Contains(earlier, "#/panel/extract")) << c.band;
            for (const char* absent : {"name=\"sites\"", "#/panel/add", "#/panel/clear"})
                EXPECT_FALSE(Contains(earlier, absent)) << c.band << " " << absent;
        }
        FreeLibrary(module);
    }
}

}  // namespace
