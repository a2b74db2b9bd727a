#pragma once

#include <string>

#include "crawl/run_inputs.h"

namespace kazerune {

class AreaDatabase;

// Why a run of the inputs cannot start, as a message for the user; empty
// when it can. Both front ends ask before anything of the earlier list (the
// output file, its journal) is touched, with the output's lock held: the
// output's folder must take files, and the area database must open and give
// the towns of the run (which the run reads again in its thread). A database
// that fails says in Japanese what is wrong and what to do (DatabaseError).
std::string RunStartRefusal(AreaDatabase& database, const RunInputs& inputs);

}  // namespace kazerune
