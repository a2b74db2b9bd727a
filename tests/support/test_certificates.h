#pragma once

#include <string>

namespace kazerune::testing {

// A certificate authority made for the tests, and a server certificate it
// signed for 127.0.0.1 and localhost, all in PEM. Made once per process.
struct TestCertificates {
  std::string authorityPem;
  std::string serverCertificatePem;
  std::string serverKeyPem;
};

const TestCertificates& LoopbackCertificates();

}  // namespace kazerune::testing
