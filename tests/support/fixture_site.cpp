// fixture_site FOLDER: the fixture site of tests/data/pages/site on
// 127.0.0.1, for trying the window or kazerune-cli by hand (and for the
// guide's screenshots). Writes the test certificate authority to
// FOLDER/ca.pem, prints the lines of the section [Site] of db/zrk.ini that
// reach the site, and serves until SIGINT or SIGTERM.

#include <pthread.h>
#include <signal.h>

#include <exception>
#include <filesystem>
#include <iostream>

#include "tests/support/loopback_site.h"
#include "tests/support/site_pages.h"
#include "tests/support/test_certificates.h"
#include "tests/support/test_files.h"

using namespace kazerune::testing;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: fixture_site FOLDER\n";
    return 2;
  }
  // Blocked before the site's threads start, so that they inherit the mask
  // and only the wait below receives the signals.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  try {
    const std::filesystem::path caFile = std::filesystem::absolute(argv[1]) / "ca.pem";
    WriteFileBytes(caFile, LoopbackCertificates().authorityPem);
    LoopbackSite site;
    ServeSitePages(site, TestData("pages/site"));
    std::cout << "Host=" << site.HttpsHost() << "\nHttpHost=" << site.HttpHost() << "\nCaFile=" << caFile.string()
              << std::endl;
    int received = 0;
    sigwait(&stopSignals, &received);
  } catch (const std::exception& error) {
    std::cerr << "fixture_site: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
