#include "crawl/detail_pages.h"

#include "crawl/row_writer.h"
#include "crawl/run_context.h"
#include "parse/facility_page.h"
#include "parse/service_page.h"

namespace kazerune {

namespace {

// The lines of the page at the URL; none when no answer arrived.
PageLines FetchPageLines(SiteAccess& site, const std::string& url) {
  Page page = site.Get(url);
  if (!page.arrived) return {};
  return std::move(page.lines);
}

}  // namespace

bool ReadFacilityDetail(SiteAccess& site, const SiteConfig& config, const std::string& link, FacilityFields& fields,
                        const StopPoll& stopped) {
  fields.fill(std::string());
  const std::string url = config.HttpsUrl("/sfkohyoout/COP020100E00.do?" + link);
  const PageLines lines = FetchPageLines(site, url);
  fields[kPageUrlField] = url;
  ReadFacilityPage(lines, fields, stopped);
  return !lines.empty();
}

void ReadServiceDetail(SiteAccess& site, const SiteConfig& config, const std::string& link, FacilityFields& fields,
                       const StopPoll& stopped) {
  const std::string url = config.HttpsUrl("/sfkohyoout/COP020202E00.do?" + link);
  ReadServicePage(FetchPageLines(site, url), fields, stopped);
}

bool ParseFacilityDetail(RunContext& run, const std::string& link) {
  return ReadFacilityDetail(run.site, run.config, link, run.state.fields, run.stop.Poll());
}

void ParseServiceDetail(RunContext& run, const std::string& link) {
  ReadServiceDetail(run.site, run.config, link, run.state.fields, run.stop.Poll());
  WriteFacilityRow(run);
}

}  // namespace kazerune
