// The owner-drawn button's images: icons and bitmaps with their masks, placed by the
// alignment, swapped on hover, greyed when disabled, and freed with the button.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/DrawingSurface.h"
#include "platform/gdi/GdiDrawing.h"
#include "programs/ambrevin/OwnerDrawButton.h"

namespace {

constexpr int kWidth = 100;
constexpr int kHeight = 40;
constexpr RECT kButton{0, 0, kWidth, kHeight};
constexpr COLORREF kRed = RGB(160, 0, 0);
constexpr COLORREF kGreen = RGB(0, 120, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

DWORD Argb(COLORREF colour) {
    return 0xFF000000u | (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

HICON SolidIcon(COLORREF colour, int side = 8) {
    const std::vector<DWORD> pixels(static_cast<size_t>(side * side), Argb(colour));
    return CreateIconFromPixels(side, side, pixels.data());
}

// A 10 x 10 bitmap of colour inside a one-pixel ring of the transparent magenta.
HBITMAP RingedBitmap(COLORREF colour) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 10, 10);
    HGDIOBJ before = SelectObject(dc, bitmap);
    HBRUSH ring = CreateSolidBrush(kMagenta);
    HBRUSH inside = CreateSolidBrush(colour);
    const RECT all{0, 0, 10, 10};
    const RECT middle{1, 1, 9, 9};
    FillRect(dc, &all, ring);
    FillRect(dc, &middle, inside);
    SelectObject(dc, before);
    DeleteObject(ring);
    DeleteObject(inside);
    DeleteDC(dc);
    return bitmap;
}

// Whether the square of side pixels at (left, top) is all colour and the pixels just
// outside its corners are not.
::testing::AssertionResult SquareAt(const DrawingSurface& surface, int left, int top, int side,
                                    COLORREF colour) {
    for (int y = top; y < top + side; ++y) {
        for (int x = left; x < left + side; ++x) {
            if (surface.Pixel(x, y) != colour)
                return ::testing::AssertionFailure()
                       << "pixel " << x << "," << y << " is " << std::hex << surface.Pixel(x, y);
        }
    }
    if (surface.Pixel(left - 1, top - 1) == colour ||
        surface.Pixel(left + side, top + side) == colour)
        return ::testing::AssertionFailure() << "the square reaches past " << left << "," << top;
    return ::testing::AssertionSuccess();
}

TEST(OwnerDrawButtonImages, TheImageSitsByTheAlignmentWithItsMarginAndMovesWhenPressed) {
    struct Case {
        const char* what;
        int align;
        bool checkBox, selected;
        int left, top;
    };
    const Case cases[] = {
        {"beside the text", OwnerDrawButton::kAlignBeside, false, false, 3, 16},
        {"beside, pressed", OwnerDrawButton::kAlignBeside, false, true, 4, 17},
        {"above the text", OwnerDrawButton::kAlignAbove, false, false, 46, 3},
        {"above, pressed", OwnerDrawButton::kAlignAbove, false, true, 47, 4},
        {"right of the text", OwnerDrawButton::kAlignRight, false, false, 89, 16},
        {"check box held down: not moved", OwnerDrawButton::kAlignBeside, true, true, 3, 16},
    };
    for (const Case& c : cases) {
        OwnerDrawButton button;
        button.SetCheckBoxMode(c.checkBox);
        ASSERT_EQ(button.SetIcon(SolidIcon(kRed), nullptr, false), OwnerDrawButton::kOk);
        ASSERT_EQ(button.SetAlign(c.align, false), OwnerDrawButton::kOk);
        DrawingSurface surface(kWidth, kHeight);
        ButtonDrawState state;
        state.selected = c.selected;
        button.Draw(surface.Dc(), kButton, state, "");
        EXPECT_TRUE(SquareAt(surface, c.left, c.top, 8, kRed)) << c.what;
    }
    OwnerDrawButton button;
    EXPECT_EQ(button.SetAlign(3, false), OwnerDrawButton::kBadParameter);
    EXPECT_EQ(button.Align(), OwnerDrawButton::kAlignBeside);
}

TEST(OwnerDrawButtonImages, TheInImageShowsWhileHoveredOrPressedAndGreyWhenDisabled) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    struct Case {
        const char* what;
        bool hover, selected, disabled, showDisabledImage;
        COLORREF seen;
    };
    const Case cases[] = {
        {"at rest: the out image", false, false, false, true, kRed},
        {"hovered: the in image", true, false, false, true, kGreen},
        {"pressed: the in image", false, true, false, true, kGreen},
        {"disabled: greyed", false, false, true, true, shadow},
        {"disabled, shown as it is", false, false, true, false, kRed},
    };
    for (bool bitmaps : {false, true}) {
        for (const Case& c : cases) {
            OwnerDrawButton button;
            if (bitmaps) {
                ASSERT_EQ(button.SetBitmaps(RingedBitmap(kGreen), kMagenta, RingedBitmap(kRed),
                                            kMagenta, false),
                          OwnerDrawButton::kOk);
            } else {
                ASSERT_EQ(button.SetIcon(SolidIcon(kGreen, 10), SolidIcon(kRed, 10), false),
                          OwnerDrawButton::kOk);
            }
            button.SetShowDisabledImage(c.showDisabledImage, false);
            if (c.hover)
                button.OnMouseMove(false, true, true);
            ButtonDrawState state;
            state.selected = c.selected;
            state.disabled = c.disabled;
            DrawingSurface surface(kWidth, kHeight);
            button.Draw(surface.Dc(), kButton, state, "");
            const int left = c.selected ? 4 : 3;
            const int top = c.selected ? 16 : 15;
            const char* kind = bitmaps ? "bitmap" : "icon";
            // A bitmap's ring is its transparent colour: the background shows there.
            const int inner = bitmaps ? 1 : 0;
            EXPECT_TRUE(SquareAt(surface, left + inner, top + inner, 10 - 2 * inner, c.seen))
                << kind << ": " << c.what;
            if (bitmaps) {
                EXPECT_EQ(surface.Pixel(left, top), GetSysColor(COLOR_BTNFACE)) << c.what;
                EXPECT_NE(surface.Pixel(left + 9, top + 5), kMagenta) << c.what;
            }
            // The grey image is embossed: its highlight one pixel down and right.
            if (c.seen == shadow) {
                EXPECT_EQ(surface.Pixel(left + 10 - inner, top + 10 - inner), highlight) << kind;
            }
        }
    }
}

TEST(OwnerDrawButtonImages, TheTextIsCentredInTheSpaceTheImageLeaves) {
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    struct Case {
        int align;
        RECT textMustStayIn;
    };
    const Case cases[] = {
        {OwnerDrawButton::kAlignBeside, RECT{3 + 8 + 3, 0, kWidth, kHeight}},
        {OwnerDrawButton::kAlignRight, RECT{0, 0, kWidth - 3 - 8 - 3, kHeight}},
        {OwnerDrawButton::kAlignAbove, RECT{0, 3 + 8 + 3, kWidth, kHeight}},
    };
    for (const Case& c : cases) {
        OwnerDrawButton button;
        button.SetIcon(SolidIcon(kRed), nullptr, false);
        button.SetAlign(c.align, false);
        DrawingSurface surface(kWidth, 60);
        button.Draw(surface.Dc(), RECT{0, 0, kWidth, 60}, ButtonDrawState{}, "Go");
        int textPixels = 0;
        for (int y = 0; y < 60; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (surface.Pixel(x, y) != text)
                    continue;
                ++textPixels;
                EXPECT_TRUE(x >= c.textMustStayIn.left && x < c.textMustStayIn.right &&
                            y >= c.textMustStayIn.top)
                    << "align " << c.align << ": text at " << x << "," << y;
            }
        }
        EXPECT_GT(textPixels, 10) << c.align;
    }
}

