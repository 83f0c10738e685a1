/*
 * Draws into a real window through the Direct2D backend and reads the window's pixels back with
 * GDI to see what reached the screen. The tests centre on the kept pixels: a frame started with
 * Clear over the whole window establishes them, a KeepContents frame repairs an area of them, and
 * showKept answers paint requests from them. Several tests lose them, by a resize or a vanished
 * window, and check that repairs are then refused. The last test compares a drawn line with the
 * damage bounds computed for it.
 */
#include "ui/draw/d2d/Direct2DBackendWin.h"

#include <gtest/gtest.h>

#include <vector>

#include "ui/draw/DrawDamage.h"
#include "ui/draw/DrawList.h"

namespace vtl::win {
namespace {

// A small visible window of its own, and its backend.
class BackendWindow : public ::testing::Test {
protected:
    static constexpr int width = 200;
    static constexpr int height = 150;

    // Runs before each test, while the window class stays registered for the whole process. From
    // the second test on, RegisterClassExW fails because the name exists, which does no harm:
    // CreateWindowExW finds the class already there.
    void SetUp() override {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VantrelBackendTest";
        RegisterClassExW(&windowClass);
        // WS_POPUP without a border makes the client area the full 200 by 150, and WS_VISIBLE is
        // needed because the tests read pixels back from the shown window.
        window_ = CreateWindowExW(0, L"VantrelBackendTest", L"backend", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
        ASSERT_NE(window_, nullptr);
        backend_ = createDirect2DBackend(window_);
        ASSERT_NE(backend_, nullptr);
    }

    void TearDown() override {
        // The backend draws into the window, so it goes first. The handle is null when a test has
        // already destroyed the window itself.
        backend_.reset();
        if (window_) DestroyWindow(window_);
    }

    // Leaves a 60 by 60 square of the given colour at the top left and background elsewhere. The
    // ASSERT only returns from this helper, so a calling test carries on after a failure here.
    void drawWholeFrame(PaletteSlot fill) {
        ASSERT_TRUE(backend_->beginFrame(palette_, FrameStart::Clear, {0, 0, backend_->width(), backend_->height()}));
        backend_->fillRect({0, 0, 60, 60}, fill);
        backend_->endFrame();
    }

    // Returns false when the backend refuses the frame, in which case endFrame is not called. True
    // says only that the frame began and was ended, not that the window showed it.
    bool repairFrame(const RectF& area) {
        if (!backend_->beginFrame(palette_, FrameStart::KeepContents, area)) return false;
        backend_->fillRect(area, PaletteSlot::Text);
        backend_->endFrame();
        return true;
    }

    // Takes client-area pixels, while the drawing calls take DIPs; the two differ by
    // pixelsPerDip().
    COLORREF windowPixel(int x, int y) const {
        HDC screen = GetDC(window_);
        const COLORREF pixel = GetPixel(screen, x, y);
        ReleaseDC(window_, screen);
        return pixel;
    }

    static COLORREF expected(const Color& color) {
        // Adding 0.5 before the cast rounds to nearest instead of truncating: 0.5 gives 127.5 +
        // 0.5 = 128.
        const auto channel = [](float value) { return static_cast<BYTE>(value * 255.0f + 0.5f); };
        return RGB(channel(color.r), channel(color.g), channel(color.b));
    }

    // Allows a difference of 2 per channel in either direction, so 100 matches 98 to 102 and small
    // rounding differences in rendering don't fail a test.
    static void expectNear(COLORREF actual, COLORREF wanted, const char* where) {
        const auto within = [](int a, int b) { return a - b <= 2 && b - a <= 2; };
        EXPECT_TRUE(within(GetRValue(actual), GetRValue(wanted)) && within(GetGValue(actual), GetGValue(wanted)) &&
                    within(GetBValue(actual), GetBValue(wanted)))
            << where << ": " << std::hex << actual << " for " << wanted;
    }

    HWND window_ = nullptr;
    std::unique_ptr<Direct2DBackend> backend_;
    Palette palette_ = paletteFor(Theme::GreenPhosphor);
};

TEST_F(BackendWindow, AFrameOfPartOfTheWindowChangesThatPartAlone) {
    ASSERT_TRUE(backend_->beginFrame(palette_, FrameStart::Clear, {0, 0, backend_->width(), backend_->height()}));
    backend_->fillRect({0, 0, 60, 60}, PaletteSlot::Panel);
    backend_->endFrame();
    ASSERT_TRUE(backend_->keepsContents());

    // Cleared and drawn again as a repair is, in window coordinates, with
    // a fill reaching past the area.
    const RectF area{10, 10, 40, 30};
    ASSERT_TRUE(backend_->beginFrame(palette_, FrameStart::KeepContents, area));
    backend_->pushClip(area);
    // The first fill reaches one unit past the area on every side and the second runs to x = 50
    // while the area ends at 40. Without the clip, both would overwrite pixels the frame has to
    // keep.
    backend_->fillRect({9, 9, 41, 31}, PaletteSlot::Background);
    backend_->fillRect({20, 15, 50, 25}, PaletteSlot::Text);
    backend_->popClip();
    backend_->endFrame();

    expectNear(windowPixel(25, 20), expected(palette_[PaletteSlot::Text]), "the fill inside the area");
    expectNear(windowPixel(38, 20), expected(palette_[PaletteSlot::Text]), "the fill at the area's edge");
    expectNear(windowPixel(12, 12), expected(palette_[PaletteSlot::Background]), "cleared inside the area");
    // x = 45 lies inside the second fill (20 to 50) but beyond the area's right edge at 40, so the
    // Panel colour of the first frame must still be there.
    expectNear(windowPixel(45, 20), expected(palette_[PaletteSlot::Panel]), "the fill cut at the area");
    expectNear(windowPixel(5, 5), expected(palette_[PaletteSlot::Panel]), "kept above the area");
    expectNear(windowPixel(100, 100), expected(palette_[PaletteSlot::Background]), "kept away from it");
}

TEST_F(BackendWindow, AResizeLosesTheKeptPixelsUntilAWholeFrame) {
    ASSERT_TRUE(backend_->beginFrame(palette_, FrameStart::Clear, {0, 0, backend_->width(), backend_->height()}));
    backend_->endFrame();
    EXPECT_TRUE(backend_->keepsContents());
    backend_->resize(width + 40, height);
    EXPECT_FALSE(backend_->keepsContents());
    EXPECT_FLOAT_EQ(backend_->width(), static_cast<float>(width + 40) / backend_->pixelsPerDip());
}

TEST_F(BackendWindow, OnceTheKeptPixelsAreLostOnlyAWholeFrameLetsRepairsDrawAgain) {
    drawWholeFrame(PaletteSlot::Panel);
    ASSERT_TRUE(repairFrame({10, 10, 20, 20}));
    // The size is the one the window already has; the kept pixels are expected to be dropped all
    // the same.
    backend_->resize(width, height);
    EXPECT_FALSE(repairFrame({30, 10, 40, 20})) << "a repair over pixels no longer kept";
    EXPECT_FALSE(backend_->keepsContents());
    // Clear is accepted although nothing is kept, but it covers only 50 by 50, so the rest of the
    // window would still be undefined for a later repair.
    ASSERT_TRUE(backend_->beginFrame(palette_, FrameStart::Clear, {0, 0, 50, 50}));
    backend_->endFrame();
    EXPECT_FALSE(backend_->keepsContents()) << "a cleared frame over part of the window";
    drawWholeFrame(PaletteSlot::Panel);
    EXPECT_TRUE(backend_->keepsContents());
    EXPECT_TRUE(repairFrame({30, 10, 40, 20}));
}

TEST_F(BackendWindow, ARepairTheWindowDidNotTakeLosesTheKeptPixels) {
    drawWholeFrame(PaletteSlot::Panel);
    ASSERT_TRUE(backend_->keepsContents());
    // Gone, the window takes nothing: the repair is drawn into the kept
    // pixels but never shown.
    DestroyWindow(window_);
    // Keeps TearDown from destroying the same window a second time.
    window_ = nullptr;
    ASSERT_TRUE(repairFrame({10, 10, 20, 20}));
    EXPECT_FALSE(backend_->keepsContents());
    EXPECT_FALSE(repairFrame({30, 10, 40, 20}));
}

TEST_F(BackendWindow, APaintRequestIsAnsweredFromTheKeptPixels) {
    HDC screen = GetDC(window_);
    // Larger than the 60 by 60 fill, so the request covers both colours: (30, 30) lies in the fill
    // and (70, 70) in the background strip around it.
    const RECT area{0, 0, 80, 80};
    EXPECT_FALSE(backend_->showKept(screen, area)) << "nothing kept before the first frame";
    drawWholeFrame(PaletteSlot::Panel);
    // Something else paints over the window, as a window dragged across it
    // leaves it.
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(screen, &area, red);
    DeleteObject(red);
    EXPECT_TRUE(backend_->showKept(screen, area));
    ReleaseDC(window_, screen);
    expectNear(windowPixel(30, 30), expected(palette_[PaletteSlot::Panel]), "the frame's fill");
    expectNear(windowPixel(70, 70), expected(palette_[PaletteSlot::Background]), "the frame's background");
}

TEST_F(BackendWindow, ASharpPeakOfALineStaysInsideItsDamage) {
    DrawList frame;
    // The sides run 10 across and 80 down from the peak, so half the angle there has a sine of
    // about 10 / 80.6 = 0.124. A mitre would extend half the line width divided by that: 1.5 /
    // 0.124, about 12, reaching up to y = 8.
    const std::vector<PointF> peak{{40, 100}, {50, 20}, {60, 100}};
    frame.drawPolyline(peak, PaletteSlot::Text, 3.0f);
    // The list holds a single call, so index 0 is the bounds of this line. The same points and
    // width go to the backend below, which makes the two comparable.
    const RectF bounds = callBounds(frame.calls(), {0, 0, backend_->width(), backend_->height()})[0];
    ASSERT_TRUE(backend_->beginFrame(palette_, FrameStart::Clear, {0, 0, backend_->width(), backend_->height()}));
    backend_->drawPolyline(peak, PaletteSlot::Text, 3.0f);
    backend_->endFrame();
    expectNear(windowPixel(50, 22), expected(palette_[PaletteSlot::Text]), "the line below its peak");
    // A mitred join would reach about twelve DIPs above the peak.
    const float scale = backend_->pixelsPerDip();
    // Walks down the column through the peak until a pixel differs from the one in row 0, which is
    // taken as background. The limit of 40 ends the walk if nothing is drawn there.
    int firstDrawn = 0;
    while (firstDrawn < 40 && windowPixel(static_cast<int>(50 * scale), firstDrawn) ==
                                  windowPixel(static_cast<int>(50 * scale), 0)) {
        ++firstDrawn;
    }
    // Bounds are in DIPs and the row is in pixels, hence the scaling; one pixel of slack is
    // allowed.
    EXPECT_GE(static_cast<float>(firstDrawn), bounds.top * scale - 1) << "the line reaches above its damage";
}

}  // namespace
}  // namespace vtl::win
