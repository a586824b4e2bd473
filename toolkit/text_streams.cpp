// Line reading over bytes in memory; no Qt here, so the settings reader can be fuzzed alone.

#include <utility>

#include "toolkit/files.h"

namespace tk {

TextInputStream::~TextInputStream() = default;
TextOutputStream::~TextOutputStream() = default;

namespace {

class MemoryInputStream : public TextInputStream {
  public:
    explicit MemoryInputStream(std::string data) : data_(std::move(data)) {
        if (data_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = 3;
    }

    std::string ReadLine() override {
        if (pos_ >= data_.size()) return std::string();
        const size_t end = data_.find_first_of("\r\n", pos_);
        if (end == std::string::npos) {
            std::string line = data_.substr(pos_);
            pos_ = data_.size();
            return line;
        }
        std::string line = data_.substr(pos_, end - pos_);
        pos_ = end + 1;
        if (data_[end] == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        return line;
    }

    bool EndOfFile() const override { return pos_ >= data_.size(); }

    void Close() override {
        data_.clear();
        pos_ = 0;
    }

  private:
    std::string data_;
    size_t pos_ = 0;
};

}  // namespace

std::unique_ptr<TextInputStream> TextInputStream::FromBytes(std::string bytes) {
    return std::make_unique<MemoryInputStream>(std::move(bytes));
}

}  // namespace tk
