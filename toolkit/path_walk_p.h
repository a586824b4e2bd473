#pragma once
// Paths followed one step at a time on descriptors, so that what was checked is what is used:
// nothing can be swapped in between. Private to toolkit/.
//
// Every link on the way is followed as the kernel would, ".." after a link included, with one
// rule of trust: a link that belongs to the running user or to root is followed; a link of any
// other user only where what it leads to belongs to that same user (for a file still to be
// made, its folder). Another user's link thus never leads out of that user's own files. The
// same holds for the other names a file or link may have (hard links): a name is the work of
// whoever may write its folder, so one with other names is refused in a folder that others
// than its owner may write to, and in another user's folder unless it is theirs.

#include <sys/stat.h>

#include <string>

#include "toolkit/descriptor_p.h"

namespace tk {

struct WalkedPath {
    Descriptor folder;  // O_PATH on the folder the last step is in
    std::string name;   // the last step's name in that folder
    Descriptor item;    // O_PATH on what stands there, never a link; not valid when nothing does
    struct stat st {};  // of item
};

enum class MissingFolders { Fail, Create };

// Failures name shownPath. A missing step before the last, or a missing last step with Create,
// throws SystemFileError; with Create every missing folder on the way is made, mode 0700 (by
// root in another user's folder as that user), and the last step must be a folder. A link or
// a name the rule refuses throws an IOException naming it.
WalkedPath WalkPath(const std::string& path, const std::string& shownPath,
                    MissingFolders missing = MissingFolders::Fail);

// The regular file at the end of the path, opened with flags (O_RDONLY or O_WRONLY) as the very
// file the walk looked at; opening it never waits and never has effects. file is not valid when
// nothing stands there. Throws IOException when something other than a regular file stands
// there, or a file of the kernel's own (/proc, /sys, ...), where reads may wait and writes act.
struct OpenedPath {
    WalkedPath walked;
    Descriptor file;
};
OpenedPath OpenWalkedFile(const std::string& path, const std::string& shownPath, int flags);

}  // namespace tk
