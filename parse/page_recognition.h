#pragma once

#include <string>

#include "parse/facility_record.h"
#include "parse/page_lines.h"

namespace kazerune {

// Whether an answer of the site is the page that was asked for. The site's
// error pages (a busy system, maintenance, a broken sequence of screens) come
// with status 200 and in wordings of their own, so a page is known by what
// the page asked for always gives, never by the wording of an error.

// Whether the fields name a facility: its name (field 0) or its office
// number (field 12).
bool FacilityIdentified(const FacilityFields& fields);

// A facility's detail page names its facility when read alone.
bool IsFacilityPage(const PageLines& lines);

// A service detail page gives at least one of its values when read alone.
bool IsServicePage(const PageLines& lines);

// The text of the page's title element; empty when it has none.
std::string PageTitle(const PageLines& lines);

// What a reader of the page sees: each line's text without its tags, blank
// lines left out, one line each. Two answers with the same text show the
// same page, whatever tokens or session numbers their markup carries.
std::string PageText(const PageLines& lines);

}  // namespace kazerune
