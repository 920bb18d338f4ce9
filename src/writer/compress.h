// FlateDecode compression of stream data: one buffer compressed whole, and a
// small pool that compresses buffers on worker threads while the caller goes
// on with the next one (or on the caller's thread, when no worker could be
// started). Knows nothing of PDF objects.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "writer/sink.h"

namespace writer {

/// Data compressed whole in the zlib format that FlateDecode reads, in place
/// of Out's bytes. The bytes depend on Data alone, never on the thread.
void FlateCompress(std::string_view Data, ByteBuffer& Out);

/// Starts a thread that runs Work, or throws std::system_error (or
/// std::bad_alloc) as std::thread does when it cannot.
using ThreadStarter = std::function<std::thread(std::function<void()> Work)>;

/// Compresses buffers each on its own and hands the results back in the order
/// the buffers were given. With worker threads, a buffer is compressed while
/// the caller fills the next; with none, TakeOldest compresses it on the
/// caller's thread. Either way the results are the bytes of FlateCompress. At
/// most Slots() buffers are held, and a caller that keeps HeldBytes within
/// MaxHeldBytes keeps the pool's memory within a few times that, whatever the
/// size of the largest buffer given.
class FlatePool {
 public:
  /// Bytes given and not yet taken beyond which the caller should take the
  /// oldest first. A buffer larger than MaxHeldBytes / Slots() is let go once
  /// it has served, not kept for reuse.
  static constexpr std::size_t MaxHeldBytes = std::size_t{8} << 20;

  /// Starts up to Workers threads (through Start, std::thread when empty). A
  /// thread that cannot be started is no failure: the pool works with those
  /// it has, possibly none.
  explicit FlatePool(unsigned Workers, const ThreadStarter& Start = {});
  ~FlatePool();
  FlatePool(const FlatePool&) = delete;
  FlatePool& operator=(const FlatePool&) = delete;

  std::size_t Slots() const { return Jobs.size(); }
  std::size_t Threads() const { return Workers.size(); }
  std::size_t Held() const { return Filled - Taken; }
  std::size_t HeldBytes = 0;  // of the buffers held, before compression

  /// Takes Data's bytes to compress and leaves a spare buffer, emptied, in
  /// Data to be filled again. The pool must not be full (Held() < Slots()).
  void Give(ByteBuffer& Data);

  /// The compressed bytes of the oldest buffer given and not yet taken, once
  /// they are ready; valid until the next call of TakeOldest. Held() must be
  /// above 0. Throws std::bad_alloc when there was no memory to compress it.
  std::string_view TakeOldest();

 private:
  struct Job {
    ByteBuffer In, Out;
    bool Done = false;
    bool Failed = false;  // no memory for the compressed bytes
  };
  void Work();
  void Publish();  // hands the buffers filled so far to the workers

  // With /Z and two workers, against one at a time: 0.974 times the wall
  // time on the 20 MB log of bench/ (medians of 21 interleaved pairs,
  // quartiles 0.95 to 1.01), 0.991 on it at scale 4; against 4 and 16 at a
  // time: 1.006 and 1.001.
  static constexpr std::uint64_t PublishBatch = 8;

  std::vector<Job> Jobs;  // a ring: job n uses slot n % Slots()
  ByteBuffer Result;      // the compressed bytes taken last
  unsigned Asked = 0;     // workers asked for; each takes about 1/Asked of what waits
  // Jobs filled by the caller, handed to the workers (under the lock), taken
  // back by the caller, and begun by a worker (under the lock).
  std::uint64_t Filled = 0, Given = 0, Taken = 0, Started = 0;
  std::mutex Lock;
  std::condition_variable WorkReady, JobDone;
  bool Stopping = false;
  unsigned Idle = 0;     // workers waiting for a buffer
  unsigned Waiting = 0;  // callers waiting for a result
  std::vector<std::thread> Workers;
};

}  // namespace writer
