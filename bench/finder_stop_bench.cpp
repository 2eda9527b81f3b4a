// How soon a stop ends the board finder: the finder runs on a thread over a
// 3840 x 2160 picture on which it works long, the stop comes a set delay after
// the thread starts, and the time from the stop to the finder's return is the
// iteration's time (longest_ms the longest of them). cpu_after_stop_ms is the
// processor time the finder's thread spent after the stop, which a busy
// machine's scheduling does not lengthen.
#include "recognition/board_finder.h"
#include "tools/desktop/desktop_art.h"

#include <benchmark/benchmark.h>

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <stop_token>
#include <thread>

namespace {

double Ms(const timespec& Time) {
    return double(Time.tv_sec) * 1000.0 + double(Time.tv_nsec) / 1e6;
}

// Args: pattern kind, its pitch, the stop's delay in milliseconds.
void BM_FinderStop(benchmark::State& State) {
    const auto kind = TPatternKind(State.range(0));
    const QImage screen = PatternPicture(3840, 2160, kind, int(State.range(1)), 17);
    const std::chrono::milliseconds delay(State.range(2));
    double longest = 0, cpu = 0;
    for (auto _ : State) {
        std::stop_source stop;
        std::optional<TBoardArea> found;
        timespec end{};
        std::thread finder([&] {
            found = FindBoard(screen, nullptr, stop.get_token());
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
        });
        std::this_thread::sleep_for(delay);
        clockid_t clock{};
        timespec at{};
        pthread_getcpuclockid(finder.native_handle(), &clock);
        clock_gettime(clock, &at);
        const auto asked = std::chrono::steady_clock::now();
        stop.request_stop();
        finder.join();
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - asked;
        State.SetIterationTime(taken.count());
        longest = std::max(longest, taken.count());
        cpu += std::max(0.0, Ms(end) - Ms(at));
        benchmark::DoNotOptimize(found);
    }
    State.SetLabel(PatternKinds[kind].Name);
    State.counters["longest_ms"] = longest * 1000;
    State.counters["cpu_after_stop_ms"] = cpu / double(State.iterations());
}
BENCHMARK(BM_FinderStop)
    ->ArgsProduct({{pkSlots}, {54}, {0, 5, 10, 20, 40, 80, 160}})
    ->ArgsProduct({{pkStripes}, {6}, {0, 5, 10, 20, 40, 80, 160}})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
