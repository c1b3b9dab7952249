// The progress strip: polling while shown, the busy indicator without progress, and the cancel
// button, driven by synthesised clicks.
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "datastorage/foundation/Progress.h"
#include "document/workspace/EvalProgressBar.h"

using namespace Nemro;
using namespace Nemro::Document;

TEST(EvalProgressBar, PollsWhileShownAndCancels)
{
    DataStorage::ProgressData progress;
    EvalProgressBar strip(&progress, nullptr);
    EXPECT_TRUE(strip.isHidden());
    EXPECT_EQ(strip.Bar()->maximum(), 1000);
    EXPECT_EQ(strip.TimerId(), -1);
    auto* commit = strip.findChild<QPushButton*>("buttonCommit");
    auto* cancel = strip.findChild<QPushButton*>("buttonCancel");
    ASSERT_TRUE(commit && cancel);
    EXPECT_TRUE(commit->isHidden());
    EXPECT_EQ(cancel->text(), "Cancel");

    // A quarter of the estimate done: the bar (0..1000) shows 250 at once when shown, and the
    // 50 ms poll follows the job to a half (500).
    progress.setEstimate(4);
    progress.done();
    strip.show();
    EXPECT_NE(strip.TimerId(), -1);
    EXPECT_EQ(strip.Bar()->value(), 250);
    progress.done();
    EXPECT_TRUE(QTest::qWaitFor([&] { return strip.Bar()->value() == 500; }, 5000)) << strip.Bar()->value();
    strip.hide();
    EXPECT_EQ(strip.TimerId(), -1);
    strip.show();
    EXPECT_NE(strip.TimerId(), -1) << "showing again restarts the polling";

    QSignalSpy canceled(&strip, &EvalProgressBar::Canceled);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(canceled.count(), 2);
    EXPECT_TRUE(strip.isVisible()) << "the strip itself stops nothing";
}

TEST(EvalProgressBar, WithoutProgressShowsTheBusyIndicator)
{
    EvalProgressBar strip(nullptr, nullptr);
    EXPECT_EQ(strip.Bar()->minimum(), 0);
    EXPECT_EQ(strip.Bar()->maximum(), 0);
    strip.show();
    EXPECT_EQ(strip.TimerId(), -1);
}
