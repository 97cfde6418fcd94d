#include "launcher/LauncherPicture.h"

#include "fakes/RecordingLauncher.h"
#include "launcher/frmMenu.h"
#include "monitor/MonitorBed.h"
#include "monitor/frmMain.h"

#include <gtest/gtest.h>

namespace lw {
namespace {

using testing::MonitorBed;

// The picture explains a monitor window built and filled by the program's own code, and drawing
// it leaves the program's windows, numbering and tables alone.
TEST(LauncherPicture, ExplainsAFilledMonitorWindowWithoutTouchingTheProgram) {
    MonitorBed bed;
    RecordingLauncher programs;
    bed.setAdaptors({{1, {10, 0, 0, 1}, 100, 100}});
    bed.context.module.AdaptorCounter = 7;
    const auto menu = std::make_shared<frmMenu>(bed.context, programs);
    const auto& picture = menu->picture();
    ASSERT_TRUE(picture);
    // 551 x 239 pixels at 96 DPI, the launcher's whole width.
    EXPECT_EQ(picture->width, 8265);
    EXPECT_EQ(picture->height, 3585);

    const int loadedBefore = bed.runtime.loadedForms();
    const int readsBefore = bed.ip.interfaceReads() + bed.ip.addressReads();
    const forms::PictureContent content = picture->compose();
    EXPECT_EQ(bed.context.module.AdaptorCounter, 7);
    EXPECT_EQ(bed.runtime.loadedForms(), loadedBefore);
    EXPECT_EQ(bed.ip.interfaceReads() + bed.ip.addressReads(), readsBefore);
    EXPECT_TRUE(bed.messages.shown.empty());

    const auto* sample = dynamic_cast<const frmMain*>(content.sample.get());
    ASSERT_NE(sample, nullptr);
    EXPECT_FALSE(sample->isLoaded());
    // Filled by its load and a few samples: the caption names the adapter, the history and the
    // rate are there.
    EXPECT_EQ(sample->Caption().rfind("192.0.2.10 ", 0), 0U) << sample->Caption();
    EXPECT_GE(sample->List1.ListCount(), 3);
    EXPECT_FALSE(sample->Label1.Caption().empty());

    // Every caption but the last points at something that exists: a control of the sample or a
    // stretch of its caption.
    ASSERT_GE(content.callouts.size(), 2U);
    for (std::size_t i = 0; i + 1 < content.callouts.size(); ++i) {
        const forms::Callout& callout = content.callouts[i];
        ASSERT_FALSE(callout.targets.empty()) << callout.text;
        for (const forms::CalloutTarget& target : callout.targets) {
            if (target.control != nullptr) {
                EXPECT_EQ(&target.control->form(), sample) << callout.text;
            } else {
                EXPECT_GT(target.captionLength, 0U) << callout.text;
                EXPECT_LE(target.captionFrom + target.captionLength, sample->Caption().size());
            }
        }
        const forms::TwipsRect& area = callout.textArea;
        EXPECT_TRUE(area.left >= 0 && area.top >= 0 && area.left + area.width <= picture->width &&
                    area.top + area.height <= picture->height)
            << callout.text;
    }
    EXPECT_TRUE(content.callouts.back().targets.empty());
}

} // namespace
} // namespace lw
