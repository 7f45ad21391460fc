// Moved to the test-support library: include "testsupport/Env.h".
#pragma once

#include "testsupport/Env.h"
