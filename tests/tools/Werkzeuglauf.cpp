/*
 * Hooks into the test runner before main starts, so that the scratch folder is cleared around each
 * test without the tests asking for it.
 */
#include "Werkzeuglauf.h"

#include <iostream>
#include <system_error>

namespace werkzeuglauf {

namespace {

void remove_scratch_dir()
{
    // Looks at the entry itself without following a link, so a dangling link counts as present
    // too.
    fs::path const dir = scratch_dir();
    std::error_code ignored;
    if (!fs::exists(fs::symlink_status(dir, ignored)))
        return;
    // A test may leave a folder it made unreadable or unwritable.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    // A folder gets its rights before the increment descends into it, which needs them; links are
    // left out because the change would reach their targets.
    for (auto it = fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    std::error_code error;
    fs::remove_all(dir, error);
    if (error)
        std::cerr << dir.string() << " could not be removed: " << error.message() << "\n";
}

struct ScratchFolders : testing::EmptyTestEventListener {
    void OnTestStart(testing::TestInfo const&) override { remove_scratch_dir(); }
    void OnTestEnd(testing::TestInfo const&) override { remove_scratch_dir(); }
};

// Exists for its initializer alone; the listener belongs to the test framework once appended.
[[maybe_unused]] bool const scratch_folders_removed = [] {
    testing::UnitTest::GetInstance()->listeners().Append(new ScratchFolders);
    return true;
}();

}

}
