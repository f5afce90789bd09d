// Each copy stands alone: it takes its buffer, opens the source, makes the pending target, and
// gives everything back before it returns. The target's name changes only in the commit, the
// last step: after a complete copy, or after a verified copy's failure that keeps its partial
// data for the user to see.
#include "fileops/copy_engine.h"

#include <algorithm>
#include <cstring>

#include "core/dos_resources.h"
#include "platform/dos/dos.h"

namespace kavri {
namespace {

// The pending file of one copy: deleted when the copy ends without committing it.
class PendingTarget {
 public:
  explicit PendingTarget(dos::Dos& dos) : dos_(dos) {}
  ~PendingTarget() { dos::discard_pending_file(dos_, file_); }
  PendingTarget(const PendingTarget&) = delete;
  PendingTarget& operator=(const PendingTarget&) = delete;

  // A new target takes the source's permissions.
  int create(const std::string& target, dos::DirectoryMemo* memo, uint32_t size, uint16_t source) {
    return dos::create_pending_file(dos_, target, file_, memo, size, source);
  }
  uint16_t handle() const { return file_.handle; }
  int commit(dos::DirectoryMemo* memo) { return dos::commit_pending_file(dos_, file_, memo); }

 private:
  dos::Dos& dos_;
  dos::PendingFile file_;
};

// The length of an open file (INT 21h 42h to the end and back), at most 4 GiB - 1: how much
// room the target is likely to need.
uint32_t file_length(Program& p, uint16_t handle) {
  uint32_t end = 0, start = 0;
  if (dos::seek_file(p.dos, handle, 0, dos::SEEK_FROM_END, end) != dos::OK) return 0;
  dos::seek_file(p.dos, handle, 0, dos::SEEK_FROM_START, start);
  return end;
}

uint32_t expected_length(Program& p, uint16_t handle, const CopyOptions& options) {
  if (options.size_hint)
    return static_cast<uint32_t>(std::min<uint64_t>(options.size_hint, UINT32_MAX));
  return file_length(p, handle);
}

// INT 21h 5700h on the source, 5701h on the target.
bool copy_date_and_time(Program& p, uint16_t source, uint16_t target) {
  uint16_t time = 0, date = 0;
  return dos::get_file_time(p.dos, source, time, date) == dos::OK &&
         dos::set_file_time(p.dos, target, time, date) == dos::OK;
}

// Reads the block just written back in 1,024-byte pieces until the end of the target and
// compares it with what was written.
bool block_reads_back(Program& p, uint16_t target, const uint8_t* written, uint16_t count) {
  uint32_t position = 0;
  // Back by the count written from where the write ended: the start of the block at any
  // size of file, also beyond what a 32-bit offset from the start can name.
  if (dos::seek_file(p.dos, target, -static_cast<int32_t>(count), dos::SEEK_FROM_CURRENT,
                     position) != dos::OK) {
    return false;
  }
  uint8_t* piece = p.readback_buffer.data();
  uint32_t checked = 0;
  for (;;) {
    uint16_t got = 0;
    if (dos::read_file(p.dos, target, piece, READBACK_PIECE, got) != dos::OK) return false;
    if (got == 0) break;
    if (checked + got > count || std::memcmp(piece, written + checked, got) != 0) return false;
    checked += got;
  }
  return checked == count;
}

CopyResult verified_blocks(Program& p, uint16_t source, uint16_t target, const VerifyBuffer& buffer,
                           const CopyProgress& progress) {
  uint64_t done = 0;
  for (;;) {
    uint16_t got = 0;
    if (dos::read_file(p.dos, source, buffer.data(), static_cast<uint16_t>(buffer.size()), got) !=
        dos::OK) {
      return COPY_FAILED;
    }
    if (got == 0) return COPY_OK;
    uint16_t written = 0;
    if (dos::write_file(p.dos, target, buffer.data(), got, written) != dos::OK || written != got)
      return COPY_WRITE_FAILED;
    if (!block_reads_back(p, target, buffer.data(), written)) return COPY_VERIFY_FAILED;
    done += written;
    if (progress) progress(done);
  }
}

// Opens the source and makes the pending target; false when either cannot be had.
bool open_both_ends(Program& p, const std::string& target, const std::string& source,
                    const CopyOptions& options, DosFile& in, PendingTarget& out) {
  return in.open(source, dos::OPEN_READ, options.source_memo) == dos::OK &&
         out.create(target, options.target_memo, expected_length(p, in.handle(), options),
                    in.handle()) == dos::OK;
}

}  // namespace

TransferBlock::~TransferBlock() {
  if (data_) dos::free_memory(dos_, data_);
}

void acquire_transfer_block(Program& p, TransferBlock& block) {
  for (uint32_t size = TRANSFER_BLOCK_START; size > 0; size -= BUFFER_STEP) {
    void* memory = nullptr;
    // The block is read into before anything reads it: no fill is needed.
    if (dos::allocate_memory_uncleared(p.dos, static_cast<uint16_t>(size / 16), memory) ==
        dos::OK) {
      block.data_ = static_cast<uint8_t*>(memory);
      block.size_ = size;
      return;
    }
  }
}

VerifyBuffer::VerifyBuffer(Program& p)
    : dos_(p.dos), data_(p.verify_reserve.data()), size_(BUFFER_STEP) {
  for (uint32_t size = VERIFY_BUFFER_START; size > BUFFER_STEP; size -= BUFFER_STEP) {
    if (void* memory = dos::heap_alloc(p.dos, size)) {
      heap_ = memory;
      data_ = static_cast<uint8_t*>(memory);
      size_ = size;
      return;
    }
  }
}

VerifyBuffer::~VerifyBuffer() {
  if (heap_) dos::heap_free(dos_, heap_);
}

int64_t read_into_block(Program& p, uint16_t handle, uint8_t* block, uint32_t count) {
  uint32_t total = 0;
  while (total < count) {
    const auto ask = static_cast<uint16_t>(std::min(count - total, TRANSFER_CHUNK_MAX));
    uint16_t got = 0;
    if (dos::read_file(p.dos, handle, block + total, ask, got) != dos::OK) return -1;
    if (got == 0) break;
    total += got;
  }
  return total;
}

int64_t write_from_block(Program& p, uint16_t handle, const uint8_t* block, uint32_t count) {
  uint32_t total = 0;
  while (total < count) {
    const auto ask = static_cast<uint16_t>(std::min(count - total, TRANSFER_CHUNK_MAX));
    uint16_t done = 0;
    if (dos::write_file(p.dos, handle, block + total, ask, done) != dos::OK || done != ask)
      return -1;
    total += done;
  }
  return total;
}

CopyResult copy_file_plain(Program& p, const std::string& target, const std::string& source,
                           const CopyOptions& options) {
  DosFile in(p.dos);
  PendingTarget out(p.dos);
  if (!open_both_ends(p, target, source, options, in, out)) return COPY_FAILED;
  {
    TransferBlock block(p.dos);
    acquire_transfer_block(p, block);
    if (block.size() == 0) return COPY_FAILED;
    uint64_t done = 0;
    for (;;) {
      const int64_t got = read_into_block(p, in.handle(), block.data(), block.size());
      if (got == 0) break;
      if (got < 0) return COPY_FAILED;
      if (write_from_block(p, out.handle(), block.data(), static_cast<uint32_t>(got)) != got)
        return COPY_FAILED;
      done += static_cast<uint64_t>(got);
      if (options.progress) options.progress(done);
    }
  }
  if (!copy_date_and_time(p, in.handle(), out.handle())) return COPY_FAILED;
  return out.commit(options.target_memo) == dos::OK ? COPY_OK : COPY_FAILED;
}

CopyResult copy_file_verified(Program& p, const std::string& target, const std::string& source,
                              const CopyOptions& options) {
  const VerifyBuffer buffer(p);
  DosFile in(p.dos);
  PendingTarget out(p.dos);
  if (!open_both_ends(p, target, source, options, in, out)) return COPY_FAILED;
  CopyResult result = verified_blocks(p, in.handle(), out.handle(), buffer, options.progress);
  if (result == COPY_OK && !copy_date_and_time(p, in.handle(), out.handle())) result = COPY_FAILED;
  // What was written stands under the target's name also after a failure, for the user to see.
  if (out.commit(options.target_memo) != dos::OK && result == COPY_OK) result = COPY_FAILED;
  return result;
}

}  // namespace kavri
