// A failure as the user is told of it: the viewer's own message text, and the reason the
// cores worked out (a reader's or a join's `why`) on a second line.
#pragma once

#include <string>
#include <string_view>

#include "appcore/ui_text.h"

namespace quorva {

// The message text in the chosen language, then "\n" and the reason; the text alone when
// there is no reason. The reason is also written to stderr with the message's English text
// ("quorva: <text> (<why>)", as quorva-cli writes its failures), for whoever runs the viewer
// from a terminal or keeps its log.
std::string FailureMessage(UiTextId text, std::string_view why);

}  // namespace quorva
