/*
 * Fetches a facility's two detail pages into the run's facility record and turns how each page
 * came into a PageArrival. ReadFacilityDetail empties the record and must run first, since the
 * service page only fills the fields that the facility page left empty. ParseServiceDetail then
 * writes the facility's row, and it is a hole's row unless both pages were read.
 */
#include "crawl/detail_pages.h"

#include "crawl/row_writer.h"
#include "crawl/run_context.h"
#include "parse/facility_page.h"
#include "parse/page_recognition.h"
#include "parse/service_page.h"

namespace kazerune {

namespace {

PageArrival ArrivalOf(const Page& page) {
  // A page that came as another page counts as NotThePage before arrival is looked at.
  if (page.notThePage) return PageArrival::NotThePage;
  return page.arrived ? PageArrival::Read : PageArrival::Failed;
}

}  // namespace

PageArrival ReadFacilityDetail(SiteAccess& site, const SiteConfig& config, const std::string& link,
                               FacilityFields& fields, const StopPoll& stopped) {
  // Emptying first keeps the previous facility's values out of this facility's row.
  fields.fill(std::string());
  const std::string url = config.HttpsUrl("/sfkohyoout/COP020100E00.do?" + link);
  const Page page = site.Get(url, IsFacilityPage);
  // The URL is set whatever the page's arrival, so a hole's row still holds it.
  fields[kPageUrlField] = url;
  ReadFacilityPage(page.lines, fields, stopped);
  return ArrivalOf(page);
}

PageArrival ReadServiceDetail(SiteAccess& site, const SiteConfig& config, const std::string& link,
                              FacilityFields& fields, const StopPoll& stopped) {
  const Page page = site.Get(config.HttpsUrl("/sfkohyoout/COP020202E00.do?" + link), IsServicePage);
  ReadServicePage(page.lines, fields, stopped);
  return ArrivalOf(page);
}

bool FacilityPagesRead(PageArrival facilityPage, PageArrival servicePage) {
  // A service page that failed outright still passes, because only one sent as another page counts
  // against the markup.
  return facilityPage == PageArrival::Read && servicePage != PageArrival::NotThePage;
}

PageArrival ParseFacilityDetail(RunContext& run, const std::string& link) {
  return ReadFacilityDetail(run.site, run.config, link, run.state.fields, run.stop.Poll());
}

PageArrival ParseServiceDetail(RunContext& run, const std::string& link, PageArrival facilityPage) {
  const PageArrival arrival = ReadServiceDetail(run.site, run.config, link, run.state.fields, run.stop.Poll());
  // A failure or a wrong page on either side gives the hole's row.
  if (facilityPage != PageArrival::Read || arrival != PageArrival::Read) {
    WriteHoleRow(run);
  } else {
    WriteFacilityRow(run);
  }
  return arrival;
}

}  // namespace kazerune
