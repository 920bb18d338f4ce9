// Compressed page contents (/Z): FlateDecode of one buffer, the pool that
// compresses on worker threads, the queue that writes finished pages, whole
// conversions, threaded against the single-threaded path, and the program
// where no worker thread can be started.
#include <gtest/gtest.h>

#include <libdeflate.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/command_line.h"
#include "convert/convert.h"
#include "pdf_structure.h"
#include "test_util.h"
#include "writer/compress.h"
#include "writer/objects.h"
#include "writer/page_queue.h"
#include "writer/state.h"

namespace {

/// Data inflated, when it inflates to at most Limit bytes.
std::string Inflate(std::string_view Data, std::size_t Limit) {
  struct Free {
    void operator()(libdeflate_decompressor* D) const { libdeflate_free_decompressor(D); }
  };
  const std::unique_ptr<libdeflate_decompressor, Free> D(libdeflate_alloc_decompressor());
  for (std::size_t Room = std::min(Limit, 4 * Data.size() + 256);; Room = std::min(Limit, 4 * Room)) {
    std::string Out(Room, '\0');
    std::size_t Size = 0;
    const auto R = libdeflate_zlib_decompress(D.get(), Data.data(), Data.size(), Out.data(), Out.size(), &Size);
    if (R == LIBDEFLATE_SUCCESS) {
      Out.resize(Size);
      return Out;
    }
    if (R != LIBDEFLATE_INSUFFICIENT_SPACE || Room == Limit) return "<does not inflate>";
  }
}

/// Bytes from a fixed linear congruential sequence: they hardly compress.
std::string Noise(std::size_t Size, std::uint32_t Seed) {
  std::string Out(Size, '\0');
  for (char& C : Out) {
    Seed = Seed * 1664525u + 1013904223u;
    C = static_cast<char>(Seed >> 24);
  }
  return Out;
}

/// Content-stream-like text of about Size bytes.
std::string PageText(std::size_t Size, int Seed) {
  std::string Out = "BT\r";
  for (int Line = 0; Out.size() < Size; ++Line) {
    Out += "T* (line " + std::to_string(Seed * 1000 + Line) + " of some text \\(here\\))'\r";
  }
  return Out + "ET\r";
}

TEST(Flate, CompressedDataInflatesToTheInput) {
  const std::string Cases[] = {"", "BT\rET\r", PageText(200000, 1), Noise(300000, 7), std::string(1 << 20, 'x')};
  for (const std::string& Data : Cases) {
    SCOPED_TRACE(Data.size());
    writer::ByteBuffer Out;
    Out.Append("old bytes are replaced");
    writer::FlateCompress(Data, Out);
    ASSERT_GE(Out.Size, 2u);
    EXPECT_EQ(static_cast<unsigned char>(Out.View()[0]) & 0x0F, 8) << "zlib header: deflate";
    EXPECT_EQ(Inflate(Out.View(), Data.size()), Data);
  }
  writer::ByteBuffer Text;
  const std::string Page = PageText(50000, 2);
  writer::FlateCompress(Page, Text);
  EXPECT_LT(Text.Size, Page.size() / 3);
}

/// Starts threads as std::thread does until Room of them were started, then
/// fails as std::thread does under a limit on threads (or on memory).
writer::ThreadStarter StarterWithRoomFor(unsigned Room, bool OutOfMemory = false) {
  return [Room, OutOfMemory, Started = 0u](std::function<void()> Work) mutable {
    if (Started == Room) {
      if (OutOfMemory) throw std::bad_alloc();
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    ++Started;
    return std::thread(std::move(Work));
  };
}

TEST(Flate, PoolGivesTheResultsOfFlateCompressInOrder) {
  // Sizes vary so that workers finish out of order; a few are large.
  std::vector<std::string> Inputs;
  for (int K = 0; K < 150; ++K) {
    const std::size_t Size = K % 37 == 0 ? 600000 : 100 + static_cast<std::size_t>(K * 977 % 9000);
    Inputs.push_back(K % 11 == 0 ? Noise(Size, static_cast<std::uint32_t>(K)) : PageText(Size, K));
  }
  struct PoolCase {
    const char* Name;
    unsigned Workers;
    writer::ThreadStarter Start;
    std::size_t Threads;  // started
  };
  const PoolCase Cases[] = {
      {"no worker", 0, {}, 0},
      {"one worker", 1, {}, 1},
      {"two workers", 2, {}, 2},
      {"three workers", 3, {}, 3},
      // Threads that cannot be started leave the work to those that were,
      // or to the caller.
      {"no thread can be started", 2, StarterWithRoomFor(0), 0},
      {"room for one thread of three", 3, StarterWithRoomFor(1), 1},
      {"no memory for a second thread", 2, StarterWithRoomFor(1, true), 1},
  };
  for (const PoolCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    writer::FlatePool Pool(C.Workers, C.Start);
    EXPECT_EQ(Pool.Threads(), C.Threads);
    ASSERT_GT(Pool.Slots(), 0u);
    std::size_t Next = 0;
    writer::ByteBuffer Data;
    for (const std::string& Input : Inputs) {
      if (Pool.Held() == Pool.Slots()) {
        writer::ByteBuffer Expected;
        writer::FlateCompress(Inputs[Next], Expected);
        ASSERT_EQ(Pool.TakeOldest(), Expected.View()) << "buffer " << Next;
        ++Next;
      }
      Data.Append(Input);
      Pool.Give(Data);
      EXPECT_EQ(Data.Size, 0u) << "the spare buffer comes back empty";
    }
    EXPECT_EQ(Pool.HeldBytes > 0, Next < Inputs.size());
    for (; Next < Inputs.size(); ++Next) {
      writer::ByteBuffer Expected;
      writer::FlateCompress(Inputs[Next], Expected);
      ASSERT_EQ(Pool.TakeOldest(), Expected.View()) << "buffer " << Next;
    }
    EXPECT_EQ(Pool.Held(), 0u);
    EXPECT_EQ(Pool.HeldBytes, 0u);
  }
}

TEST(Flate, PoolWithBuffersStillHeldStopsCleanly) {
  for (const unsigned Workers : {0u, 2u}) {
    writer::FlatePool Pool(Workers);
    writer::ByteBuffer Data;
    for (int K = 0; K < 5; ++K) {
      Data.Append(PageText(20000, K));
      Pool.Give(Data);
    }
  }  // destroyed with five buffers held: the workers are joined, nothing leaks
}

/// A small file of pages, their objects queued as pages.cpp queues them with
/// /Z, and written by the queue before the root.
std::string QueuedPages(int Workers, const std::vector<std::string>& Contents) {
  std::string Out;
  writer::PdfObjects Pdf;
  writer::PageQueue Queue;
  Queue.Workers = Workers;
  writer::OpenMemorySink(Pdf.Sink, Out);
  writer::BeginObjects(Pdf);
  writer::WriteLine(Pdf.Sink, "%PDF-1.2");
  for (const std::string& Data : Contents) {
    writer::QueuedPage Page;
    Page.Page = writer::ReserveObject(Pdf);
    Page.Contents = writer::ReserveObject(Pdf);
    Page.Length = writer::ReserveObject(Pdf);
    Page.Entries = "/Type/Page\r/Contents " + writer::ObjectRef(Page.Contents);
    Queue.Contents.Append(Data);
    Queue.Add(Pdf, std::move(Page));
    EXPECT_EQ(Queue.Contents.Size, 0u);
  }
  Queue.Drain(Pdf);
  const writer::ObjectId Root = writer::ReserveObject(Pdf);
  writer::BeginDictionary(Pdf, Root);
  writer::EndDictionary(Pdf);
  writer::WriteCrossReference(Pdf, Root, Root);
  writer::Flush(Pdf.Sink);
  return Out;
}

TEST(Flate, QueuedPagesKeepTheOrderPageContentsLength) {
  const auto Stream = [](std::size_t Id, const std::string& Contents) {
    writer::ByteBuffer Data;
    writer::FlateCompress(Contents, Data);
    return std::to_string(Id) + " 0 obj <<\r/Length " + std::to_string(Id + 1) +
           " 0 R/Filter/FlateDecode\r>>\rstream\r\n" + std::string(Data.View()) + "\rendstream\rendobj\r" +
           std::to_string(Id + 1) + " 0 obj\r" + std::to_string(Data.Size) + "\rendobj\r";
  };
  std::vector<std::string> Many;  // more pages than the pool holds at once
  for (int K = 0; K < 300; ++K) Many.push_back(PageText(100 + static_cast<std::size_t>(K * 613 % 7000), K));
  const std::vector<std::string> Cases[] = {{PageText(3000, 1), PageText(5000, 2)}, Many};
  for (const std::vector<std::string>& Contents : Cases) {
    SCOPED_TRACE(Contents.size());
    std::string Body = "%PDF-1.2\r";
    std::size_t Id = 1;
    for (const std::string& Data : Contents) {
      Body += std::to_string(Id) + " 0 obj <<\r/Type/Page\r/Contents " + std::to_string(Id + 1) + " 0 R\r>> endobj\r" +
              Stream(Id + 1, Data);
      Id += 3;
    }
    Body += std::to_string(Id) + " 0 obj <<\r>> endobj\rxref\r0 " + std::to_string(Id + 1) + "\r";
    for (const int Workers : {0, 1, 2}) {
      SCOPED_TRACE(Workers);
      const std::string Pdf = QueuedPages(Workers, Contents);
      EXPECT_TRUE(Pdf.substr(0, Body.size()) == Body) << "pages written in order, with their numbers";
      EXPECT_EQ(CheckPdfStructure(Pdf), "");
    }
  }
}

// ---- Whole conversions ----

struct Conversion {
  const char* Name;
  std::vector<std::string> Options;
  std::string Text;
  std::string InputName = "in.txt";
};

std::string Convert(const Conversion& C, bool Compress, int Workers) {
  std::vector<std::string> Args{C.InputName, "out.pdf"};
  Args.insert(Args.end(), C.Options.begin(), C.Options.end());
  if (Compress) Args.push_back("/Z");
  writer::Writer W;
  W.Settings.ProgramName = "Vellumet";
  W.Settings.CreationTime = 1700000000;
  app::ParseArguments(Args, W.Settings);
  W.Objects.CompressedPages.Workers = Workers;
  return convert::ConvertText(W, C.Text, C.InputName);
}

/// The data of every stream, inflated when it is compressed, in file order.
std::vector<std::string> StreamContents(std::string_view Pdf) {
  std::vector<std::string> Streams;
  for (std::size_t Pos = 0;;) {
    const std::size_t Head = Pdf.find(">>\rstream\r\n", Pos);
    if (Head == std::string_view::npos) return Streams;
    const bool Flate = Pdf.substr(Pdf.rfind(" obj <<", Head), Head - Pdf.rfind(" obj <<", Head)).find("/FlateDecode") !=
                       std::string_view::npos;
    const std::size_t Data = Head + 11;
    const std::size_t End = Pdf.find(Flate ? "\rendstream\r" : "endstream\r", Data);
    const std::string_view Bytes = Pdf.substr(Data, End - Data);
    Streams.push_back(Flate ? Inflate(Bytes, 64 << 20) : std::string(Bytes));
    Pos = End;
  }
}

std::string Between(std::string_view Pdf, std::string_view From, std::string_view To) {
  const std::size_t Begin = Pdf.find(From);
  return std::string(Pdf.substr(Begin, Pdf.find(To, Begin) - Begin));
}

TEST(Flate, ThreadedConversionsEqualTheSingleThreadedOnesAndHoldTheSameContents) {
  std::string Log;
  for (int K = 0; K < 9000; ++K)
    Log += "2026-12-15 line " + std::to_string(K) + " (value\\" + std::to_string(K % 7) + ")\n";
  // A late UTF-8 character makes the conversion start over, after many pages
  // were handed over for compression.
  const std::string LateUtf8 = Log + "caf\xC3\xA9\n";
  const Conversion Cases[] = {
      {"many pages", {}, Log},
      {"grid, borders, title, word wrap", {"/C2", "/R2", "/CB", "/PB", "/ptTitle", "/WW", "/BDP3"}, Log},
      {"styles and a form feed", {"/S"}, "<B>bold</B> <FONT COLOR=RED>red</FONT>\f<S.Yes> next page\n"},
      {"empty input", {}, ""},
      {"started over as UTF-8", {}, LateUtf8},
      {"one very long line", {}, std::string(3 << 20, 'w') + "\n"},
      {"outlines", {"/OUTL"}, "<OUTLINE=\"One\">\nfirst\f<OUTLINE=Two>\nsecond\n"},
  };
  for (const Conversion& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Plain = Convert(C, false, 2);
    const std::string Single = Convert(C, true, 0);
    EXPECT_EQ(CheckPdfStructure(Single), "");
    EXPECT_EQ(Single.substr(0, 9), "%PDF-1.2\r");
    for (const int Workers : {1, 2, 3}) {
      // Byte for byte, whatever the threads did; compared as a whole, not
      // through EXPECT_EQ's dump of megabytes.
      EXPECT_TRUE(Convert(C, true, Workers) == Single) << Workers << " workers";
    }
    EXPECT_TRUE(StreamContents(Single) == StreamContents(Plain)) << "the contents inflate to the uncompressed ones";
    EXPECT_EQ(Between(Single, "trailer\r", "startxref"), Between(Plain, "trailer\r", "startxref"));
    std::size_t Filters = 0;
    for (std::size_t Pos = 0; (Pos = Single.find("/Filter/FlateDecode\r>>\rstream", Pos)) != std::string::npos; ++Pos)
      ++Filters;
    EXPECT_EQ(Filters, StreamContents(Plain).size()) << "every content stream is compressed";
    EXPECT_EQ(Plain.find("/Filter"), std::string::npos);
  }
}

// ---- The program under limits ----

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool UnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool UnderSanitizer = true;
#else
constexpr bool UnderSanitizer = false;
#endif
#else
constexpr bool UnderSanitizer = false;
#endif

TEST(FlateProgram, ConvertsWhereWorkerThreadsCannotBeStarted) {
  if (UnderSanitizer) GTEST_SKIP() << "the sanitizers reserve more address space than these limits leave";
  std::string Log;
  for (int K = 0; K < 6000; ++K) Log += "2026-12-15 line " + std::to_string(K) + " (value)\n";
  struct LimitCase {
    const char* Name;
    std::string Limits;  // shell commands
    std::string Text;
    std::size_t Pages;
  };
  const LimitCase Cases[] = {
      // Room for the program but hardly for a thread's stack.
      {"one line, 15 MB of address space", "ulimit -v 15000", "x\n", 1},
      // Every thread's stack is larger than the address space left: the
      // pages are all compressed on the converting thread.
      {"100 pages, 64 MB stacks in 40 MB", "ulimit -s 65536; ulimit -v 40000", Log, 100},
  };
  for (const LimitCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    testutil::ProgramDir F;
    testutil::WriteFile(F.Dir / "in.txt", C.Text);
    const testutil::RunResult Free = F.Shell("\"$V\" in.txt free.pdf /Z");
    ASSERT_EQ(Free.ExitCode, 0) << Free.Out << Free.Err;
    const testutil::RunResult Limited = F.Shell("(" + C.Limits + "; exec \"$V\" in.txt limited.pdf /Z)");
    EXPECT_EQ(Limited.ExitCode, 0);
    EXPECT_EQ(Limited.Out + Limited.Err, "");
    const std::string Pdf = testutil::ReadFile(F.Dir / "limited.pdf");
    EXPECT_TRUE(Pdf == testutil::ReadFile(F.Dir / "free.pdf")) << "the same bytes as with worker threads";
    testutil::ExpectSoundPdf(Pdf, C.Pages);
    for (const auto& Entry : std::filesystem::directory_iterator(F.Dir))
      EXPECT_FALSE(Entry.path().filename().string().starts_with(".vellumet-")) << Entry.path() << " was left";
  }
}

TEST(FlateProgram, MemoryStaysBoundedOnPagesOfLongLines) {
  // Pages of 60 lines of 20 KB: the buffers of each page must be let go once
  // it is written, not kept in every slot of the pool (which held over 50 MB
  // here). Measured with GNU time around the program alone.
  if (UnderSanitizer) GTEST_SKIP() << "peak memory means little under the sanitizers";
  if (!std::filesystem::exists("/usr/bin/time")) GTEST_SKIP() << "no GNU time here";
  testutil::ProgramDir F;
  {
    std::ofstream Out(F.Dir / "wide.txt", std::ios::binary);
    const std::string Line = PageText(20000, 3).substr(3, 20000) + "\n";
    for (int K = 0; K < 2000; ++K) Out << Line;
  }
  const std::string Peak = (F.Tmp.Path / "peak.txt").string();
  const testutil::RunResult R = testutil::RunProcess(
      {"/usr/bin/time", "-f", "%M", "-o", Peak, testutil::Binary, "wide.txt", "out.pdf", "/Z"}, F.Dir, F.Tmp.Path);
  ASSERT_EQ(R.ExitCode, 0) << R.Out << R.Err;
  std::string Report = testutil::ReadFile(Peak);
  while (!Report.empty() && Report.back() == '\n') Report.pop_back();
  const long Kilobytes = std::atol(Report.substr(Report.rfind('\n') + 1).c_str());
  EXPECT_GT(Kilobytes, 0) << Report;
  EXPECT_LT(Kilobytes, 32 * 1024);
}

}  // namespace
