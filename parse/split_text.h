#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

// Appends the pieces of the text between the delimiters to the list, in
// order, without clearing it first. Empty pieces are left out: an empty text
// gives nothing, two delimiters in a row give no empty piece. The piece before
// a delimiter that ends the text is appended, as is the rest after the last
// delimiter. An empty delimiter splits nothing (the whole text is one piece).
void SplitText(std::string_view text, std::string_view delimiter, std::vector<std::string>& list);

}  // namespace kazerune
