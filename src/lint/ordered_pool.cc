#include "lint/ordered_pool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace zoocheck {

void runInOrder(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& work,
                const std::function<void(std::size_t)>& deliver) {
  runInOrderHolding(
      count, threads,
      [&work](std::size_t i) {
        work(i);
        return false;
      },
      deliver);
}

void runInOrderHolding(std::size_t count, unsigned threads, const std::function<bool(std::size_t)>& work,
                       const std::function<void(std::size_t)>& deliver) {
  if (threads <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      work(i);
      deliver(i);
    }
    return;
  }
  constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable finished;
  std::condition_variable held;  // threads whose job's large result waits to be delivered
  std::size_t holders = 0;
  std::vector<std::atomic<char>> done(count);
  // Written under the mutex, read without it where a stale value only means taking the mutex.
  std::atomic<std::size_t> deliveredCount{0};
  std::atomic<std::size_t> deliveryWaitsFor{kNone};  // the job the calling thread sleeps for
  const std::size_t window = maxWaitingResults(threads);
  // A worker whose job may not start yet waits in the slot of its job, and goes on only once half the
  // window is free again, so that it then runs several jobs before it waits again: a wake-up is a system
  // call on the delivering thread and a switch of threads, and waking a worker for every delivered job
  // made a run of short jobs spend its time on them. A job that may go on but was not yet woken still
  // waits, and after many jobs are delivered at once another job of its slot may come to wait beside it:
  // a slot counts its waiters and wakes them all, each to look at its own job. Only the slots of the jobs
  // that may go on after a delivery are woken.
  const std::size_t resumeRoom = window / 2;
  struct Slot {
    std::condition_variable ready;
    std::size_t waiters = 0;
  };
  std::vector<Slot> slots(window + threads);
  auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      // Job i may start only while few enough results wait ahead of it; the job that is delivered next
      // always may (resumeRoom is below the window), so the run goes on. deliveredCount only grows, so
      // a job found to have room has it.
      if (i >= deliveredCount.load() + window) {
        std::unique_lock<std::mutex> lock(mutex);
        if (i >= deliveredCount.load() + window) {
          Slot& slot = slots[i % slots.size()];
          ++slot.waiters;
          slot.ready.wait(lock, [&] { return i + resumeRoom < deliveredCount.load() + window; });
          --slot.waiters;
        }
      }
      bool holds = work(i);
      // Only the job delivered next can let the delivering thread go on, and only while it sleeps for it.
      // The calling thread names the job before it looks at it, and this thread marks the job done before
      // it looks at the name, so that one of the two sees the other (both sequentially consistent).
      done[i].store(1);
      if (deliveryWaitsFor.load() == i) {
        { std::lock_guard<std::mutex> lock(mutex); }
        finished.notify_one();
      }
      // Every job before i has been taken, and none waits for a later one, so i is delivered in time.
      if (holds) {
        std::unique_lock<std::mutex> lock(mutex);
        ++holders;
        held.wait(lock, [&] { return deliveredCount.load() > i; });
        --holders;
      }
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
  std::vector<Slot*> woken;
  bool wakeHolders = false;
  for (std::size_t i = 0; i < count;) {
    if (done[i].load() == 0) {
      std::unique_lock<std::mutex> lock(mutex);
      deliveryWaitsFor.store(i);
      finished.wait(lock, [&] { return done[i].load() != 0; });
      deliveryWaitsFor.store(kNone);
    }
    // Every job that is done by now is delivered before the workers hear of the room it leaves.
    std::size_t end = i + 1;
    while (end < count && done[end].load() != 0) ++end;
    for (; i < end; ++i) deliver(i);
    {
      std::lock_guard<std::mutex> lock(mutex);
      // The waiting jobs that may go on now: from the first that could not before, up to the last that
      // can; each slot once.
      std::size_t to = end + window - resumeRoom;
      std::size_t span = std::min(end - deliveredCount.load(), slots.size());
      deliveredCount.store(end);
      wakeHolders = holders > 0;
      for (std::size_t job = to - span; job < to; ++job) {
        Slot& slot = slots[job % slots.size()];
        if (slot.waiters > 0) woken.push_back(&slot);
      }
    }
    for (Slot* slot : woken) slot->ready.notify_all();
    woken.clear();
    if (wakeHolders) held.notify_all();
  }
  for (std::thread& thread : pool) thread.join();
}

std::size_t maxWaitingResults(unsigned threads) { return 16 * std::size_t{threads < 1 ? 1 : threads}; }

unsigned defaultThreadCount() {
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace zoocheck
