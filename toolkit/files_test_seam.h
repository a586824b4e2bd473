#pragma once
// For tests only: act between the steps of a file save, as another process saving at that very
// moment would, and take the way of file systems that cannot make unnamed files. The program
// itself never calls these.

#include <functional>

namespace tk::files_test_seam {

// The points of a save where another save may run. An unnamed temporary file is written before
// it gets its name; one made under its name gets it first.
enum class SaveStep {
    LeftoverOpened,    // the clean-up opened a leftover temporary file, not yet locked
    LeftoverLocked,    // ... and locked it; whether its name still is that file is not yet known
    TemporaryCreated,  // the new file exists, not yet locked
    TemporaryLocked,
    TemporaryNamed,    // it has its temporary name and holds the lock
    TemporaryOwned,    // it has the old file's owner and group, not yet its mode and ACL
    TemporaryWritten,  // the text is in it, synced
    Replaced,          // it stands at the file's name; the folder is not yet synced
    WrittenInPlace,    // a file written in place holds the new text, synced; a longer old
                       // text's end is not yet cut off
};

// Called at each step of every save; an empty hook: nothing is called.
void SetSaveStepHook(std::function<void(SaveStep)> hook);
// False: temporary files are made under their name at once, as where O_TMPFILE is missing.
void SetUnnamedTemporaryFiles(bool allowed);

}  // namespace tk::files_test_seam
