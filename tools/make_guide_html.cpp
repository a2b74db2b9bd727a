// Build-time generator of the user guide as one HTML page: the Markdown of
// docs/guide-ja.md rendered by cmark-gfm with its tables, Japanese lines
// joined without the space a line break would become, its headings given the
// anchors that its table of contents links to, and its pictures embedded as
// data: URIs with their captions shown; long code lines wrap. Fails when a link inside the page has no heading, a
// picture is missing or a table is left as text.
//
// make_guide_html GUIDE.md OUTPUT.html

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr const char* kStyle =
    "body{font-family:'Yu Gothic UI','Meiryo','IPAGothic',sans-serif;line-height:1.7;max-width:60em;"
    "margin:2em auto;padding:0 1em;color:#222}"
    "h1,h2{border-bottom:1px solid #ccc;padding-bottom:.2em}"
    "table{border-collapse:collapse;margin:1em 0}th,td{border:1px solid #bbb;padding:.3em .6em;vertical-align:top}"
    "th{background:#f0f0f0}code{background:#f4f4f4;padding:0 .2em}"
    "th:first-child,td:first-child{min-width:6em}"
    "pre{background:#f4f4f4;padding:.8em;white-space:pre-wrap;overflow-wrap:anywhere}pre code{padding:0}"
    "img{max-width:100%;border:1px solid #ddd}figure{margin:1em 0}figcaption{color:#555;font-size:.9em}"
    "blockquote{border-left:4px solid #ccc;margin-left:0;padding-left:1em}";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Base64(const std::string& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += {kDigits[n >> 18], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63], kDigits[n & 63]};
  }
  if (i + 1 == bytes.size()) {
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    out += {kDigits[n >> 18], kDigits[(n >> 12) & 63], '=', '='};
  } else if (i + 2 == bytes.size()) {
    const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8);
    out += {kDigits[n >> 18], kDigits[(n >> 12) & 63], kDigits[(n >> 6) & 63], '='};
  }
  return out;
}

// The next code point of UTF-8 text, advancing `at`.
char32_t NextCodePoint(const std::string& text, std::size_t& at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
  char32_t point = length == 1 ? byte : byte & (0x7F >> length);
  for (int k = 1; k < length && at + k < text.size(); ++k) point = (point << 6) | (text[at + k] & 0x3F);
  at += length;
  return point;
}

// Punctuation and symbols that a heading's anchor leaves out: ASCII ones but
// "-" and "_", and the CJK and full-width ones.
bool LeftOut(char32_t point) {
  if (point < 0x80) return !(std::isalnum(static_cast<int>(point)) || point == '-' || point == '_' || point == ' ');
  if (point >= 0x3000 && point <= 0x303F) return point != 0x3005 && point != 0x3006 && point != 0x3007;
  if (point == 0x30FB) return true;  // ・
  return (point >= 0xFF01 && point <= 0xFF0F) || (point >= 0xFF1A && point <= 0xFF20) ||
         (point >= 0xFF3B && point <= 0xFF40) || (point >= 0xFF5B && point <= 0xFF65);
}

// Letters written without spaces between them: kana, kanji and the
// full-width forms.
bool IsWide(char32_t point) { return point >= 0x3000 && point <= 0xFFEF; }

// The text a node begins (or ends) with, looking into its children.
const char* EdgeText(cmark_node* node, bool last) {
  while (node && cmark_node_get_type(node) != CMARK_NODE_TEXT && cmark_node_get_type(node) != CMARK_NODE_CODE) {
    node = last ? cmark_node_last_child(node) : cmark_node_first_child(node);
  }
  return node ? cmark_node_get_literal(node) : nullptr;
}

// The last (or first) letter of a node's text; 0 when it has none.
char32_t EdgeLetter(cmark_node* node, bool last) {
  const char* text = EdgeText(node, last);
  if (!text || !*text) return 0;
  const std::string literal = text;
  std::size_t at = last ? literal.size() - 1 : 0;
  while (at > 0 && (static_cast<unsigned char>(literal[at]) & 0xC0) == 0x80) --at;
  return NextCodePoint(literal, at);
}

// Japanese punctuation (、。「」（）…), which takes no space beside it.
bool IsWidePunctuation(char32_t point) { return point >= 0x80 && LeftOut(point); }

// Whether the line break between the two letters is no space in Japanese:
// between two Japanese letters, and beside Japanese punctuation (the space
// stays between a Japanese letter and a Latin one: "Kazerune は").
bool JoinedWithoutSpace(char32_t before, char32_t after) {
  return (IsWide(before) && IsWide(after)) || IsWidePunctuation(before) || IsWidePunctuation(after);
}

// A line break inside a paragraph becomes a space in the browser; where
// Japanese has none, such breaks are dropped.
void JoinJapaneseLines(cmark_node* document) {
  std::vector<cmark_node*> breaks;
  cmark_iter* iter = cmark_iter_new(document);
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter);
    if (event == CMARK_EVENT_ENTER && cmark_node_get_type(node) == CMARK_NODE_SOFTBREAK &&
        JoinedWithoutSpace(EdgeLetter(cmark_node_previous(node), true), EdgeLetter(cmark_node_next(node), false))) {
      breaks.push_back(node);
    }
  }
  cmark_iter_free(iter);
  for (cmark_node* node : breaks) cmark_node_free(node);
}

