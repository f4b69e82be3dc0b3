#pragma once
// UTF-8 to code points. Bytes that are not valid UTF-8 become U+FFFD each, so bad text shows
// as replacement marks instead of vanishing or running past the end.
#include <string>
#include <string_view>

namespace engine {

std::u32string decodeUtf8(std::string_view text);
/// Removes the last code point (what Backspace does to typed text).
void popLastCodePoint(std::string& text);

}  // namespace engine
