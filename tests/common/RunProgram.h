// Moved to the test-support library: include "testsupport/Program.h".
#pragma once

#include "testsupport/Program.h"
