// The file selection dialog: its controls in place, clicks on the list's boxes under the
// block rule of join mode, the total, the switches, the refusals of OK and the colours of
// the recordings of the last join.
#include "browser/file_select_dlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "appcore/ui_scale.h"
#include "appcore/ui_text.h"
#include "gui_fixture.h"
#include "skin/skin_check_button.h"
#include "skin/skin_list_ctrl.h"

namespace quorva {
namespace {

// Bytes in one MiB; sizes are set in MiB and shown as "N MB".
constexpr uint64_t kMiB = 1048576;

// Builds n entries under /card/Normal with distinct times and serial numbers starting at 100000 +
// from, so two groups built with different from values never share a name. For example, i = 0 and
// from = 1 gives A___-240131-083010-100001M.MOV.
std::vector<RecordingEntry> Recordings(int n, uint64_t movieMb, int from = 1) {
    std::vector<RecordingEntry> out;
    for (int i = 0; i < n; ++i) {
        RecordingEntry e;
        e.path = "/card/Normal/A___-240131-0830" + std::to_string(10 + i) + "-" +
                 std::to_string(100000 + from + i) + "M.MOV";
        e.movieSize = movieMb * kMiB;
        out.push_back(e);
    }
    return out;
}

// One character per row, "x" for ticked and "." for not, in list order.
std::string Boxes(const CFileSelectDlg& dlg) {
    std::string out;
    for (int r = 0; r < dlg.List()->RowCount(); ++r)
        out += dlg.List()->IsChecked(r) ? 'x' : '.';
    return out;
}

// A click on the row's check box, as the user makes it.
void ClickBox(CFileSelectDlg& dlg, int row) {
    CSkinListCtrl* list = dlg.List();
    const QRect rect = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(8, 8));
}

// The suite runs at each UI scale. ScaleScope applies the scale for the test, and S turns a design
// size into pixels at that scale, so at 2.0 the dialog is 1040 by 1000.
class FileSelectDialogTest : public ::testing::TestWithParam<double> {
  protected:
    void SetUp() override { scale_ = std::make_unique<test::ScaleScope>(GetParam()); }
    void TearDown() override { scale_.reset(); }
    int S(double design) const { return Scaled(design, GetParam()); }
    std::unique_ptr<test::ScaleScope> scale_;
};

TEST_P(FileSelectDialogTest, ControlsInPlaceForEachMode) {
    CFileSelectDlg dlg;
    // In delete mode the list shows only the first group, 3 rows, until Show all brings in the 5
    // entries of the whole source.
    EXPECT_TRUE(dlg.Prepare(FileSelectMode::kDelete, Recordings(3, 10), Recordings(5, 10, 50)));
    EXPECT_EQ(dlg.size(), QSize(S(520), S(500)));
    const int w = dlg.width(), h = dlg.height();
    EXPECT_EQ(dlg.List()->geometry(), QRect(S(10), S(30), w - S(20), h - S(140)));
    EXPECT_EQ(dlg.List()->columnWidth(0), S(270));
    EXPECT_EQ(dlg.List()->columnWidth(1), S(120));
    EXPECT_EQ(dlg.TotalStatic()->geometry(), QRect(w - S(160), h - S(70), S(140), S(20)));
    EXPECT_EQ(dlg.OkButton()->geometry(), QRect(w - S(130), h - S(40), S(120), S(30)));
    EXPECT_EQ(dlg.windowTitle().toStdString(), UiText(UiTextId::kDeleteDialogTitle));
    EXPECT_EQ(dlg.OkButton()->text().toStdString(), UiText(UiTextId::kDeleteDialogTitle));
    EXPECT_EQ(dlg.ShowAllButton()->text().toStdString(), UiText(UiTextId::kShowAllFiles));
    EXPECT_EQ(dlg.SelectAllShownButton()->text().toStdString(), UiText(UiTextId::kSelectAllShown));
    EXPECT_FALSE(dlg.ShowAllButton()->isHidden());
    EXPECT_EQ(dlg.List()->headerItem()->text(0).toStdString(), UiText(UiTextId::kFileName));
    EXPECT_EQ(dlg.List()->headerItem()->text(1).toStdString(), UiText(UiTextId::kFileSize));
    EXPECT_EQ(dlg.List()->RowCount(), 3);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(0),
              QStringLiteral("A___-240131-083010-100001M.MOV"));
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(1), QStringLiteral("10 MB"));
    // Nothing is ticked yet, so the total reads 0 MB and OK stays disabled.
    EXPECT_EQ(dlg.TotalStatic()->text(), QStringLiteral("0 MB"));
    EXPECT_FALSE(dlg.OkButton()->isEnabled());

    dlg.Prepare(FileSelectMode::kJoin, Recordings(3, 10), {});
    EXPECT_EQ(dlg.windowTitle().toStdString(), UiText(UiTextId::kJoinDialogTitle));
    EXPECT_EQ(dlg.OkButton()->text().toStdString(), UiText(UiTextId::kJoinDialogNext));
    EXPECT_TRUE(dlg.ShowAllButton()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Scales, FileSelectDialogTest, ::testing::Values(1.0, 2.0));

