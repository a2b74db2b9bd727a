#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kazerune {

// The lines of a page, held in one buffer: the text is split where a line
// ends (CR, LF or CR LF) and the ends are dropped. Copies share the buffer;
// a line stays valid as long as any copy lives.
class PageLines {
 public:
  using value_type = std::string_view;
  using const_iterator = std::vector<std::string_view>::const_iterator;
  using iterator = const_iterator;

  PageLines() = default;
  // The lines of the text (shared with its other holders when given shared).
  static PageLines OfText(std::string text);
  static PageLines OfText(std::shared_ptr<const std::string> text);
  // These lines, each as it stands (a line end inside one is kept); not
  // explicit, so that a list of lines can be given wherever lines are read.
  PageLines(const std::vector<std::string>& lines);
  PageLines(std::initializer_list<std::string_view> lines);

  std::size_t size() const { return lines_.size(); }
  bool empty() const { return lines_.empty(); }
  std::string_view operator[](std::size_t index) const { return lines_[index]; }
  std::string_view front() const { return lines_.front(); }
  const_iterator begin() const { return lines_.begin(); }
  const_iterator end() const { return lines_.end(); }

 private:
  template <typename Lines>
  void KeepEach(const Lines& lines);

  std::shared_ptr<const std::string> text_;
  std::vector<std::string_view> lines_;
};

// The lines of a text, split as PageLines splits it, each as a string of its own.
std::vector<std::string> SplitLines(std::string_view text);

}  // namespace kazerune
