/*
 * Lists the seconds to step through from the last second handled up to now, so that no second is
 * skipped. Having no last second, a clock that moved back, or a gap over an hour yields only now.
 */
#include "machine/ClockReplay.h"

using namespace std::chrono;

namespace {

constexpr seconds kLongestReplay{3600};

} // namespace

std::vector<local_seconds> SecondsToFollow(std::optional<local_seconds> last, local_seconds now)
{
    // For example, last t and now t + 3 s give t + 1 s, t + 2 s and t + 3 s.
    if (!last || now <= *last || now - *last > kLongestReplay)
        return {now};
    std::vector<local_seconds> seconds;
    seconds.reserve(static_cast<std::size_t>((now - *last).count()));
    for (auto when = *last + 1s; when <= now; when += 1s)
        seconds.push_back(when);
    return seconds;
}
