#pragma once

#include <functional>

// Runs the work of the program named program ("vek", "pfh") and returns the exit status it
// ends with. Output to a file or a pipe goes out in large blocks; a terminal keeps its lines. A
// failed allocation that reaches here, once the run's files have been put back or removed on
// the way out, is "program: out of memory" (status 5). Output that never arrived must not pass
// for success: a status of 0 becomes 6, after "program: standard output: reason".
int runProgram(const char* program, const std::function<int()>& work);
