#include "crawl/detail_pages.h"

#include "crawl/row_writer.h"
#include "crawl/run_context.h"
#include "parse/facility_page.h"
#include "parse/service_page.h"

namespace kazerune {

namespace {

// The lines of the page at the URL; none when no answer arrived.
std::vector<std::string> FetchPageLines(RunContext& run, const std::string& url) {
  Page page = run.site.Get(url);
  if (!page.arrived) return {};
  return std::move(page.lines);
}

}  // namespace

void ParseFacilityDetail(RunContext& run, const std::string& link) {
  FacilityFields& fields = run.state.FacilityFields;
  fields.fill(std::string());
  const std::string url = run.config.HttpsUrl("/sfkohyoout/COP020100E00.do?" + link);
  const std::vector<std::string> lines = FetchPageLines(run, url);
  fields[kPageUrlField] = url;
  ReadFacilityPage(lines, fields, run.stop.Poll());
}

void ParseServiceDetail(RunContext& run, const std::string& link) {
  const std::string url = run.config.HttpsUrl("/sfkohyoout/COP020202E00.do?" + link);
  ReadServicePage(FetchPageLines(run, url), run.state.FacilityFields, run.stop.Poll());
  WriteFacilityRow(run);
}

}  // namespace kazerune
