// File streams with OS/2 open modes. The sharing part of the mode is checked
// when the file is opened: deny read and write (0x10) succeeds only while no
// other open descriptor (of any process, this one included) holds the file;
// deny write (0x20) only while nobody holds it open for writing.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr unsigned fmOpenRead = 0x00;
constexpr unsigned fmOpenWrite = 0x01;
constexpr unsigned fmOpenReadWrite = 0x02;
constexpr unsigned fmShareCompat = 0x00;
constexpr unsigned fmShareExclusive = 0x10;   // deny read and write
constexpr unsigned fmShareDenyWrite = 0x20;
constexpr unsigned fmShareDenyRead = 0x30;
constexpr unsigned fmShareDenyNone = 0x40;
constexpr unsigned fmCreate = 0xFFFF;         // create or truncate, read/write

constexpr int soFromBeginning = 0;
constexpr int soFromCurrent = 1;
constexpr int soFromEnd = 2;

class TFileStream {
 public:
  // Opens an existing file (or creates one with fmCreate). Raises EFOpenError
  // when the file is missing, a folder, read-only (no write permission bit,
  // also for root) while write access is asked, held by another opener against
  // the sharing mode, or cannot be opened; EFCreateError when fmCreate fails.
  TFileStream(std::string_view os2Name, unsigned mode);
  ~TFileStream();
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count);
  std::int64_t Write(const void* buffer, std::int64_t count);
  std::int64_t Seek(std::int64_t offset, int origin);
  std::int64_t Size() const;
  std::int64_t Position() const;
  const std::string& FileName() const { return name_; }

 private:
  std::string name_;
  int fd_ = -1;
};

// Tries the exclusive open (mode 0x12: read/write, deny read and write) and
// closes the file again at once. True when the open succeeded; nothing stays
// open afterwards. Never raises.
bool TryExclusiveOpen(std::string_view os2Name) noexcept;
