/*
 * Gives decoders one way to read, seek and measure bytes, whether they come from an open file or
 * from a memory image. The two Open functions return nullptr on failure, so a source that exists
 * is ready to read from offset 0. The file version keeps its position in the C stream, the memory
 * version in its own offset, so sources sharing one image do not disturb each other.
 */
#include "audio/byte_source.h"

#include <algorithm>
#include <cstring>

namespace kv {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

class FileSource final : public ByteSource {
 public:
  FileSource(std::FILE* file, std::int64_t size) : file_(file), size_(size) {}
  // Reads until `count` bytes or the end: callers treat a short read as the
  // end of the file.
  std::int64_t Read(void* buffer, std::int64_t count) override {
    std::int64_t done = 0;
    auto* bytes = static_cast<unsigned char*>(buffer);
    while (done < count) {
      const std::size_t got = std::fread(bytes + done, 1, static_cast<std::size_t>(count - done), file_.get());
      if (got == 0) break;
      done += static_cast<std::int64_t>(got);
    }
    return done;
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    if (fseeko(file_.get(), static_cast<off_t>(offset), whence) != 0) return -1;
    return Tell();
  }
  std::int64_t Tell() const override { return static_cast<std::int64_t>(ftello(file_.get())); }
  std::int64_t Size() const override { return size_; }

 private:
  // Owns the open file, which is closed when the source is destroyed.
  std::unique_ptr<std::FILE, FileCloser> file_;
  std::int64_t size_;
};

class MemorySource final : public ByteSource {
 public:
  explicit MemorySource(std::shared_ptr<const std::vector<std::uint8_t>> image) : image_(std::move(image)) {}
  std::int64_t Read(void* buffer, std::int64_t count) override {
    const std::int64_t left = Size() - offset_;
    // Seek may leave the offset past the end, so what is left can be negative. With 100 bytes and
    // offset 120 it is -20, which is raised to 0, and the read returns 0.
    const std::int64_t n = std::clamp<std::int64_t>(count, 0, std::max<std::int64_t>(left, 0));
    if (n > 0) std::memcpy(buffer, image_->data() + offset_, static_cast<std::size_t>(n));
    offset_ += n;
    return n;
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    std::int64_t base = 0;
    if (whence == SEEK_CUR) base = offset_;
    if (whence == SEEK_END) base = Size();
    // Any whence other than SEEK_CUR and SEEK_END counts from the start.
    const std::int64_t target = base + offset;
    if (target < 0) return -1;
    offset_ = target;
    return offset_;
  }
  std::int64_t Tell() const override { return offset_; }
  std::int64_t Size() const override { return static_cast<std::int64_t>(image_->size()); }

 private:
  std::shared_ptr<const std::vector<std::uint8_t>> image_;
  std::int64_t offset_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> OpenFileSource(const std::string& path) {
  std::FILE* raw = std::fopen(path.c_str(), "rb");
  if (raw == nullptr) return nullptr;
  // From here on an early return also closes the file.
  std::unique_ptr<std::FILE, FileCloser> file(raw);
  if (fseeko(raw, 0, SEEK_END) != 0) return nullptr;
  const std::int64_t size = ftello(raw);
  if (size < 0 || fseeko(raw, 0, SEEK_SET) != 0) return nullptr;
  return std::make_unique<FileSource>(file.release(), size);
}

std::unique_ptr<ByteSource> OpenMemorySource(std::shared_ptr<const std::vector<std::uint8_t>> image) {
  if (!image) return nullptr;
  return std::make_unique<MemorySource>(std::move(image));
}

}  // namespace kv
