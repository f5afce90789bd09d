// The file copy engine: the contents of one file into its target, with the source's date and
// time. The data goes into a pending file beside the target that takes the target's place in
// one rename once it is complete, so the target's name never holds a part of a copy that was
// cut short. Plain copies move a large block of DOS memory in calls of at most 32,768 bytes;
// verified copies read every block back and compare it. The engine shows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/program.h"
#include "platform/dos/dos.h"

namespace kavri {

enum CopyResult : int16_t {
  COPY_OK = 0,
  COPY_FAILED = -1,         // source not opened, target not made, a read failed (plain: any)
  COPY_WRITE_FAILED = -2,   // verified: a write fell short (disk full) or failed
  COPY_VERIFY_FAILED = -3,  // verified: the read-back differed or failed
};

inline constexpr uint32_t TRANSFER_BLOCK_START = 524'288;
inline constexpr uint32_t VERIFY_BUFFER_START = 63'488;
inline constexpr uint32_t BUFFER_STEP = 1'024;
inline constexpr uint32_t TRANSFER_CHUNK_MAX = 32'768;
inline constexpr uint32_t READBACK_PIECE = 1'024;

// Told the bytes of the file copied so far, after every block; may be empty.
using CopyProgress = std::function<void(uint64_t bytes_done)>;

// What a command copying many files gives each copy: the progress to report, and memos of
// the target's and the source's directories, which spare walking to them for every file.
struct CopyOptions {
  CopyProgress progress;
  dos::DirectoryMemo* target_memo = nullptr;
  dos::DirectoryMemo* source_memo = nullptr;
  uint64_t size_hint = 0;  // the source's size as the caller knows it; 0: asked of the file
};

// Both take the target first. A failed plain copy leaves the target as it was (and no new
// file); a failed verified copy puts what it wrote under the target's name for the user to
// see, as a partial or mismatching target.
CopyResult copy_file_plain(Program& p, const std::string& target, const std::string& source,
                           const CopyOptions& options = {});
CopyResult copy_file_verified(Program& p, const std::string& target, const std::string& source,
                              const CopyOptions& options = {});

// A block of DOS memory (INT 21h 48h), given back (49h) when the owner goes.
class TransferBlock {
 public:
  explicit TransferBlock(dos::Dos& dos) : dos_(dos) {}
  ~TransferBlock();
  TransferBlock(const TransferBlock&) = delete;
  TransferBlock& operator=(const TransferBlock&) = delete;
  uint8_t* data() const { return data_; }
  uint32_t size() const { return size_; }  // 0: none

 private:
  friend void acquire_transfer_block(Program& p, TransferBlock& block);
  dos::Dos& dos_;
  uint8_t* data_ = nullptr;
  uint32_t size_ = 0;
};

// The largest block from 524,288 bytes down in steps of 1,024 that DOS memory allows.
void acquire_transfer_block(Program& p, TransferBlock& block);

// The verified copy's buffer: from 63,488 bytes down in steps of 1,024 to 2,048 from the small
// heap, else the 1,024-byte reserve kept for the whole run. Never fails.
class VerifyBuffer {
 public:
  explicit VerifyBuffer(Program& p);
  ~VerifyBuffer();
  VerifyBuffer(const VerifyBuffer&) = delete;
  VerifyBuffer& operator=(const VerifyBuffer&) = delete;
  uint8_t* data() const { return data_; }
  uint32_t size() const { return size_; }
  bool from_heap() const { return heap_ != nullptr; }

 private:
  dos::Dos& dos_;
  void* heap_ = nullptr;
  uint8_t* data_;
  uint32_t size_;
};

// Reads into block up to count bytes in calls of at most 32,768 until the end of the file;
// returns the total, -1 when a read fails.
int64_t read_into_block(Program& p, uint16_t handle, uint8_t* block, uint32_t count);
// Writes count bytes in calls of at most 32,768; -1 when a call fails or falls short.
int64_t write_from_block(Program& p, uint16_t handle, const uint8_t* block, uint32_t count);

}  // namespace kavri
