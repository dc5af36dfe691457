#include "platform/usable_cores.h"

#include <sched.h>

#include <thread>

namespace flarnom {

int UsableCoreCount() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  if (::sched_getaffinity(0, sizeof mask, &mask) == 0) {
    if (const int count = CPU_COUNT(&mask); count > 0) return count;
  }
  // A mask larger than cpu_set_t holds (over 1,024 processors): the machine's count.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace flarnom
