// The simulated mouse's reader on one long line without a newline: linear in its length.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <future>
#include <string>
#include <thread>

#include "adapters/linux/fd_input_stream.h"
#include "sim/sim_input.h"

namespace {

// Each iteration opens a fresh pipe, writes the whole line with no newline and closes the write
// end so the reader reaches end of input. Waiting on the promise set by the end callback makes the
// timing cover the reader's full pass.
void BM_SimInputLongLine(benchmark::State& state) {
    const std::string line(static_cast<size_t>(state.range(0)), 'x');
    for (auto _ : state) {
        int fds[2];
        if (pipe(fds) != 0) state.SkipWithError("pipe");
        std::promise<void> ended;
        {
            zrv::FdInputStream input(fds[0]);
            zrv::SimInputReader reader(
                input, [](const zrv::SimCommand&) {}, [&] { ended.set_value(); });
            for (size_t done = 0; done < line.size();) {
                const ssize_t n = write(fds[1], line.data() + done, line.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            close(fds[1]);
            ended.get_future().wait();
        }
        close(fds[0]);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimInputLongLine)->Arg(1 << 20)->Arg(16 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
