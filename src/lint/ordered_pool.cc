#include "lint/ordered_pool.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zoocheck {

void runInOrder(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& deliver) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      work(i);
      deliver(i);
    }
    return;
  }
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished, delivered;
  std::vector<char> done(count, 0);
  std::size_t deliveredCount = 0;
  std::size_t blockedWorkers = 0;  // waiting for the window to move
  const std::size_t window = maxWaitingResults(threads);
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      {
        // Job i may start only while few enough results wait ahead of it; the job that is delivered next
        // always may, so the run goes on.
        std::unique_lock<std::mutex> lock(mutex);
        if (i >= deliveredCount + window) {
          ++blockedWorkers;
          delivered.wait(lock, [&] { return i < deliveredCount + window; });
          --blockedWorkers;
        }
      }
      work(i);
      // Only the job delivered next can let the delivering thread go on.
      std::lock_guard<std::mutex> lock(mutex);
      done[i] = 1;
      if (i == deliveredCount) finished.notify_one();
    }
  };
  std::vector<std::thread> pool;
  std::size_t poolSize = threads < count ? threads : count;
  pool.reserve(poolSize);
  // Under a memory limit a thread may not start: the run goes on with those that did, or on this one.
  for (std::size_t t = 0; t < poolSize; ++t) {
    try {
      pool.emplace_back(worker);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (pool.empty()) {
    for (std::size_t i = 0; i < count; ++i) {
      work(i);
      deliver(i);
    }
    return;
  }
  // Blocked workers are woken when the window has moved by half its size, and always before this thread
  // waits (the job it waits for is then running or one of theirs), not at every delivery: waking every
  // worker for each short job made a run spend its time switching threads.
  std::size_t wokenAt = 0;
  for (std::size_t i = 0; i < count; ++i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (done[i] == 0) {
        if (blockedWorkers > 0) {
          wokenAt = deliveredCount;
          delivered.notify_all();
        }
        finished.wait(lock, [&] { return done[i] != 0; });
      }
    }
    deliver(i);
    bool wake = false;
    {
      std::lock_guard<std::mutex> lock(mutex);
      deliveredCount = i + 1;
      wake = blockedWorkers > 0 && deliveredCount - wokenAt >= window / 2;
      if (wake) wokenAt = deliveredCount;
    }
    if (wake) delivered.notify_all();
  }
  for (std::thread& thread : pool) thread.join();
}

std::size_t maxWaitingResults(unsigned threads) { return 2 * std::size_t{threads < 1 ? 1 : threads}; }

unsigned defaultThreadCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace zoocheck
