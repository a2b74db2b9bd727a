#include "parse/page_lines.h"

#include <algorithm>

namespace kazerune {

namespace {

// Where the next CR and the next LF from a position are; each is searched for
// again (with memchr) only once the position has passed it, so the text is
// scanned once for each.
class LineEnds {
 public:
  explicit LineEnds(std::string_view text) : text_(text), nextCr_(Find('\r', 0)), nextLf_(Find('\n', 0)) {}

  // Where the line from `start` ends: at its CR or LF, or at the end of the text.
  std::size_t From(std::size_t start) {
    if (nextCr_ < start) nextCr_ = Find('\r', start);
    if (nextLf_ < start) nextLf_ = Find('\n', start);
    return std::min(nextCr_, nextLf_);
  }

 private:
  std::size_t Find(char end, std::size_t start) const {
    const std::size_t at = text_.find(end, start);
    return at == std::string_view::npos ? text_.size() : at;
  }

  std::string_view text_;
  std::size_t nextCr_;
  std::size_t nextLf_;
};

}  // namespace

PageLines PageLines::OfText(std::string text) { return OfText(std::make_shared<const std::string>(std::move(text))); }

PageLines PageLines::OfText(std::shared_ptr<const std::string> text) {
  PageLines page;
  page.text_ = std::move(text);
  const std::string_view all(*page.text_);
  LineEnds ends(all);
  // A detail page runs to about 40 bytes a line: room for lines of 32 bytes
  // on average spares the list its growth.
  page.lines_.reserve(all.size() / 32 + 1);
  std::size_t start = 0;
  while (start < all.size()) {
    const std::size_t end = ends.From(start);
    page.lines_.push_back(all.substr(start, end - start));
    if (end == all.size()) break;
    start = end + 1;
    if (all[end] == '\r' && start < all.size() && all[start] == '\n') ++start;
  }
  // A page of long lines gives back the room its list did not use.
  if (page.lines_.capacity() > 2 * page.lines_.size()) page.lines_.shrink_to_fit();
  return page;
}

PageLines::PageLines(const std::vector<std::string>& lines) { KeepEach(lines); }

PageLines::PageLines(std::initializer_list<std::string_view> lines) { KeepEach(lines); }

template <typename Lines>
void PageLines::KeepEach(const Lines& lines) {
  std::string joined;
  for (const std::string_view line : lines) joined += line;
  text_ = std::make_shared<const std::string>(std::move(joined));
  std::size_t start = 0;
  for (const std::string_view line : lines) {
    lines_.push_back(std::string_view(*text_).substr(start, line.size()));
    start += line.size();
  }
}

std::vector<std::string> SplitLines(std::string_view text) {
  const PageLines lines = PageLines::OfText(std::string(text));
  return {lines.begin(), lines.end()};
}

}  // namespace kazerune
