// No tests: settings of the sanitizers for the whole engine test program.
//
// glibc's mktime re-reads the time zone on every call (tzset_internal frees and copies its name when
// TZ is unset), under a lock of glibc's own that ThreadSanitizer cannot see. libzip calls mktime for
// the time stamps of the members of every archive it opens, so package readers on several threads
// at once would be reported though nothing races.
extern "C" const char* __tsan_default_suppressions() { return "race:tzset_internal\n"; }
