#include "writer/compress.h"

#include <libdeflate.h>

#include <algorithm>
#include <memory>
#include <new>
#include <system_error>

namespace writer {
namespace {

// Level 1: on page text it compresses to about 26 % against 25 % at level 6,
// in under half the time (bench/flate_choice).
constexpr int FlateLevel = 1;

struct FreeCompressor {
  void operator()(libdeflate_compressor* C) const { libdeflate_free_compressor(C); }
};

/// One compressor per thread, kept for the thread's life: allocating one
/// costs more than compressing a small page.
libdeflate_compressor& ThreadCompressor() {
  thread_local std::unique_ptr<libdeflate_compressor, FreeCompressor> Compressor;
  if (!Compressor) {
    Compressor.reset(libdeflate_alloc_compressor(FlateLevel));
    if (!Compressor) throw std::bad_alloc();
  }
  return *Compressor;
}

}  // namespace

void FlateCompress(std::string_view Data, ByteBuffer& Out) {
  libdeflate_compressor& C = ThreadCompressor();
  const std::size_t Bound = libdeflate_zlib_compress_bound(&C, Data.size());
  Out.Size = 0;
  char* To = Out.Room(Bound);
  const std::size_t Size = libdeflate_zlib_compress(&C, Data.data(), Data.size(), To, Bound);
  if (Size == 0) throw std::bad_alloc();  // cannot happen with room for the bound
  Out.Size = Size;
}

// Several buffers per worker, so that the caller seldom waits for a worker.
// On the 80 MB log of bench/ (/Z, two workers), 32 a worker against 4, 8,
// 16 and 128: 0.62, 0.84, 0.94 and 1.03 times the wall time (medians of 15
// interleaved pairs). They are handed over a few at a time, so that the
// threads seldom wait for the lock: a page of text compresses in about 20
// microseconds, not much more than a wake-up costs.
FlatePool::FlatePool(unsigned WorkerCount, const ThreadStarter& Start)
    : Jobs(32 * WorkerCount + 1), Asked(WorkerCount) {
  Workers.reserve(WorkerCount);
  // Under a limit on threads or memory, std::thread throws: nothing is
  // allocated past this point, so the threads started are kept.
  for (unsigned K = 0; K < WorkerCount; ++K) {
    try {
      Workers.push_back(Start ? Start([this] { Work(); }) : std::thread([this] { Work(); }));
    } catch (const std::system_error&) {
      break;
    } catch (const std::bad_alloc&) {
      break;
    }
  }
}

FlatePool::~FlatePool() {
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Stopping = true;
  }
  WorkReady.notify_all();
  for (std::thread& T : Workers) T.join();
}

void FlatePool::Give(ByteBuffer& Data) {
  HeldBytes += Data.Size;
  // The slot is no worker's until it is published under the lock.
  Job& J = Jobs[Filled % Jobs.size()];
  std::swap(J.In, Data);
  Data.Size = 0;
  J.Done = J.Failed = false;
  ++Filled;
  if (!Workers.empty() && Filled - Given >= PublishBatch) Publish();
}

void FlatePool::Publish() {
  std::unique_lock<std::mutex> Guard(Lock);
  Given = Filled;
  const bool Wake = Idle > 0;
  Guard.unlock();
  if (Wake) WorkReady.notify_all();
}

std::string_view FlatePool::TakeOldest() {
  Job& J = Jobs[Taken % Jobs.size()];
  if (Workers.empty()) {
    FlateCompress(J.In.View(), J.Out);
  } else {
    if (Taken >= Given) Publish();
    std::unique_lock<std::mutex> Guard(Lock);
    ++Waiting;
    JobDone.wait(Guard, [&] { return J.Done; });
    --Waiting;
  }
  // A worker that found no memory leaves the buffer to this thread, which
  // may yet find some (throwing std::bad_alloc when it does not).
  if (J.Failed) FlateCompress(J.In.View(), J.Out);
  ++Taken;
  HeldBytes -= J.In.Size;
  // Buffers are kept for the next jobs only while small: each slot would
  // otherwise keep the size of the largest buffer it ever held, and the pool
  // some hundred times the longest page. The result taken before this one
  // has served by now.
  const std::size_t Keep = MaxHeldBytes / Jobs.size();
  if (J.In.Capacity > Keep) J.In = ByteBuffer();
  if (Result.Capacity > Keep) Result = ByteBuffer();
  std::swap(Result, J.Out);
  return Result.View();
}

void FlatePool::Work() {
  const std::uint64_t WorkerCount = Asked;
  std::unique_lock<std::mutex> Guard(Lock);
  for (;;) {
    ++Idle;
    WorkReady.wait(Guard, [this] { return Stopping || Started < Given; });
    --Idle;
    if (Stopping) return;
    // A share of what waits, so that the other workers get some too.
    const std::uint64_t First = Started;
    const std::uint64_t Count = std::max<std::uint64_t>(1, (Given - Started) / WorkerCount);
    Started += Count;
    Guard.unlock();
    // Only this thread touches these jobs until Done is set under the lock.
    for (std::uint64_t N = First; N < First + Count; ++N) {
      Job& J = Jobs[N % Jobs.size()];
      try {
        FlateCompress(J.In.View(), J.Out);
        J.Failed = false;
      } catch (const std::bad_alloc&) {
        J.Failed = true;
      }
    }
    Guard.lock();
    for (std::uint64_t N = First; N < First + Count; ++N) Jobs[N % Jobs.size()].Done = true;
    if (Waiting > 0) JobDone.notify_all();
  }
}

}  // namespace writer
