#pragma once
// Files and folders by path, and line-based text streams.

#include <memory>
#include <stdexcept>
#include <string>

namespace tk {

class IOException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class TextInputStream {
  public:
    virtual ~TextInputStream();
    // The next line without its line end ("\n", "\r\n" or "\r"); "" after the end.
    virtual std::string ReadLine() = 0;
    virtual bool EndOfFile() const = 0;
    virtual void Close() = 0;
};

// Writes to a temporary file beside the target and puts it in place on Close, so an
// interrupted write leaves the earlier file whole. Dropped without Close: nothing changes.
class TextOutputStream {
  public:
    virtual ~TextOutputStream();
    // The text followed by "\n".
    virtual void WriteLine(const std::string& text) = 0;
    // Throws IOException when the file cannot be put in place.
    virtual void Close() = 0;
};

class FolderItem {
  public:
    FolderItem() = default;
    explicit FolderItem(std::string path) : path_(std::move(path)) {}

    // The item of that name in this folder, whether or not it exists.
    FolderItem Child(const std::string& name) const;
    FolderItem Parent() const;
    bool Exists() const;
    bool IsFolder() const;
    // The full path; a folder's ends with "/".
    std::string AbsolutePath() const;
    std::string Name() const;

    // Throws IOException when the file cannot be opened.
    std::unique_ptr<TextInputStream> OpenAsTextFile() const;
    // Replaces any file of that name when the stream is closed. Throws IOException when the
    // file cannot be created.
    std::unique_ptr<TextOutputStream> CreateTextFile() const;
    // Creates the folder and any missing folders above it. Throws IOException on failure.
    void CreateAsFolder() const;

  private:
    std::string path_;
};

namespace SpecialFolder {
// The user's preferences folder: the XDG configuration folder.
FolderItem Preferences();
}  // namespace SpecialFolder

// The item named by a full path (mode 0: a native path).
FolderItem GetFolderItem(const std::string& path, int mode = 0);

}  // namespace tk
