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
  std::condition_variable finished;
  std::vector<char> done(count, 0);
  std::size_t deliveredCount = 0;
  bool deliveryWaits = false;  // the calling thread waits for the job it delivers next
  const std::size_t window = maxWaitingResults(threads);
  // A worker whose job may not start yet waits in the slot of its job, and goes on only once half the
  // window is free again, so that it then runs several jobs before it waits again: a wake-up is a system
  // call on the delivering thread and a switch of threads, and waking a worker for every delivered job
  // made a run of short jobs spend its time on them. A job that waits is at least deliveredCount +
  // window - resumeRoom and below what the threads have taken, which is at most deliveredCount + window
  // + threads (every job taken at or past deliveredCount + window waits, each on a thread of its own):
  // window + threads slots hold one job at most each. Each delivery lets exactly one more waiting job
  // go on, and only its worker is woken.
  const std::size_t resumeRoom = window / 2;
  struct Slot {
    std::condition_variable ready;
    std::size_t job = 0;
    bool waiting = false;
  };
  std::vector<Slot> slots(window + threads);
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      {
        // Job i may start only while few enough results wait ahead of it; the job that is delivered next
        // always may (resumeRoom is below the window), so the run goes on.
        std::unique_lock<std::mutex> lock(mutex);
        if (i >= deliveredCount + window) {
          Slot& slot = slots[i % slots.size()];
          slot.job = i;
          slot.waiting = true;
          slot.ready.wait(lock, [&] { return i + resumeRoom < deliveredCount + window; });
          slot.waiting = false;
        }
      }
      work(i);
      // Only the job delivered next can let the delivering thread go on, and only while it waits.
      bool wake = false;
      {
        std::lock_guard<std::mutex> lock(mutex);
        done[i] = 1;
        wake = deliveryWaits && i == deliveredCount;
      }
      if (wake) finished.notify_one();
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
  for (std::size_t i = 0; i < count; ++i) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      deliveryWaits = true;
      finished.wait(lock, [&] { return done[i] != 0; });
      deliveryWaits = false;
    }
    deliver(i);
    Slot* woken = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex);
      deliveredCount = i + 1;
      std::size_t job = deliveredCount + window - resumeRoom - 1;  // the one waiting job that may go on now
      Slot& slot = slots[job % slots.size()];
      if (slot.waiting && slot.job == job) woken = &slot;
    }
    if (woken != nullptr) woken->ready.notify_one();
  }
  for (std::thread& thread : pool) thread.join();
}

std::size_t maxWaitingResults(unsigned threads) { return 4 * std::size_t{threads < 1 ? 1 : threads}; }

unsigned defaultThreadCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace zoocheck
