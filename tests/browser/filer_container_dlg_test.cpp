// The file browser panel: its layout at two scales, the zoom hint, clearing, and the
// source watcher's message when the source goes away.
#include "browser/filer_container_dlg.h"

#include <QLineEdit>

#include <filesystem>

#include <gtest/gtest.h>

#include "appcore/app_messages.h"
#include "appcore/ui_scale.h"
#include "browser/file_list_ctrl.h"
#include "browser/folder_tree_ctrl.h"
#include "browser_fixture.h"
#include "gui_fixture.h"
#include "message_recorder_widget.h"
#include "platform/qt/app_message_event.h"
#include "skin/skin_check_button.h"

namespace quorva {
namespace {

// Builds a source environment whose removable-volume query answers an empty list, so each browser
// built with it has no drives to offer, whatever machine runs the test.
SourceEnvironment NoDrives() {
    SourceEnvironment env;
    env.removableVolumes = [] { return std::vector<std::string>{}; };
    return env;
}

// Runs each test once per scale given to the instantiation below. The scale is set in SetUp and
// reset in TearDown, so it is in force only for the test body; the settings and temporary folder
// members already exist before it is set.
class FilerTest : public ::testing::TestWithParam<double> {
  protected:
    void SetUp() override { scale = std::make_unique<test::ScaleScope>(GetParam()); }
    void TearDown() override { scale.reset(); }
    // Turns a design value into pixels through Scaled at this run's scale, so one expectation
    // serves both the 1.0 and the 2.0 run.
    int S(double design) const { return Scaled(design, GetParam()); }

