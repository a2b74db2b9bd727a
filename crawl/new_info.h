#pragma once

namespace kazerune {

struct RunContext;

// The new-information mode: fetches the newly published records of every
// ticked prefecture and writes them with their dates.
void FetchNewInformation(RunContext& run);

}  // namespace kazerune
