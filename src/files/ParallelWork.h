// Work items of the file readers and writers run on a few threads: formatting and converting
// the records of a large drawing is independent from record to record, while everything that
// touches the canvas stays on the calling thread.
#pragma once

#include <cstddef>
#include <functional>

// Runs work(i) for every i in [0, count), on the calling thread and up to seven more (no more
// threads in all than cores or items), and returns when all have ended. An exception thrown by an
// item is kept; once all items have ended, the one of the lowest item is rethrown.
void RunInParallel(size_t count, const std::function<void(size_t)>& work);

// The most items RunInOrder has begun beyond the one it hands on next.
inline constexpr size_t kItemsAhead = 8;

// Runs work(i) for every i in [0, count) on up to eight helper threads (on the calling thread
// alone when `parallel` is false) and hands each finished item to done(i) on the calling
// thread, in item order, while later items are worked on. Item i begins only after done(i -
// kItemsAhead) has returned, so an item's result may be kept in slot i % kItemsAhead.
// When done returns false, no further item begins and false is returned; an exception of work(i)
// is rethrown where done(i) would come, one of done at once, in either case after the items
// begun have ended.
bool RunInOrder(size_t count, bool parallel, const std::function<void(size_t)>& work,
                const std::function<bool(size_t)>& done);
