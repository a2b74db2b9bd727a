#pragma once

// A run around the detail pages of one facility: the parsers' context over a
// fake site, with the CSV file open in a temporary folder.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "crawl/run_context.h"
#include "parse/cp932.h"
#include "parse/facility_record.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_site.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_files.h"

namespace kazerune::testing {

// Expected values by field; every field not named is expected empty.
using FieldValues = std::map<int, std::string>;

// One facility on the fixture site (tests/data/pages/site).
inline constexpr const char* kSakuraLink = "PREF_CD=13&JIGYOSYO_CD=1310100011&SERVICE_CD=46";
inline constexpr const char* kHabatakiLink = "PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22";
inline constexpr const char* kMinatoLink = "PREF_CD=13&JIGYOSYO_CD=1310300015&SERVICE_CD=33";

struct ParserFixture : ::testing::Test {
  static constexpr const char* kLink = "PREF_CD=13&JIGYOSYO_CD=1310100001&SERVICE_CD=11";

  TempDir dir;
  RunState state;
  RunInputs inputs;
  RunFlags flags;
  RecordingHost host;
  FakeSite site;
  SiteConfig config;
  StopRequest stop;
  RunContext run{state, inputs, flags, host, site, config, stop, testing::NoWaitClock()};

  ParserFixture() {
    config.host = "site.test:8443";
    state.csv.Open(dir / "out.csv");
  }

  static std::string FacilityUrl(const std::string& link) {
    return "https://site.test:8443/sfkohyoout/COP020100E00.do?" + link;
  }
  static std::string ServiceUrl(const std::string& link) {
    return "https://site.test:8443/sfkohyoout/COP020202E00.do?" + link;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string page;
    for (const std::string& line : lines) page += line + "\n";
    return page;
  }
  static std::string SitePage(const std::string& name) { return ReadFileBytes(TestData("pages/site/" + name)); }
  static std::string BrokenPage(const std::string& name) { return ReadFileBytes(TestData("pages/" + name)); }

  // Asks the run to stop while the page at the URL is being fetched.
  void StopDuringRequestOf(const std::string& url) {
    site.OnRequest([this, url](const std::string& request) {
      if (request == "GET " + url) stop.Request();
    });
  }

  // The CSV file's rows so far, as program text.
  std::string CsvText() {
    state.csv.Close();
    return FromShiftJis(ReadFileBytes(dir / "out.csv"));
  }

  void ExpectFields(const FieldValues& expected) const {
    for (int field = 0; field < kFacilityFieldCount; ++field) {
      const auto found = expected.find(field);
      EXPECT_EQ(state.fields[field], found == expected.end() ? "" : found->second)
          << "field " << field << " (" << ColumnName(field) << ")";
    }
  }
};

}  // namespace kazerune::testing