TEST(OwnerDrawButtonImages, ImagesAreFreedWhenFreedReplacedOrTheButtonGoes) {
    HICON in = SolidIcon(kGreen);
    HICON out = SolidIcon(kRed);
    HBITMAP bitmap = RingedBitmap(kRed);
    HBITMAP mask = nullptr;
    std::vector<DWORD> pixels;
    int width = 0;
    int height = 0;
    BITMAP description{};
    {
        OwnerDrawButton button;
        ASSERT_EQ(button.SetIcon(in, out, false), OwnerDrawButton::kOk);
        // Bitmaps in place of the icons: the icons are gone.
        ASSERT_EQ(button.SetBitmaps(bitmap, kMagenta, nullptr, 0, false), OwnerDrawButton::kOk);
        EXPECT_FALSE(GetIconPixels(in, &width, &height, &pixels));
        EXPECT_FALSE(GetIconPixels(out, &width, &height, &pixels));
        mask = button.BitmapMask(true);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(button.BitmapMask(false), nullptr);
        ASSERT_NE(GetObject(mask, sizeof description, &description), 0);
        EXPECT_EQ(description.bmWidth, 10);
    }
    EXPECT_EQ(GetObject(bitmap, sizeof description, &description), 0);
    EXPECT_EQ(GetObject(mask, sizeof description, &description), 0);

    OwnerDrawButton button;
    HICON kept = SolidIcon(kRed);
    ASSERT_EQ(button.SetIcon(kept, nullptr, false), OwnerDrawButton::kOk);
    button.FreeImages();
    EXPECT_FALSE(GetIconPixels(kept, &width, &height, &pixels));
    // Nothing left to draw: the button is its background and border only.
    DrawingSurface surface(kWidth, kHeight);
    button.Draw(surface.Dc(), kButton, ButtonDrawState{}, "");
    EXPECT_EQ(surface.Pixel(5, 18), GetSysColor(COLOR_BTNFACE));
}

TEST(OwnerDrawButtonImages, AnImageThatIsNoneIsRefusedAndLeavesNone) {
    OwnerDrawButton button;
    HICON bogus = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x10));
    EXPECT_EQ(button.SetIcon(bogus, nullptr, false), OwnerDrawButton::kInvalidImage);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP huge = CreateCompatibleBitmap(dc, 300, 20);
    DeleteDC(dc);
    EXPECT_EQ(button.SetBitmaps(huge, kMagenta, nullptr, 0, false), OwnerDrawButton::kInvalidImage);
    EXPECT_EQ(button.BitmapMask(true), nullptr);
    EXPECT_EQ(button.SetIcon(nullptr, nullptr, false), OwnerDrawButton::kOk);
    DrawingSurface surface(kWidth, kHeight);
    button.Draw(surface.Dc(), kButton, ButtonDrawState{}, "");
    EXPECT_EQ(surface.Pixel(5, 18), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
