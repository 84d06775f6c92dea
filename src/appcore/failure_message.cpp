/*
 * Builds the user's failure message and logs its reason to stderr next to the English text.
 */
#include "appcore/failure_message.h"

#include <cstdio>

namespace quorva {

std::string FailureMessage(UiTextId text, std::string_view why) {
    std::string message = UiText(text);
    // Without a reason nothing goes to stderr.
    if (why.empty()) return message;
    const std::string english = UiTextIn(kEnglishSlot, text);
    std::fprintf(stderr, "quorva: %s (%.*s)\n", english.c_str(), static_cast<int>(why.size()),
                 why.data());
    return message + "\n" + std::string(why);
}

}  // namespace quorva
