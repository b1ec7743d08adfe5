#include "lint/ordered_pool.h"

#include <gtest/gtest.h>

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

TEST(OrderedPool, RunsNoJobForNone) {
  bool called = false;
  runInOrder(
      0, 4, [&](std::size_t) { called = true; }, [&](std::size_t) { called = true; });
  EXPECT_FALSE(called);
  EXPECT_GE(defaultThreadCount(), 1u);
}

}  // namespace
}  // namespace zoocheck
