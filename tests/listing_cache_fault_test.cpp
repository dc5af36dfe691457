// The kept listings and a clock that was set: a folder's times tell its
// changes apart only while the clock runs on, so once it was set nothing
// kept before is given again. The kernel's word that it was set is the
// clock watch's read failing with ECANCELED, which the seam gives on cue.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "core/listing_cache.h"
#include "core/pass.h"
#include "plan_text.h"
#include "platform/failure_injector.h"
#include "recording_sink.h"
#include "temp_tree.h"
#include "test_support.h"

namespace flarnom {
namespace {

TEST(ListingCacheFaultTest, NothingKeptBeforeTheClockWasSetIsGivenAgain) {
  test::TempTree tmp;
  const std::string src = tmp / "src";
  for (const char* folder : {"a", "b", "c"}) {
    for (int i = 0; i < 10; ++i) {
      test::WriteFile(src + "/" + folder + "/f" + std::to_string(i) + ".txt", "x");
    }
  }
  ListingCache cache(0);  // a folder changed in an earlier second is settled
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  RunRequest request = test::PlanKeepingListings(src, tmp / "out", cache);
  const auto walk = [&] {
    OperationState state;
    test::RecordingSink sink;
    PlanPass(request, state, sink);
    return cache.hits();
  };
  walk();
  const std::size_t kept = walk();
  ASSERT_EQ(kept, 3u);

  InjectedFaults faults;
  const int set = faults.Add(Fault{SysCall::Read, ECANCELED, 1, 1, "timerfd"});
  EXPECT_EQ(walk(), kept);  // every folder read afresh
  EXPECT_EQ(faults.Hits(set), 1);
  EXPECT_EQ(walk(), kept + 3);  // and kept again, the clock running on since
}

}  // namespace
}  // namespace flarnom