// A paragraph that begins with "|" is a table the parser did not take.
void CheckNoTableLeftAsText(cmark_node* document) {
  cmark_iter* iter = cmark_iter_new(document);
  int line = 0;
  for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
    cmark_node* node = cmark_iter_get_node(iter);
    const char* text = nullptr;
    if (event == CMARK_EVENT_ENTER && cmark_node_get_type(node) == CMARK_NODE_PARAGRAPH &&
        (text = EdgeText(node, false)) && text[0] == '|') {
      line = cmark_node_get_start_line(node);
      break;
    }
  }
  cmark_iter_free(iter);
  if (line) throw std::runtime_error("a table left as text at line " + std::to_string(line));
}

// The guide's Markdown as HTML, with its tables.
std::string RenderMarkdown(const std::string& markdown) {
  cmark_gfm_core_extensions_ensure_registered();
  const std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(cmark_parser_new(CMARK_OPT_DEFAULT),
                                                                           &cmark_parser_free);
  cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension("table"));
  cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
  const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> document(cmark_parser_finish(parser.get()),
                                                                         &cmark_node_free);
  CheckNoTableLeftAsText(document.get());
  JoinJapaneseLines(document.get());
  const std::unique_ptr<char, decltype(&std::free)> html(
      cmark_render_html(document.get(), CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser.get())),
      &std::free);
  return html.get();
}

std::string DecodeEntities(std::string text) {
  for (const auto& [entity, character] :
       {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string(entity).size(), character);
    }
  }
  return text;
}

// The anchor of a heading as the Markdown viewers make it: the text in lower
// case, punctuation left out, spaces turned into hyphens.
std::string Anchor(const std::string& headingHtml) {
  const std::string text = DecodeEntities(std::regex_replace(headingHtml, std::regex("<[^>]*>"), ""));
  std::string anchor;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t start = at;
    const char32_t point = NextCodePoint(text, at);
    if (LeftOut(point)) continue;
    if (point == ' ') {
      anchor += '-';
    } else if (point < 0x80) {
      anchor += static_cast<char>(std::tolower(static_cast<int>(point)));
    } else {
      anchor += text.substr(start, at - start);
    }
  }
  return anchor;
}

// Every heading gets its anchor as its id; returns the anchors.
std::set<std::string> AddHeadingIds(std::string& html) {
  static const std::regex heading("<h([1-6])>([\\s\\S]*?)</h\\1>");
  std::set<std::string> anchors;
  std::string out;
  auto rest = html.cbegin();
  for (std::sregex_iterator it(html.cbegin(), html.cend(), heading), end; it != end; ++it) {
    const std::string anchor = Anchor((*it)[2]);
    anchors.insert(anchor);
    out.append(rest, (*it)[0].first);
    out += "<h" + (*it)[1].str() + " id=\"" + anchor + "\">" + (*it)[2].str() + "</h" + (*it)[1].str() + ">";
    rest = (*it)[0].second;
  }
  out.append(rest, html.cend());
  html = std::move(out);
  return anchors;
}

// The links inside the page must reach a heading; cmark writes a link's
// non-ASCII letters percent-encoded.
void CheckLinks(const std::string& html, const std::set<std::string>& anchors) {
  static const std::regex link("href=\"#([^\"]*)\"");
  for (std::sregex_iterator it(html.cbegin(), html.cend(), link), end; it != end; ++it) {
    std::string target;
    const std::string encoded = (*it)[1];
    for (std::size_t at = 0; at < encoded.size(); ++at) {
      if (encoded[at] == '%' && at + 2 < encoded.size()) {
        target += static_cast<char>(std::stoi(encoded.substr(at + 1, 2), nullptr, 16));
        at += 2;
      } else {
        target += encoded[at];
      }
    }
    if (!anchors.count(target)) throw std::runtime_error("link to a heading that is not there: #" + target);
  }
}

// A picture alone in its paragraph becomes a figure whose caption, under
// it, is its alternative text.
void AddCaptions(std::string& html) {
  static const std::regex picture("<p><img src=\"([^\"]*)\" alt=\"([^\"]*)\" /></p>");
  html = std::regex_replace(html, picture, "<figure><img src=\"$1\" alt=\"$2\" /><figcaption>$2</figcaption></figure>");
}

// The pictures as data: URIs.
void EmbedPictures(std::string& html, const std::filesystem::path& folder) {
  static const std::regex picture("src=\"([^\"]+\\.png)\"");
  std::string out;
  auto rest = html.cbegin();
  for (std::sregex_iterator it(html.cbegin(), html.cend(), picture), end; it != end; ++it) {
    out.append(rest, (*it)[0].first);
    out += "src=\"data:image/png;base64," + Base64(ReadFile(folder / (*it)[1].str())) + "\"";
    rest = (*it)[0].second;
  }
  out.append(rest, html.cend());
  html = std::move(out);
}

std::string Title(const std::string& markdown) {
  const std::size_t start = markdown.find("# ");
  if (start == std::string::npos) return "Kazerune";
  return markdown.substr(start + 2, markdown.find('\n', start) - start - 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_guide_html GUIDE.md OUTPUT.html\n";
    return 2;
  }
  try {
    const std::filesystem::path guide = argv[1];
    const std::string markdown = ReadFile(guide);
    std::string body = RenderMarkdown(markdown);
    const std::set<std::string> anchors = AddHeadingIds(body);
    CheckLinks(body, anchors);
    AddCaptions(body);
    EmbedPictures(body, guide.parent_path());
    std::ofstream out(argv[2], std::ios::binary);
    out << "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>" << Title(markdown)
        << "</title>\n<style>" << kStyle << "</style>\n</head>\n<body>\n"
        << body << "</body>\n</html>\n";
    if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + argv[2]);
  } catch (const std::exception& error) {
    std::cerr << "make_guide_html: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
