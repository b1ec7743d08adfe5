#include "lint/ordered_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace zoocheck {
namespace {

// Jobs of very different lengths, so that later ones often finish first; delivery stays in order.
TEST(OrderedPool, DeliversEveryJobOnceInOrder) {
  for (unsigned threads : {1u, 2u, 8u, 64u}) {
    SCOPED_TRACE(threads);
    const std::size_t count = 500;
    std::vector<std::size_t> results(count, 0), work(count, 0);
    std::vector<std::size_t> delivered;
    runInOrder(
        count, threads,
        [&](std::size_t i) {
          for (std::size_t k = 0; k < (count - i) * 200; ++k) work[i] += k % 7;
          results[i] = i + 1;
        },
        [&](std::size_t i) {
          EXPECT_EQ(i + 1, results[i]);  // job i finished before its delivery
          delivered.push_back(i);
        });
    ASSERT_EQ(count, delivered.size());
    for (std::size_t i = 0; i < count; ++i) EXPECT_EQ(i, delivered[i]);
  }
}

// The first job is by far the slowest: without a bound every other one would finish, and its result
// wait, before it is delivered.
TEST(OrderedPool, StartsNoJobFarAheadOfDelivery) {
  for (unsigned threads : {2u, 8u}) {
    SCOPED_TRACE(threads);
    const std::size_t count = 300;
    std::atomic<std::size_t> deliveredCount{0}, farthestAhead{0};
    std::size_t sink = 0;
    runInOrder(
        count, threads,
        [&](std::size_t i) {
          std::size_t ahead = i - deliveredCount.load();
          std::size_t seen = farthestAhead.load();
          while (ahead > seen && !farthestAhead.compare_exchange_weak(seen, ahead)) {
          }
          if (i == 0) {
            std::size_t work = 0;
            for (std::size_t k = 0; k < 20'000'000; ++k) work += k % 7;
            sink = work;
          }
        },
        [&](std::size_t i) { deliveredCount = i + 1; });
    EXPECT_EQ(count, deliveredCount.load());
    EXPECT_LT(farthestAhead.load(), maxWaitingResults(threads));
    EXPECT_NE(0u, sink);
  }
}

// Jobs far shorter than their delivery keep the window full: workers wait for room again and again, and
// each must be woken once its job may go on, whichever thread count the slots are laid out for.
TEST(OrderedPool, GoesOnWhenShortJobsKeepTheWindowFull) {
  for (unsigned threads : {2u, 3u, 7u, 16u}) {
    SCOPED_TRACE(threads);
    const std::size_t count = 20'000;
    std::vector<std::size_t> results(count, 0);
    std::size_t next = 0, sink = 0;
    bool inOrder = true;
    runInOrder(
        count, threads, [&](std::size_t i) { results[i] = i + 1; },
        [&](std::size_t i) {
          inOrder = inOrder && i == next && results[i] == i + 1;
          ++next;
          for (std::size_t k = 0; k < 2'000; ++k) sink += k % 3;
        });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(count, next);
    EXPECT_NE(0u, sink);
  }
}

// Slow jobs hold delivery up while the jobs after them finish and the workers wait for room; once a slow
// one ends, everything done behind it is delivered at once and the waiting workers must all go on, for
// each number of threads (and so window) and each spacing of the slow jobs.
TEST(OrderedPool, GoesOnAfterManyJobsAreDeliveredAtOnce) {
  struct Case {
    unsigned threads;
    std::size_t slowEvery;  // every slowEvery-th job is slow
  };
  const Case kCases[] = {{2, 5}, {3, 50}, {4, 7}, {8, 31}, {16, 100}, {16, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, every " << c.slowEvery);
    const std::size_t count = 1'500;
    std::vector<char> finished(count, 0);
    std::atomic<std::size_t> deliveredCount{0}, farthestAhead{0};
    std::size_t next = 0, sink = 0;
    bool inOrder = true;
    runInOrder(
        count, c.threads,
        [&](std::size_t i) {
          std::size_t ahead = i - deliveredCount.load();
          std::size_t seen = farthestAhead.load();
          while (ahead > seen && !farthestAhead.compare_exchange_weak(seen, ahead)) {
          }
          std::size_t work = 0;
          if (i % c.slowEvery == 0) {
            for (std::size_t k = 0; k < 300'000; ++k) work += k % 7;
          }
          finished[i] = static_cast<char>(1 + work % 2);
        },
        [&](std::size_t i) {
          inOrder = inOrder && i == next && finished[i] != 0;
          sink += finished[i];
          ++next;
          deliveredCount = next;
        });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(count, next);
    EXPECT_LT(farthestAhead.load(), maxWaitingResults(c.threads));
    EXPECT_NE(0u, sink);
  }
}

// A job that holds a large result keeps its thread from starting another job until it is delivered: no
// more of them wait than there are threads, and the run goes on whichever jobs hold.
TEST(OrderedPool, HoldsNoMoreLargeResultsThanThreads) {
  struct Case {
    unsigned threads;
    std::size_t holdEvery;  // every holdEvery-th job holds
  };
  const Case kCases[] = {{2, 1}, {3, 2}, {8, 1}, {8, 5}, {16, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads, every " << c.holdEvery);
    const std::size_t count = 2'000;
    std::atomic<std::size_t> holding{0}, mostHeld{0};
    std::size_t next = 0, sink = 0;
    bool inOrder = true;
    runInOrderHolding(
        count, c.threads,
        [&](std::size_t i) {
          if (i % c.holdEvery != 0) return false;
          std::size_t now = ++holding;
          std::size_t seen = mostHeld.load();
          while (now > seen && !mostHeld.compare_exchange_weak(seen, now)) {
          }
          return true;
        },
        [&](std::size_t i) {
          inOrder = inOrder && i == next;
          ++next;
          if (i % c.holdEvery == 0) --holding;
          for (std::size_t k = 0; k < 500; ++k) sink += k % 3;
        });
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(count, next);
    EXPECT_LE(mostHeld.load(), c.threads);
    EXPECT_LT(c.threads / 2, mostHeld.load());  // the delivery is slow: holders pile up to the bound
    EXPECT_NE(0u, sink);
  }
}

TEST(OrderedPool, RunsNoJobForNone) {
  bool called = false;
  runInOrder(
      0, 4, [&](std::size_t) { called = true; }, [&](std::size_t) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_GE(defaultThreadCount(), 1u);
}

}  // namespace
}  // namespace zoocheck