// Join mode keeps the ticks one unbroken block. Ticking row 2 and then row 6 fills rows 2 to 6,
// five files of 100 MB for 500 MB. A click on row 4 inside the block clears rows 4 to 6 and leaves
// 200 MB. The next two clicks leave nothing ticked and OK disabled.
TEST(FileSelectDialog, ClicksOnTheBoxesKeepTheJoinBlockAndTheTotal) {
    CFileSelectDlg dlg;
    dlg.Prepare(FileSelectMode::kJoin, Recordings(8, 100), {});
    dlg.show();
    ClickBox(dlg, 2);
    ClickBox(dlg, 6);
    EXPECT_EQ(Boxes(dlg), "..xxxxx.");
    EXPECT_EQ(dlg.TotalStatic()->text(), QStringLiteral("500 MB"));
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    ClickBox(dlg, 4);
    EXPECT_EQ(Boxes(dlg), "..xx....");
    EXPECT_EQ(dlg.TotalStatic()->text(), QStringLiteral("200 MB"));
    ClickBox(dlg, 2);
    ClickBox(dlg, 3);
    EXPECT_EQ(Boxes(dlg), "........");
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
}

TEST(FileSelectDialog, OkRefusesTooBigAndTooManyAndAcceptsTheBlock) {
    CFileSelectDlg dlg;
    std::vector<std::string> shown;
    // Messages go to this function instead of a message box, so the test can read what would have
    // been shown.
    dlg.SetMessageFunction([&](QWidget*, const std::string& text) { shown.push_back(text); });
    std::vector<RecordingEntry> group = Recordings(1, 600);
    for (const RecordingEntry& e : Recordings(1, 500, 2))
        group.push_back(e);
    dlg.Prepare(FileSelectMode::kJoin, group, {});
    dlg.ClickRow(0);
    dlg.ClickRow(1);
    // 600 MB and 500 MB make 1100 MB, too large for one join, so OK shows kMovieTooLarge, leaves
    // Result empty and keeps the dialog open.
    EXPECT_EQ(dlg.TotalStatic()->text(), QStringLiteral("1100 MB"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    EXPECT_EQ(shown, std::vector<std::string>{UiText(UiTextId::kMovieTooLarge)});
    EXPECT_TRUE(dlg.Result().empty());
    EXPECT_EQ(dlg.result(), 0) << "the dialog stays";

    // Selecting all 120 rows is too many for a join, and Confirm answers with kChooseFewerFiles.
    dlg.Prepare(FileSelectMode::kJoin, Recordings(120, 1), {});
    dlg.ClickSelectAllShown();
    EXPECT_TRUE(dlg.SelectAllShownButton()->GetCheck());
    dlg.Confirm();
    EXPECT_EQ(shown.back(), UiText(UiTextId::kChooseFewerFiles));

    // Back to 99: OK closes the modal dialog with the ticked entries.
    dlg.ClickRow(99);
    QTimer::singleShot(0, &dlg, [&] { dlg.Confirm(); });
    EXPECT_EQ(dlg.exec(), CFileSelectDlg::kOk);
    ASSERT_EQ(dlg.Result().size(), 99u);
    // The result keeps the list order, so it begins with the first recording built.
    EXPECT_EQ(dlg.Result().front().path, Recordings(1, 1).front().path);
}

TEST(FileSelectDialog, ShowAllListsTheWholeSourceAndTheCloseButtonCancels) {
    CFileSelectDlg dlg;
    // In delete mode, Show all swaps in the 6 entries of the whole source. The row ticked in the
    // shorter list is not ticked there, and Select all ticks every row with no block rule.
    dlg.Prepare(FileSelectMode::kDelete, Recordings(2, 1), Recordings(6, 1, 40));
    dlg.ClickRow(0);
    QTest::mouseClick(dlg.ShowAllButton(), Qt::LeftButton, {}, QPoint(4, 10));
    EXPECT_TRUE(dlg.ShowAllButton()->GetCheck());
    EXPECT_EQ(dlg.List()->RowCount(), 6);
    EXPECT_EQ(Boxes(dlg), "......");
    QTest::mouseClick(dlg.SelectAllShownButton(), Qt::LeftButton, {}, QPoint(4, 10));
    EXPECT_EQ(Boxes(dlg), "xxxxxx");
    // The close button ends exec with 0 and no result.
    QTimer::singleShot(0, &dlg, [&] { dlg.CloseButton()->click(); });
    EXPECT_EQ(dlg.exec(), 0);
    EXPECT_TRUE(dlg.Result().empty());
}

TEST(FileSelectDialog, RecordingsOfTheLastJoinAreMagentaOnYellow) {
    std::vector<RecordingEntry> group = Recordings(3, 1);
    // A non-zero joinedMark marks the recording as part of the last join.
    group[1].joinedMark = 1;
    CFileSelectDlg dlg;
    dlg.Prepare(FileSelectMode::kJoin, group, {});
    dlg.show();
    const QImage image = test::Render(dlg);
    CSkinListCtrl* list = dlg.List();
    // The cell of column 1 for a row, moved from viewport coordinates to the dialog's, since the
    // image is a rendering of the whole dialog.
    const auto rowRect = [&](int row) {
        return list->visualRect(list->model()->index(row, 1))
            .translated(list->viewport()->mapTo(&dlg, QPoint(0, 0)));
    };
    // Row 1 shows the joined background within a tolerance of 10 and row 0 does not. More than 5
    // pixels of row 1 are near the joined text colour within 60.
    EXPECT_TRUE(test::HasColourNear(image, rowRect(1), CFileSelectDlg::JoinedBackground(), 10));
    EXPECT_FALSE(test::HasColourNear(image, rowRect(0), CFileSelectDlg::JoinedBackground(), 10));
    EXPECT_GT(test::CountColourNear(image, rowRect(1), CFileSelectDlg::JoinedText(), 60), 5);
    // Delete mode draws every row alike.
    dlg.Prepare(FileSelectMode::kDelete, group, {});
    // The same marked entry prepared in delete mode is drawn without the joined background.
    EXPECT_FALSE(
        test::HasColourNear(test::Render(dlg), rowRect(1), CFileSelectDlg::JoinedBackground(), 10));
}

}  // namespace
}  // namespace quorva
