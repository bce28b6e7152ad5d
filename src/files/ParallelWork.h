// Work items of the file readers and writers run on a few threads: formatting and converting
// the records of a large drawing is independent from record to record, while everything that
// touches the canvas stays on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

// Runs work(i) for every i in [0, count), on the calling thread and up to three more when there
// are enough items to be worth it, and returns when all have ended. An exception thrown by an
// item is kept; once all items have ended, the one of the lowest item is rethrown.
void RunInParallel(size_t count, const std::function<void(size_t)>& work);
