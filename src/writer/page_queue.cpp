#include "writer/page_queue.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace writer {
namespace {

constexpr std::size_t MaxHeldBytes = FlatePool::MaxHeldBytes;

unsigned WorkerCount(int Workers) {
  if (Workers >= 0) return static_cast<unsigned>(Workers);
  // Past a few workers the converting thread is what limits.
  return std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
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
