// Moved to the test-support library: include "testsupport/Unprivileged.h".
#pragma once

#include "testsupport/Unprivileged.h"
