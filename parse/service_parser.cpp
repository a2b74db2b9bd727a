/*
 * Here parsing a detail link does nothing, and every label gives -1.
 */
#include "parse/service_parser.h"

#include "crawl/run_context.h"

namespace kazerune {

void ParseServiceDetail(RunContext&, const std::string&) {}
int ServiceLabelIndex(std::string_view) { return -1; }

}  // namespace kazerune
