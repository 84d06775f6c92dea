// A temporary folder for one test, removed with everything in it: the card writer's tests' own.
#pragma once

#include "../cardwriter/temp_dir.h"

namespace quorva::telemetry::test {

using cardwriter::test::TempDir;

}  // namespace quorva::telemetry::test
