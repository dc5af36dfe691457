#pragma once
// How many processors this process may run on.

namespace flarnom {

// The processors of the process's affinity mask (taskset, a container's
// cpuset), which may be fewer than the machine's; at least 1.
int UsableCoreCount();

}  // namespace flarnom
