// fixture_site FOLDER [OPTION...]: the fixture site of tests/data/pages/site
// on 127.0.0.1, for trying the window or kazerune-cli by hand (and for the
// guide's screenshots). Writes the test certificate authority to
// FOLDER/ca.pem, prints the lines of the section [Site] of db/zrk.ini that
// reach the site, and serves until SIGINT or SIGTERM. SIGUSR1 has it stop
// listening (as a site that went away) and SIGUSR2 listen again on the same
// ports; SIGHUP has the pages of the options below answer normally from then on.
//
// Options, for trying how a run deals with a troubled site:
//   --all-towns     nothing left out, and every other town's search lists the
//                   facilities of 千代田区
//   --fail-first N  the facility page of 1310100029 answers 500 to its first N requests
//   --rate-limit    that page answers its first request with 429 and "Retry-After: 2"
//   --never         that page always answers 500
//   --stall         that page's answer never comes (until the site shuts down)
//   --cut           that page's connection is closed in the middle of its body
//   --maintenance   the search entry page answers a maintenance page (status 200)
//   --error-pages   the site's error pages, with status 200, in place of pages:
//                   that facility page answers a busy system's page, and the
//                   search of 港区 a page of a broken sequence of screens

#include <pthread.h>
#include <signal.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_files.h"

using namespace kazerune::testing;

namespace {

constexpr const char* kEntryPath = "/sfkohyoout/COP000100E0000.do";
constexpr const char* kSearchPath = "/sfkohyoout/COP000101E01.do";
constexpr const char* kMinatoSearch = "&vo_headVO_townCode=13103&";
constexpr const char* kTroubledPage = "/sfkohyoout/COP020100E00.do?PREF_CD=13&JIGYOSYO_CD=1310100029&SERVICE_CD=22";

SiteAnswer TroubledPageWhole() { return {.body = ReadFileBytes(TestData("pages/site/facility_1310100029.html"))}; }

// Applies the options to the site; false for one it does not know.
bool ApplyOptions(LoopbackSite& site, const std::vector<std::string>& options) {
  const SiteAnswer page = TroubledPageWhole();
  for (std::size_t index = 0; index < options.size(); ++index) {
    const std::string& option = options[index];
    if (option == "--all-towns") {
      ServeWholeSitePages(site);
      site.AddPost("/sfkohyoout/COP000101E01.do", ReadFileBytes(TestData("pages/site/result_13101.html")));
    } else if (option == "--fail-first" && index + 1 < options.size()) {
      std::vector<SiteAnswer> answers(std::stoul(options[++index]), SiteAnswer{.status = 500});
      answers.push_back(page);
      site.Serve("GET", kTroubledPage, answers);
    } else if (option == "--rate-limit") {
      site.Serve("GET", kTroubledPage, {SiteAnswer{.status = 429, .headers = {{"Retry-After", "2"}}}, page});
    } else if (option == "--never") {
      site.Serve("GET", kTroubledPage, {SiteAnswer{.status = 500}});
    } else if (option == "--stall" || option == "--cut") {
      const auto delivery =
          option == "--stall" ? SiteAnswer::Delivery::StallBeforeAnswer : SiteAnswer::Delivery::CutShort;
      site.Serve("GET", kTroubledPage, {SiteAnswer{.body = page.body, .delivery = delivery}});
    } else if (option == "--maintenance") {
      site.AddGet(kEntryPath, "<html><body>ただいまメンテナンス中です</body></html>");
    } else if (option == "--error-pages") {
      site.AddGet(kTroubledPage, ReadFileBytes(TestData("pages/errors/busy.html")));
      site.AddPostFor(kSearchPath, kMinatoSearch, ReadFileBytes(TestData("pages/errors/transition.html")));
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: fixture_site FOLDER [--all-towns] [--fail-first N] [--rate-limit] [--never] [--stall] [--cut] "
                 "[--maintenance] [--error-pages]\n";
    return 2;
  }
  // Blocked before the site's threads start, so that they inherit the mask
  // and only the wait below receives the signals.
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGINT, SIGTERM, SIGUSR1, SIGUSR2, SIGHUP}) sigaddset(&signals, signal);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    const std::filesystem::path caFile = std::filesystem::absolute(argv[1]) / "ca.pem";
    WriteFileBytes(caFile, LoopbackCertificates().authorityPem);
    LoopbackSite site;
    ServeSitePages(site, TestData("pages/site"));
    if (!ApplyOptions(site, std::vector<std::string>(argv + 2, argv + argc))) {
      std::cerr << "fixture_site: unknown option\n";
      return 2;
    }
    std::cout << "Host=" << site.HttpsHost() << "\nHttpHost=" << site.HttpHost() << "\nCaFile=" << caFile.string()
              << std::endl;
    for (int received = 0; sigwait(&signals, &received) == 0;) {
      if (received == SIGUSR1) {
        site.StopListening();
      } else if (received == SIGUSR2) {
        site.ListenAgain();
      } else if (received == SIGHUP) {
        site.Serve("GET", kTroubledPage, {TroubledPageWhole()});
        site.AddGet(kEntryPath, ReadFileBytes(TestData("pages/site/entry.html")));
        site.AddPostFor(kSearchPath, kMinatoSearch, ReadFileBytes(TestData("pages/site/result_13103.html")));
      } else {
        break;
      }
    }
  } catch (const std::exception& error) {
    std::cerr << "fixture_site: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
