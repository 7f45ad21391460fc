// Leaks of the system's font library, which Qt's text rendering loads and
// never frees; only the leak checker reads this.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
