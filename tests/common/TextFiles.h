// Moved to the test-support library: include "testsupport/Files.h".
#pragma once

#include "testsupport/Files.h"
