#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

// A fresh folder for one test, removed with everything in it afterwards. Its path holds no
// underscore, so the prefixes of paths built beneath it depend only on the names the test chooses.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string base = std::filesystem::temp_directory_path().string();
        if (base.find('_') != std::string::npos) {
            base = "/tmp";
        }
        std::string pattern = base + "/orvanta-sets-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            ADD_FAILURE() << "mkdtemp failed under " << base;
        }
        fPath = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(fPath, ignored);
    }
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    const std::string &Path() const { return fPath; }

    // Creates a regular file at paRelative (and the folders on its way); returns its full path.
    std::string MakeFile(const std::string &paRelative) const {
        const std::filesystem::path full = fPath + "/" + paRelative;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << paRelative;
        return full.string();
    }

    // Every entry beneath the folder, relative to it, marked by type; symbolic links are listed
    // and never followed.
    std::set<std::string> Listing() const {
        std::set<std::string> entries;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(fPath)) {
            const auto status = entry.symlink_status();
            const char *type = std::filesystem::is_symlink(status)     ? "link "
                               : std::filesystem::is_directory(status) ? "dir  "
                                                                       : "file ";
            entries.insert(type + entry.path().lexically_relative(fPath).string());
        }
        return entries;
    }

private:
    std::string fPath;
};

// Widens a path of ASCII characters (all the paths the tests build from folder names) to UTF-16.
inline std::u16string Widen(const std::string &paAscii) {
    std::u16string wide;
    for (const char character : paAscii) {
        EXPECT_GE(character, 0) << "not ASCII: " << paAscii;
        wide += static_cast<char16_t>(character);
    }
    return wide;
}
