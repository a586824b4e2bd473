#pragma once
// Saving a whole file: found at once, put in place at the end. Private to toolkit/.

#include <string>

#include "toolkit/path_walk_p.h"

namespace tk {

// The file is replaced through a temporary file beside it, so an interrupted or failed write
// leaves the earlier file whole and saves at the same moment never fail each other. The new
// file keeps the old one's owner, group, mode, ACL and extended attributes, and lets no one
// else in before it has them. Where replacing would lose something or cannot be done (the
// folder refuses a new file or its renaming, for whatever reason, or keeps every name; the
// file has other names, is a mount point, or its owner or attributes cannot be given to a new
// file) it is written in place, after making room for the whole new text, holes included, or
// on a copy-on-write disk after finding room to spare: a full disk leaves it as it was, and
// only an interruption during that write can leave it part old, part new.
class FileSave {
  public:
    // Finds the file to write: a regular file the running user may write, or a new one whose
    // folder is there. Throws IOException naming path where there is none.
    explicit FileSave(std::string path);
    // Throws IOException naming the path when the file cannot be put in place.
    void Write(const std::string& bytes);

  private:
    const std::string path_;
    OpenedPath target_;
};

}  // namespace tk
