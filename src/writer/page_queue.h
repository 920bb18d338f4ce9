// Pages whose contents are compressed (/Z), on their way to the file. A page
// is queued once it is finished: its dictionary entries, its content bytes
// and the three numbers reserved for it. Their contents are compressed on
// worker threads while the next pages are built; each page is then written
// whole through the object layer, page dictionary, contents stream and length
// object, in the order the pages were queued. The object layer writes at
// once, so another object written while pages are queued would land before
// them: FinishDocument drains the queue before it writes any.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "writer/compress.h"
#include "writer/objects.h"
#include "writer/sink.h"

namespace writer {

/// A finished page, written once its contents are compressed.
struct QueuedPage {
  ObjectId Page = 0, Contents = 0, Length = 0;  // reserved in this order
  std::string Entries;                          // of the page dictionary
};

class PageQueue {
 public:
  /// Threads that compress the contents: -1 one a core (none on a single
  /// core, at most 4), 0 none (each page is then compressed and written as it
  /// is queued). The bytes written are the same either way.
  int Workers = -1;

  /// The contents of the page being built, appended by the caller: Add takes
  /// them and leaves the buffer empty.
  ByteBuffer Contents;

  /// Queues Page with Contents. Writes the oldest queued pages (waiting for
  /// their compression) when the queue is full, and every page when there
  /// is no worker thread.
  void Add(PdfObjects& Pdf, QueuedPage Page);

  /// Writes every queued page, waiting for their compression.
  void Drain(PdfObjects& Pdf);

 private:
  void WriteOldest(PdfObjects& Pdf);

  std::unique_ptr<FlatePool> Pool;  // made for the first page
  std::deque<QueuedPage> Pages;     // in the pool, oldest first
};

}  // namespace writer
