// The attribution of a map file as plain text, and text made safe to stand in the map
// page's markup. A map file is not trusted: its attribution is never markup.
#pragma once

#include "appcore/text_bytes.h"

#include <string>
#include <string_view>

namespace quorva {

inline constexpr size_t kAttributionCharacters = 200;

// Tags removed, the usual character references decoded (&amp; &lt; &gt; &quot; &apos;
// &nbsp; &copy; and numeric ones), control characters dropped, runs of white space folded
// to one space, cut to 200 characters (never inside one).
std::string AttributionPlainText(std::string_view html);

// EscapeHtml (&, <, >, " and ' as character references) comes with it: the text shows as it is.

}  // namespace quorva
