// The runner's script: one item per line, queued as headless input.
#pragma once

#include <istream>
#include <string>

// Queues every line of the script. On a bad line nothing is queued and error names the
// script and the line: "NAME:LINE: message".
bool QueueScript(std::istream& in, const std::string& name, std::string& error);
