// How the tool sets up the C library for its output; one small file per platform.
#pragma once

namespace qarnolog::dissect {

// Dates follow the user's locale, unless LC_ALL, LC_TIME or LANG (the first one set) asks for
// the fixed "C" or "POSIX" locale, on every platform alike. Standard output ends lines in LF
// (on Windows it is switched to binary mode).
void PrepareConsole();

}  // namespace qarnolog::dissect
