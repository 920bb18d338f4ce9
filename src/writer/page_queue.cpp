#include "writer/page_queue.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace writer {
namespace {

constexpr std::size_t MaxHeldBytes = FlatePool::MaxHeldBytes;

unsigned WorkerCount(int Workers) {
  if (Workers >= 0) return static_cast<unsigned>(Workers);
  // One a core: on two cores, with /Z on the 20 MB log of bench/, two
  // workers took 0.85 times the wall time of one, and one 0.89 times that of
  // none; on one core a worker only costs (1.03 on the log at scale 4).
  // Compressing a page takes about 2.5 times as long as building it, so past
  // 3 or 4 workers the converting thread is what limits.
  const unsigned Cores = std::thread::hardware_concurrency();
  return Cores < 2 ? 0 : std::min(Cores, 4u);
}

}  // namespace

void PageQueue::Add(PdfObjects& Pdf, QueuedPage Page) {
  if (!Pool) Pool = std::make_unique<FlatePool>(WorkerCount(Workers));
  // A bounded number of pages and bytes in the pool. When it is full, half
  // of them are written at once: this thread then waits once for several.
  if (Pool->Held() == Pool->Slots() || Pool->HeldBytes > MaxHeldBytes) {
    const std::size_t Slots = Pool->Slots();
    while (Pool->Held() > 0 && (Pool->Held() > Slots / 2 || Pool->HeldBytes > MaxHeldBytes / 2)) WriteOldest(Pdf);
  }
  Pool->Give(Contents);
  Pages.push_back(std::move(Page));
  if (Pool->Threads() == 0) WriteOldest(Pdf);
}

void PageQueue::Drain(PdfObjects& Pdf) {
  while (!Pages.empty()) WriteOldest(Pdf);
}

void PageQueue::WriteOldest(PdfObjects& Pdf) {
  const std::string_view Data = Pool->TakeOldest();
  const QueuedPage Page = std::move(Pages.front());
  Pages.pop_front();
  WriteDictionaryObject(Pdf, Page.Page, Page.Entries);
  WriteStreamWithLengthObject(Pdf, Page.Contents, Page.Length, StreamFilter::Flate, Data);
}

}  // namespace writer