    test::SettingsScope settings;
    test::TempFolder dir;
    std::unique_ptr<test::ScaleScope> scale;
};

TEST_P(FilerTest, LaysOutItsChildrenAtTheScale) {
    CFilerContainerDlg browser(nullptr, NoDrives());
    browser.resize(S(452), S(630));
    browser.show();
    // Tree and list share the top at 26 s. The height is written as two separately scaled terms,
    // S(630) - S(30), so any rounding of each term is kept apart rather than scaling 600 as one
    // value.
    EXPECT_EQ(browser.Tree()->geometry(), QRect(S(4), S(26), S(217), S(630) - S(30)));
    EXPECT_EQ(browser.List()->geometry(), QRect(S(224), S(26), S(224), S(630) - S(30)));
    // The design x of each filter button's mark, left to right; each is scaled by S before
    // comparing.
    const int buttonX[5] = {7, 62, 117, 209, 264};
    for (int k = 0; k < 5; ++k) {
        CSkinCheckButton* button = browser.FilterButton(k);
        EXPECT_TRUE(button->isVisible());
        // The five buttons carry consecutive control ids from 38700 up, in the order of their
        // index.
        EXPECT_EQ(button->ControlId(), 38700 + k);
        // The mark lies on its place, 12 s square at (x, 8 s).
        const QRect mark(button->mapTo(&browser, button->MarkRect().topLeft()),
                         button->MarkRect().size());
        // Streaming k tags a failure with the button index.
        EXPECT_EQ(mark, QRect(S(buttonX[k]), S(8), S(12), S(12))) << k;
        if (k < 4) {
            // Each button must end before the next button's mark begins, so neighbours do not
            // overlap; the fifth has no neighbour and is not checked.
            EXPECT_LT(button->geometry().right(), S(buttonX[k + 1])) << k;
        }
    }
    EXPECT_FALSE(browser.PathLine()->isVisible());
    // The fifth label's right edge may touch but not pass the count box's left edge.
    EXPECT_LE(browser.Layout().labels[4].Right(), browser.Layout().count.x);
}

TEST_P(FilerTest, ZoomHintHidesTheControlsAndShowsTheHint) {
    test::MakeCard(dir / "card");
    CFilerContainerDlg browser(nullptr, NoDrives());
    browser.resize(S(452), S(630));
    browser.show();
    // Loading a card first gives the panel content, so the hint is shown over a filled tree and
    // list.
    browser.LoadSource(dir / "card", kSourceDrive);
    // Turning the hint on must hide the tree, the list and every filter button.
    browser.SetZoomHint(true);
    EXPECT_FALSE(browser.Tree()->isVisible());
    EXPECT_FALSE(browser.List()->isVisible());
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(browser.FilterButton(k)->isVisible());
    const QImage face = test::Render(browser);
    // The hint text box comes from the panel size and the scale. More than a quarter of a 10 s
    // square's pixel count must be near white there, so the hint text is drawn.
    const BoxRect box = ZoomHintTextBox(browser.width(), browser.height(), GetParam());
    const QRect hint(box.x, box.y, box.width, box.height);
    EXPECT_GT(test::CountColourNear(face, hint, Qt::white, 40), S(10) * S(10) / 4);
    // Tolerance 0: no pixel in the top-left 40 s square may equal the background colour exactly,
    // so the hint face replaces the usual background.
    EXPECT_FALSE(test::HasColourNear(face, QRect(0, 0, S(40), S(40)),
                                     CFilerContainerDlg::BackgroundColour(), 0));

    // Turning the hint off must bring the controls back.
    browser.SetZoomHint(false);
    EXPECT_TRUE(browser.Tree()->isVisible());
    EXPECT_TRUE(browser.List()->isVisible());
    EXPECT_TRUE(browser.FilterButton(0)->isVisible());
    const QImage normal = test::Render(browser);
    // Two s inside the left edge is the background colour, while column 0 is the frame colour.
    EXPECT_EQ(QColor(normal.pixel(S(2), S(300))), CFilerContainerDlg::BackgroundColour());
    EXPECT_EQ(QColor(normal.pixel(0, S(300))), CFilerContainerDlg::FrameColour());
    // The count in white at the top right.
    const BoxRect count = browser.Layout().count;
    EXPECT_TRUE(test::HasColourNear(normal, QRect(count.x, count.y, count.width, count.height),
                                    Qt::white, 40));
}

// Loads a card and selects row 1, then checks that ClearSource resets every piece of state: tree
// items, rows, the catalogue and its group entries, the path text, the current index, the count
// text and the watched path.
TEST_P(FilerTest, ClearSourceEmptiesEverything) {
    test::MakeCard(dir / "card");
    CFilerContainerDlg browser(nullptr, NoDrives());
    browser.LoadSource(dir / "card", kSourceDrive);
    ASSERT_GT(browser.RowCount(), 0);
    // After loading, the path text points to the Normal/240131_0001 folder inside the card, not to
    // the card root.
    EXPECT_EQ(browser.PathText(), dir / "card/Normal/240131_0001");
    // A row is selected first, so clearing must also drop a current selection back to -1.
    browser.SelectRecordingRow(1, false);
    browser.ClearSource();
    EXPECT_EQ(browser.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(browser.RowCount(), 0);
    EXPECT_TRUE(browser.Catalogue().Catalogue().empty());
    EXPECT_TRUE(browser.Catalogue().GroupEntries().empty());
    EXPECT_EQ(browser.PathText(), "");
    EXPECT_EQ(browser.CurrentIndex(), -1);
    EXPECT_EQ(browser.CountText(), QStringLiteral("0個"));
    EXPECT_EQ(browser.Watcher().WatchedPath(), "");
}

// A single movie loaded as a file source answers one row and leaves the tree empty. The watcher
// watches the file itself.
TEST_P(FilerTest, AFileSourceListsItsMovie) {
    const std::string movie = dir / ("clips/" + test::Name("AG__", "240131", 7));
    test::WriteMovie(movie);
    CFilerContainerDlg browser(nullptr, NoDrives());
    EXPECT_EQ(browser.LoadSource(movie, kSourceFile), 1);
    EXPECT_EQ(browser.Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(browser.PathText(), movie);
    EXPECT_EQ(browser.Watcher().WatchedPath(), movie);
    // A movie without its header lists nothing.
    const std::string bad = dir / ("clips/" + test::Name("A___", "240131", 8));
    // A file with plain text as its content gives LoadSource an answer of 0.
    test::WriteFile(bad, "not a movie");
    EXPECT_EQ(browser.LoadSource(bad, kSourceFile), 0);
}

// Every TEST_P above runs twice, at scale 1.0 and at 2.0.
INSTANTIATE_TEST_SUITE_P(Scales, FilerTest, ::testing::Values(1.0, 2.0));

// Not parameterized: the panel is built and laid out at 1.0. The scale is then raised to 2.0 while
// the panel lives, and after a resize and an event pass the tree geometry, row height and badge
// are expected at doubled values, the row height going from 20 to 40.
TEST(FilerScale, ANewScaleTakesEffectAtTheNextLayout) {
    test::SettingsScope settings;
    test::TempFolder dir;
    test::MakeCard(dir / "card");
    CFilerContainerDlg browser(nullptr, NoDrives());
    browser.resize(452, 630);
    browser.show();
    browser.LoadSource(dir / "card", kSourceDrive);
    CFileListCtrl* list = browser.List();
    EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).height(), 20);
    {
        // A block scope, so the ScaleScope destructor puts 1.0 back before the browser is
        // destroyed.
        test::ScaleScope twice(2.0);
        browser.resize(904, 1260);
        // Lets the layout triggered by the resize run before the geometry is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(browser.Tree()->geometry(), QRect(8, 52, 434, 1200));
        EXPECT_EQ(list->visualItemRect(list->topLevelItem(0)).height(), 40);
        EXPECT_EQ(browser.Tree()->Badge(6).size(), QSize(78, 52));
    }
}

// No scale parameter: these tests run at the default scale.
class SourceWatchTest : public ::testing::Test {
  protected:
    test::SettingsScope settings;
    test::TempFolder dir;
};

TEST_F(SourceWatchTest, RemovingTheSourcePostsSourceRemovedOnce) {
    test::MakeCard(dir / "backup");
    test::MessageRecorderWidget owner;
    // The third constructor argument is 5 ms. The waits below last 100 to 150 ms, many times that.
    CFilerContainerDlg browser(nullptr, NoDrives(), std::chrono::milliseconds(5));
    browser.SetMessageTarget(&owner);
    browser.LoadSource(dir / "backup", kSourceFolder);
    EXPECT_EQ(browser.Watcher().WatchedPath(), dir / "backup");
    // While the folder exists, no message may arrive within 100 ms. WaitFor answers false when the
    // condition never held.
    EXPECT_FALSE(test::WaitFor([&] { return !owner.Ids().empty(); }, 100)) << "still there";

    // Removing the folder must post exactly one WM_APP_SOURCE_REMOVED. Afterwards the watcher
    // reports the source vanished and watches nothing.
    std::filesystem::remove_all(dir / "backup");
    ASSERT_TRUE(test::WaitFor([&] { return !owner.Ids().empty(); }));
    EXPECT_EQ(owner.Ids(), (std::vector<uint32_t>{WM_APP_SOURCE_REMOVED}));
    EXPECT_TRUE(browser.Watcher().Vanished());
    EXPECT_EQ(browser.Watcher().WatchedPath(), "");
    // A condition that never holds just pumps events for 100 ms. This gives a second message time
    // to arrive before the count is checked.
    test::WaitFor([] { return false; }, 100);
    EXPECT_EQ(owner.Ids().size(), 1u) << "reported once";
}

TEST_F(SourceWatchTest, TheMessageGoesToTheParentByDefault) {
    test::MakeCard(dir / "card");
    test::MessageRecorderWidget owner;
    // Created with owner as its Qt parent, so owner deletes the browser when owner is destroyed.
    auto* browser = new CFilerContainerDlg(&owner, NoDrives(), std::chrono::milliseconds(5));
    // Without SetMessageTarget, the message target is the parent widget.
    EXPECT_EQ(browser->MessageTarget(), &owner);
    browser->LoadSource(dir / "card", kSourceDrive);
    std::filesystem::remove_all(dir / "card");
    ASSERT_TRUE(test::WaitFor([&] { return !owner.Ids().empty(); }));
    EXPECT_EQ(owner.Ids(), (std::vector<uint32_t>{WM_APP_SOURCE_REMOVED}));
}

// After loading "two", removing "one" must post nothing. After ClearSource, removing "two" must
// post nothing either.
TEST_F(SourceWatchTest, ANewSourceIsWatchedInsteadOfTheOld) {
    test::MakeCard(dir / "one");
    test::MakeCard(dir / "two");
    test::MessageRecorderWidget owner;
    CFilerContainerDlg browser(nullptr, NoDrives(), std::chrono::milliseconds(5));
    browser.SetMessageTarget(&owner);
    browser.LoadSource(dir / "one", kSourceFolder);
    browser.LoadSource(dir / "two", kSourceFolder);
    std::filesystem::remove_all(dir / "one");
    EXPECT_FALSE(test::WaitFor([&] { return !owner.Ids().empty(); }, 150));
    browser.ClearSource();
    std::filesystem::remove_all(dir / "two");
    EXPECT_FALSE(test::WaitFor([&] { return !owner.Ids().empty(); }, 150)) << "nothing watched";
}

}  // namespace
}  // namespace quorva
