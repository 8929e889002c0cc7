#pragma once

#include <string>

#include "host/HostFile.h"

namespace host {

// Opens name, relative to the open folder `at` (AT_FDCWD: the current folder), for
// reading when it is a regular file, judged on the open descriptor: it is opened
// without blocking, so a FIFO cannot hold the open, and switched to blocking reads once
// known to be a file. A FIFO, socket or device is NotRegular, a folder Failed. Flags
// adds open flags such as O_NOFOLLOW. No sharing lock is taken.
OpenResult OpenRegularAt(int at, const std::string& name, int flags, File& file);

}  // namespace host
