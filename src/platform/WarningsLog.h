#pragma once

#include <string>
#include <vector>

// The warnings log: every warning, message and report line also goes to the log files
// ("warnings.log", and the file named by the "LogTo" option) while the log runs.

// The log file goes into the first of folders where one can be made (missing folders
// are created; "" is the current folder); with none, nothing is logged to a file.
// Always true.
bool StartLog(const std::vector<std::string>& folders = {""});
// Path of the log file the log writes; empty when it writes none.
std::string LogFilePath();
// Writes the closing line for exitCode into every log file and closes them; later
// output goes to the debugger output again.
void StopLog(int exitCode);
