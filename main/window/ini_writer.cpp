/*
 * Sets keys in one section of an INI file and keeps the rest of the file as it was. IniText splits
 * the file into lines and remembers its line end and whether it starts with the byte order mark.
 * Set edits those lines, and WriteIniKeys writes the text back in one atomic write. Section and
 * key names match regardless of ASCII case.
 */
#include "main/window/ini_writer.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "net/ini_section.h"
#include "net/system_text.h"
#include "net/text_file.h"
#include "parse/file_path.h"
#include "parse/text_routines.h"

namespace kazerune::gui {

namespace {

bool SameName(std::string_view left, std::string_view right) {
  // Bytes are folded one at a time, so only ASCII letters match across case. Names of different
  // lengths never match.
  return std::ranges::equal(left, right,
                            [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

bool IsComment(std::string_view line) {
  line = Trimmed(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The name of a "[name]" line; nothing for any other line.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trimmed(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return Trimmed(line.substr(1, line.size() - 2));
}

bool HasKey(std::string_view line, std::string_view key) {
  const std::size_t equals = line.find('=');
  // Comment lines never count as keys, even with an '='. The name is trimmed first, so "  Width =
  // 3" has the key "width".
  return equals != std::string_view::npos && !IsComment(line) && SameName(Trimmed(line.substr(0, equals)), key);
}

// The file as lines without their ends, and the line end it uses.
class IniText {
 public:
  explicit IniText(const std::filesystem::path& file) {
    // A file that cannot be opened reads as empty text, and Set then appends the section. Binary
    // mode keeps any '\r' for the line-end check.
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (text.starts_with(kIniByteOrderMark)) {
      byteOrderMark_ = kIniByteOrderMark;
      text.erase(0, kIniByteOrderMark.size());
    }
    const std::size_t firstBreak = text.find('\n');
    // The first line break decides the line end. A file with no break keeps the system's line end.
    if (firstBreak != std::string::npos) lineEnd_ = firstBreak > 0 && text[firstBreak - 1] == '\r' ? "\r\n" : "\n";
    // A final line without an end is kept, but a trailing break adds no empty line: "a\nb\n" gives
    // {"a", "b"}.
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t stop = std::min(text.find('\n', start), text.size());
      std::string line = text.substr(start, stop - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines_.push_back(std::move(line));
      start = stop + 1;
    }
  }

  void Set(const std::string& utf8Section, const std::string& utf8Key, const std::string& utf8Value) {
    // A file without a byte order mark is taken to be in the ANSI code page. Names and values are
    // converted before they are compared or written.
    const std::string section = Encoded(utf8Section), key = Encoded(utf8Key);
    const std::string entry = key + "=" + Encoded(utf8Value);
    auto header = std::ranges::find_if(lines_, [&](const std::string& line) {
      const auto name = SectionName(line);
      return name && SameName(*name, section);
    });
    // A missing section is appended at the end of the file together with its key.
    if (header == lines_.end()) {
      lines_.push_back("[" + section + "]");
      lines_.push_back(entry);
      return;
    }
    // The section runs up to the next header or to the end of the file.
    const auto end = std::find_if(header + 1, lines_.end(), [](const std::string& line) { return SectionName(line); });
    const auto existing = std::find_if(header + 1, end, [&](const std::string& line) { return HasKey(line, key); });
    // Only the first line with the key is replaced; any later duplicates stay.
    if (existing != end) {
      *existing = entry;
      return;
    }
    auto after = end;
    while (after != header + 1 && Trimmed(*(after - 1)).empty()) --after;
    lines_.insert(after, entry);
  }

  std::string Text() const {
    std::string text = byteOrderMark_;
    // Every line gets the line end, the last one included.
    for (const std::string& line : lines_) text += line + lineEnd_;
    return text;
  }

 private:
  // Text of the program in the file's encoding.
  std::string Encoded(const std::string& utf8) const { return byteOrderMark_.empty() ? ToAnsiCodePage(utf8) : utf8; }

  std::vector<std::string> lines_;
  std::string lineEnd_ = std::string(SystemLineEnd());
  std::string byteOrderMark_;
};

}  // namespace

void WriteIniKeys(const std::filesystem::path& file, const std::string& section,
                  const std::vector<std::pair<std::string, std::string>>& keys) {
  IniText text(file);
  // Keys are set in order, so a key given twice keeps its later value.
  for (const auto& [key, value] : keys) text.Set(section, key, value);
  WriteFileAtomically(file, text.Text());
}

}  // namespace kazerune::gui
