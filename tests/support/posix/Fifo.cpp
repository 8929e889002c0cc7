/*
 * Makes a new FIFO; a path that already exists answers false.
 */
#include "support/Fifo.h"

#include <sys/stat.h>

bool CreateFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0644) == 0; }
