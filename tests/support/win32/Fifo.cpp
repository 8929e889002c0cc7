/*
 * Answers false for every path and creates nothing.
 */
#include "support/Fifo.h"

bool CreateFifo(const std::string&) { return false; }
