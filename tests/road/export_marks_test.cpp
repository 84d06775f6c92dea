// The export's marks: set at frames of the group's recordings, the stretch between them
// across recordings, and the part of it each recording's position slider shows.
#include "road/export_marks.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

const std::vector<std::string> kRows = {"/c/N/A__S-1M.MOV", "/c/N/AG__-2M.MOV", "/c/N/A___-3M.MOV",
                                        "/c/N/AM__-4M.MOV"};

TEST(ExportMarks, AStretchRunsFromTheInMarkToTheOutMarkAcrossRecordings) {
    ExportMarks marks;
    EXPECT_FALSE(marks.Ready(kRows));
    marks.SetIn(kRows, kRows[1], 120);
    EXPECT_FALSE(marks.Ready(kRows));
    // One mark alone shows as its frame.
    EXPECT_EQ(marks.SpanIn(kRows, kRows[1], 1800), (MarkedSpan{120, 120, true, false}));
    marks.SetOut(kRows, kRows[3], 45);
    ASSERT_TRUE(marks.Ready(kRows));
    const MarkedStretch s = *marks.Stretch(kRows);
    EXPECT_EQ(s.movies, (std::vector<std::string>{kRows[1], kRows[2], kRows[3]}));
    EXPECT_EQ(s.inFrame, 120);
    EXPECT_EQ(s.outFrame, 45);
    // The slider of each recording: from the in mark, whole, up to the out mark, nothing.
    EXPECT_EQ(marks.SpanIn(kRows, kRows[1], 1800), (MarkedSpan{120, 1799, true, false}));
    EXPECT_EQ(marks.SpanIn(kRows, kRows[2], 1800), (MarkedSpan{0, 1799, false, false}));
    EXPECT_EQ(marks.SpanIn(kRows, kRows[3], 1800), (MarkedSpan{0, 45, false, true}));
    EXPECT_FALSE(marks.SpanIn(kRows, kRows[0], 1800));
    EXPECT_FALSE(marks.SpanIn(kRows, kRows[2], 0));
}

TEST(ExportMarks, AMarkPastTheOtherOrOutsideTheListDropsTheOther) {
    ExportMarks marks;
    marks.SetIn(kRows, kRows[2], 10);
    marks.SetOut(kRows, kRows[2], 9);  // before the in mark: the in mark goes
    EXPECT_FALSE(marks.In());
    EXPECT_EQ(marks.Out(), (ClipMark{kRows[2], 9}));
    marks.SetIn(kRows, kRows[2], 9);  // the same frame: a stretch of one frame
    ASSERT_TRUE(marks.Ready(kRows));
    EXPECT_EQ(marks.SpanIn(kRows, kRows[2], 100), (MarkedSpan{9, 9, true, true}));
    marks.SetIn(kRows, kRows[3], 0);  // after the out mark: the out mark goes
    EXPECT_FALSE(marks.Out());
    // Another group's list: the marks of this one no longer make a stretch.
    marks.SetOut(kRows, kRows[3], 50);
    EXPECT_TRUE(marks.Ready(kRows));
    const std::vector<std::string> other = {"/c/N/A__S-9M.MOV"};
    EXPECT_FALSE(marks.Ready(other));
    marks.SetOut(other, other[0], 5);
    EXPECT_FALSE(marks.In()) << "an in mark of another list is dropped";
    marks.Clear();
    EXPECT_FALSE(marks.Out());
}

}  // namespace
}  // namespace quorva
