// Runs independent jobs on several threads and hands their results back one by one in job order, so that
// the output of a parallel run is the same as that of a sequential one.
#ifndef ZOOCHECK_LINT_ORDERED_POOL_H_
#define ZOOCHECK_LINT_ORDERED_POOL_H_

#include <cstddef>
#include <functional>

namespace zoocheck {

// Calls work(i) for every i below count on up to `threads` threads (the calling thread among them when
// threads is 1), and deliver(i) on the calling thread for i = 0, 1, ... each as soon as work(i) and every
// earlier deliver have finished. work must only touch what belongs to job i. No job starts while
// maxWaitingResults(threads) jobs before it are not yet delivered, so that results do not pile up
// behind a slow one. Threads that cannot be started (under a memory limit) are done without.
void runInOrder(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& deliver);

// As runInOrder, but a job whose work returns true holds a large result: its thread starts no other job
// before that one is delivered, so that no more than `threads` such results wait at a time.
void runInOrderHolding(std::size_t count, unsigned threads, const std::function<bool(std::size_t)>& work,
                       const std::function<void(std::size_t)>& deliver);

// How many jobs may be started ahead of the next one to be delivered: sixteen times the threads.
std::size_t maxWaitingResults(unsigned threads);

// The number of threads to use: the machine's cores, at least 1.
unsigned defaultThreadCount();

}  // namespace zoocheck

#endif  // ZOOCHECK_LINT_ORDERED_POOL_H_
