/*
 * Parses Windows-style proxy and bypass lists as plain text. Entries splits a list at any of the
 * given separator characters and skips empty runs. Matches compares text case-insensitively with
 * "*" wildcards, and both public functions build on these two.
 */
#include "net/proxy_list.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kazerune {

namespace {

std::vector<std::string_view> Entries(std::string_view list, std::string_view separators) {
  std::vector<std::string_view> entries;
  for (std::size_t start = list.find_first_not_of(separators); start != std::string_view::npos;) {
    const std::size_t stop = std::min(list.find_first_of(separators, start), list.size());
    entries.push_back(list.substr(start, stop - start));
    start = list.find_first_not_of(separators, stop);
  }
  return entries;
}

bool SameLetter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Whether text matches pattern, where "*" stands for any run of characters.
bool Matches(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && SameLetter(pattern[p], text[t])) {
      ++p, ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a star, the star swallows one more text character and the rest of the
      // pattern is tried again: "*.jp" against "a.b.jp" backtracks until ".jp" lines up at the
      // end.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

std::string ProxyForHttps(std::string_view list) {
  std::string_view forEveryScheme;
  for (const std::string_view entry : Entries(list, "; \t")) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos) {
      // Only the first entry without a scheme is kept, and a later https= entry still overrides
      // it.
      if (forEveryScheme.empty()) forEveryScheme = entry;
    } else if (Matches("https", entry.substr(0, equals))) {
      return std::string(entry.substr(equals + 1));
    }
  }
  return std::string(forEveryScheme);
}

bool BypassesProxy(std::string_view bypassList, std::string_view host) {
  for (const std::string_view entry : Entries(bypassList, ";, \t\r\n")) {
    // "<local>", in any case, matches hosts without a dot; every other entry is a wildcard pattern
    // over the host.
    if (Matches("<local>", entry) ? host.find('.') == std::string_view::npos : Matches(entry, host)) return true;
  }
  return false;
}

}  // namespace kazerune
