/*
 * Checks the text shown for a failure and the line logged for it. The shown text is the UI text in
 * the chosen language, with the reason on a second line. Standard error gets the English text with
 * the reason in parentheses after "quorva: ". With an empty reason only the text is returned and
 * nothing is logged. The fixture records the language slot when it is built and restores it in
 * TearDown, because the tests change the process-wide slot.
 */
#include "appcore/failure_message.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

class FailureMessageTest : public ::testing::Test {
  protected:
    // The slot is restored through a locale name: "ja" picks the Japanese slot, and "C" picks the
    // English one for any other slot.
    void TearDown() override { ChooseLanguageSlotFor(before_ == kJapaneseSlot ? "ja" : "C"); }
    // Initialised when the fixture is constructed, before the test body chooses another language.
    const int before_ = LanguageSlot();
};

TEST_F(FailureMessageTest, TheReasonFollowsTheTextOnASecondLineAndGoesToStderrInEnglish) {
    ChooseLanguageSlotFor("ja_JP.UTF-8");
    testing::internal::CaptureStderr();
    const std::string shown = FailureMessage(UiTextId::kJoinFailed, "cannot read A.MP4: no moov");
    const std::string logged = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown,
              UiTextIn(kJapaneseSlot, UiTextId::kJoinFailed) + "\ncannot read A.MP4: no moov");
    EXPECT_EQ(logged, "quorva: " + UiTextIn(kEnglishSlot, UiTextId::kJoinFailed) +
                          " (cannot read A.MP4: no moov)\n");
}

TEST_F(FailureMessageTest, WithoutAReasonTheTextStandsAloneAndNothingIsLogged) {
    ChooseLanguageSlotFor("C");
    testing::internal::CaptureStderr();
    EXPECT_EQ(FailureMessage(UiTextId::kMovieOpenFailed, ""),
              UiTextIn(kEnglishSlot, UiTextId::kMovieOpenFailed));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
}  // namespace quorva
