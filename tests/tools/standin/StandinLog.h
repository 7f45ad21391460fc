// The stand-in's log: one line per event, appended with a single write so
// that several stand-ins can share one file; nothing is kept back.
#pragma once

#include <string>

namespace standin {

// Opens the file named by QUILL_STANDIN_LOG (appending); without it the
// log goes nowhere.
void OpenLog();
// Writes `line` and a newline.
void LogLine(const std::string& line);
// CLOCK_MONOTONIC in seconds with microseconds, as "12345.678901": the same
// clock in every process, so a test can compare it with its own.
std::string Now();

}  // namespace standin
