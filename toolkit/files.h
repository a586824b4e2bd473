#pragma once
// Files and folders by path, and line-based text streams.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

namespace tk {

// A file operation that failed: the path it was on and the system's reason, in plain words.
class IOException : public std::runtime_error {
  public:
    IOException(const std::string& path, const std::string& reason)
        : std::runtime_error(path + ": " + reason), path_(path), reason_(reason) {}
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

  private:
    std::string path_;
    std::string reason_;
};

// A save that failed after the new text stood whole in the file: what was to follow (cutting
// off the end of a longer old text, making sure of it on the disk) could not be done. The
// next read finds the new text.
class WrittenIOException : public IOException {
  public:
    using IOException::IOException;
};

// Text files are read whole, up to this many bytes; a longer one is not read at all. The
// program's own files are a few hundred bytes, and a bound keeps a huge or endless file from
// stalling it.
constexpr size_t kMaxTextFileBytes = 64 * 1024;

class TextInputStream {
  public:
    virtual ~TextInputStream();
    // The next line without its line end ("\n", "\r\n" or "\r"); "" after the end.
    virtual std::string ReadLine() = 0;
    virtual bool EndOfFile() const = 0;
    virtual void Close() = 0;

    // A stream over bytes already in memory, read exactly as a file holding them would be.
    static std::unique_ptr<TextInputStream> FromBytes(std::string bytes);
};

// Collects the lines and puts the whole file in place on Close, through a temporary file
// beside it, so an interrupted or failed write leaves the earlier file whole and saves at the
// same moment never fail each other. The new file keeps what the old one is besides its text:
// owner, group, mode, ACL, extended attributes and other names; where replacing would lose one
// of them or cannot be done, Close writes the file in place, after making room for the new
// text (a full disk leaves it as it was; only an interruption during that write can leave it
// part old, part new). Dropped without Close: nothing changes.
class TextOutputStream {
  public:
    virtual ~TextOutputStream();
    // The text followed by "\n".
    virtual void WriteLine(const std::string& text) = 0;
    // Throws IOException when the file cannot be put in place; WrittenIOException when it was,
    // but the save could not be finished.
    virtual void Close() = 0;
};

class FolderItem {
  public:
    FolderItem() = default;
    explicit FolderItem(std::string path) : path_(std::move(path)) {}

    // The item of that name in this folder, whether or not it exists.
    FolderItem Child(const std::string& name) const;
    // Links are followed as reading and writing follow them: a link to a missing item does not
    // exist; one that is not followed stands for something that is there.
    bool Exists() const;
    bool IsFolder() const;
    // The path as given, made absolute, never cleaned as text; a folder's ends with "/".
    std::string AbsolutePath() const;

    // Paths are followed one step at a time, and every link on the way is followed only where
    // it belongs to the running user or root, or leads to its owner's own file or folder. A
    // file or link with other names is used only where no other user could have given them:
    // not in a folder that others may write to, and in another user's folder only if theirs.

    // Reads the whole file without ever waiting: only a regular file (links followed) is read.
    // Throws IOException when it cannot be opened or read, is longer than kMaxTextFileBytes,
    // or is something else (a folder, a pipe, a device, a file of the kernel's own).
    std::unique_ptr<TextInputStream> OpenAsTextFile() const;
    // Creates or replaces the file when the stream is closed; only ever a regular file, and
    // only one the running user may write. Links are followed and kept; a link to nothing gets
    // the file it names made, where that file's folder exists. Throws IOException naming this
    // path at once when the file may not be written, something other than a regular file
    // stands at the end of the path, or the folder is missing. A temporary file of the
    // writer's own left beside it by an interrupted earlier write is removed on Close.
    std::unique_ptr<TextOutputStream> CreateTextFile() const;
    // Creates the folder and any missing folders above it, mode 0700 as the XDG rules ask;
    // made by root in another user's folder, they are that user's. Throws IOException on
    // failure.
    void CreateAsFolder() const;

  private:
    std::string path_;
};

namespace SpecialFolder {
// The user's preferences folder: the XDG configuration folder, $HOME/.config where
// XDG_CONFIG_HOME is unset, empty or relative.
FolderItem Preferences();
}  // namespace SpecialFolder

// The item named by a full path (mode 0: a native path).
FolderItem GetFolderItem(const std::string& path, int mode = 0);

}  // namespace tk
