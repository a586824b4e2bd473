#include "toolkit/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <utility>

#include "toolkit/qt_support.h"

namespace tk {

TextInputStream::~TextInputStream() = default;
TextOutputStream::~TextOutputStream() = default;

namespace {

// The whole file is read at once: the program's files are small settings and tapes.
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

class SaveFileOutputStream : public TextOutputStream {
  public:
    explicit SaveFileOutputStream(std::unique_ptr<QSaveFile> file) : file_(std::move(file)) {}

    void WriteLine(const std::string& text) override {
        if (!file_) return;
        // Failures are remembered by QSaveFile and reported by commit() in Close.
        file_->write(text.data(), qint64(text.size()));
        file_->write("\n", 1);
    }

    void Close() override {
        if (!file_) return;
        std::unique_ptr<QSaveFile> file = std::move(file_);
        // commit() does not notice a failure of its own last flush: check it first, so a
        // cut-short file never replaces a whole one.
        if (!file->flush()) {
            const QString reason = file->errorString();
            file->cancelWriting();
            file->commit();  // removes the temporary
            throw IOException("cannot save " + FromQ(file->fileName()) + ": " + FromQ(reason));
        }
        if (!file->commit())
            throw IOException("cannot save " + FromQ(file->fileName()) + ": " +
                              FromQ(file->errorString()));
    }

  private:
    // Destroyed without commit(), QSaveFile throws the temporary away.
    std::unique_ptr<QSaveFile> file_;
};

QString Cleaned(const std::string& path) {
    return QDir::cleanPath(QDir::current().absoluteFilePath(ToQ(path)));
}

}  // namespace

FolderItem FolderItem::Child(const std::string& name) const {
    size_t start = 0;
    while (start < name.size() && name[start] == '/') ++start;
    const std::string rest = name.substr(start);
    if (path_.empty()) return FolderItem(rest);
    if (path_.back() == '/') return FolderItem(path_ + rest);
    return FolderItem(path_ + "/" + rest);
}

FolderItem FolderItem::Parent() const {
    if (path_.empty()) return FolderItem();
    const QString parent = QFileInfo(Cleaned(path_)).absolutePath();
    return FolderItem(FromQ(parent.endsWith(QLatin1Char('/')) ? parent : parent + "/"));
}

bool FolderItem::Exists() const {
    return !path_.empty() && QFileInfo::exists(ToQ(path_));
}

bool FolderItem::IsFolder() const {
    return !path_.empty() && QFileInfo(ToQ(path_)).isDir();
}

std::string FolderItem::AbsolutePath() const {
    if (path_.empty()) return std::string();
    QString absolute = Cleaned(path_);
    if ((path_.back() == '/' || IsFolder()) && !absolute.endsWith(QLatin1Char('/')))
        absolute += QLatin1Char('/');
    return FromQ(absolute);
}

std::string FolderItem::Name() const {
    if (path_.empty()) return std::string();
    return FromQ(QFileInfo(Cleaned(path_)).fileName());
}

std::unique_ptr<TextInputStream> FolderItem::OpenAsTextFile() const {
    QFile file(ToQ(path_));
    if (!file.open(QIODevice::ReadOnly))
        throw IOException("cannot open " + path_ + ": " + FromQ(file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IOException("cannot read " + path_ + ": " + FromQ(file.errorString()));
    return std::make_unique<MemoryInputStream>(bytes.toStdString());
}

std::unique_ptr<TextOutputStream> FolderItem::CreateTextFile() const {
    auto file = std::make_unique<QSaveFile>(ToQ(path_));
    if (!file->open(QIODevice::WriteOnly))
        throw IOException("cannot create " + path_ + ": " + FromQ(file->errorString()));
    return std::make_unique<SaveFileOutputStream>(std::move(file));
}

void FolderItem::CreateAsFolder() const {
    if (path_.empty() || !QDir().mkpath(ToQ(path_)))
        throw IOException("cannot create folder " + path_);
}

namespace SpecialFolder {
FolderItem Preferences() {
    QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return FolderItem(FromQ(path));
}
}  // namespace SpecialFolder

FolderItem GetFolderItem(const std::string& path, int /*mode*/) {
    return FolderItem(path);
}

}  // namespace tk
