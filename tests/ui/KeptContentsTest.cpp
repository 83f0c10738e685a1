/*
 * Checks when a frame may build on the pixels of earlier ones and when it has to clear first. Each
 * case replays its steps on a fresh KeptContents and then asks for the outcome: only a whole frame
 * that was shown sets kept, a failed repair or a loss unsets it, and a shown repair leaves it as
 * it was.
 */
#include "ui/draw/KeptContents.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace vtl {
namespace {

using Step = std::function<void(KeptContents&)>;

// The first argument says whether the frame was whole or a repair, the second whether it was
// shown.
const Step wholeShown = [](KeptContents& c) { c.frameEnded(true, true); };
const Step wholeFailed = [](KeptContents& c) { c.frameEnded(true, false); };
const Step repairShown = [](KeptContents& c) { c.frameEnded(false, true); };
const Step repairFailed = [](KeptContents& c) { c.frameEnded(false, false); };
const Step lost = [](KeptContents& c) { c.lose(); };

TEST(KeptContents, OnlyAWholeFrameShownWinsLostPixelsBack) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool kept;
    } cases[] = {
        {"nothing drawn yet", {}, false},
        {"a whole frame", {wholeShown}, true},
        {"repairs over a whole frame", {wholeShown, repairShown, repairShown}, true},
        {"a whole frame that failed", {wholeFailed}, false},
        {"a resize or a lost device", {wholeShown, lost}, false},
        // Three rectangles of one repair, the device lost at the second:
        // the third, drawn on a new device, must not hide that the second
        // never reached the window.
        {"a repair going on after a failed rectangle", {wholeShown, repairShown, repairFailed, repairShown}, false},
        {"a repair after a resize", {wholeShown, lost, repairShown}, false},
        {"a whole frame after the loss", {wholeShown, repairFailed, wholeShown}, true},
        {"repairs after that whole frame", {wholeShown, lost, wholeShown, repairShown}, true},
    };
    for (const Case& c : cases) {
        KeptContents contents;
        for (const Step& step : c.steps) step(contents);
        EXPECT_EQ(contents.kept(), c.kept) << c.name;
        EXPECT_EQ(contents.allows(FrameStart::KeepContents), c.kept) << c.name;
        // Clearing needs nothing from earlier frames, so it is allowed in each case.
        EXPECT_TRUE(contents.allows(FrameStart::Clear)) << c.name;
    }
}

}  // namespace
}  // namespace vtl
