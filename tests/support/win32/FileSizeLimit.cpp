/*
 * Records a test failure when constructed, since no limit is set.
 */
#include "support/FileSizeLimit.h"

#include "support/SystemSkips.h"

FileSizeLimit::FileSizeLimit(uint64_t) { ADD_FAILURE() << kNoFileSizeLimit; }

FileSizeLimit::~FileSizeLimit() = default;
