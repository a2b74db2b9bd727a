/*
 * Lists the core libraries' versions, asking libcurl and SQLite at run time; libxlsxwriter's
 * version is its header constant.
 */
#include "crawl/library_versions.h"

#include <curl/curl.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace kazerune {

std::vector<LibraryVersion> CoreLibraryVersions() {
  const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
  std::vector<LibraryVersion> versions{{"libcurl", curl->version}};
  // A libcurl that reports no TLS library gets no TLS entry.
  if (curl->ssl_version != nullptr) versions.push_back({"TLS", curl->ssl_version});
  versions.push_back({"SQLite", sqlite3_libversion()});
  versions.push_back({"libxlsxwriter", LXW_VERSION});
  return versions;
}

}  // namespace kazerune
