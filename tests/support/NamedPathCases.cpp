#include "NamedPathCases.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace fs = std::filesystem;

NamedPathTree::NamedPathTree() {
    // The system's own account of the folder, links in the temporary folder's path resolved:
    // where a link followed by ".." leads.
    const std::unique_ptr<char, decltype(&std::free)> real(
        ::realpath(fFolder.Path().c_str(), nullptr), &std::free);
    if (real == nullptr)
        throw std::runtime_error("cannot resolve " + fFolder.Path());
    const std::string root = fFolder.Path();
    const std::string physical = real.get();
    fWorking = root + "/work";
    const std::string rec = fWorking + "/rec";
    fFolder.MakeFile("work/still_3_4.jpg");
    fFolder.MakeFile("work/rec/cam_1_2.jpg");
    fFolder.MakeFile("work/rec/cam_1_2.avi");
    fFolder.MakeFile("work/rec/notes.txt");
    fFolder.MakeFile("work/rec/inner/deep_1_2.bmp");
    fFolder.MakeFile("away/away_5_6.jpg");
    fFolder.MakeFile("away/deep/deep_2_2.avi");
    // A name of a kind in the folder that a link followed by ".." would reach were ".." dropped
    // with the link: were the two confused, the files would differ.
    fFolder.MakeFile("work/away_5_6.jpg");
    fs::create_directory_symlink(root + "/away/deep", fWorking + "/link");
    fs::create_symlink("still_3_4.jpg", fWorking + "/filelink_7_8.jpg");
    if (::mkfifo((fWorking + "/pipe_9_9.xml").c_str(), 0600) != 0)
        throw std::runtime_error("cannot make a named pipe in " + fWorking);

    using Outcome = NamedPathCase::Outcome;
    const std::string still = fWorking + "/still_3_4.jpg";
    const std::vector<std::string> recFiles = {rec + "/cam_1_2.avi", rec + "/cam_1_2.jpg"};
    const std::string fileLink = fWorking + "/filelink_7_8.jpg";
    const std::string beyondLink = physical + "/away/away_5_6.jpg";
    const std::vector<std::string> workFiles = {fWorking + "/away_5_6.jpg", still};
    fCases = {
        {"still_3_4.jpg", Outcome::File, still, {still}},
        {still, Outcome::File, still, {still}},
        {"./rec//./cam_1_2.jpg", Outcome::File, rec + "/cam_1_2.jpg", {rec + "/cam_1_2.jpg"}},
        {"rec/inner/../../still_3_4.jpg", Outcome::File, still, {still}},
        // A link to a file is kept as named.
        {"filelink_7_8.jpg", Outcome::File, fileLink, {fileLink}},
        {".", Outcome::Folder, fWorking, workFiles},
        {"rec/", Outcome::Folder, rec, recFiles},
        {"rec/.", Outcome::Folder, rec, recFiles},
        {"..", Outcome::Folder, root, {}},
        {"link", Outcome::Folder, fWorking + "/link", {fWorking + "/link/deep_2_2.avi"}},
        // ".." after a link leads where the system leads: the parent of the link's target.
        {"link/..", Outcome::Folder, physical + "/away", {beyondLink}},
        {"link/../away_5_6.jpg", Outcome::File, beyondLink, {beyondLink}},
        {"still_3_4.jpg/", Outcome::Refused, "", {}, ENOTDIR},
        {"still_3_4.jpg/.", Outcome::Refused, "", {}, ENOTDIR},
        {"", Outcome::Refused, "", {}, ENOENT},
        {"missing_1_1.jpg", Outcome::Refused, "", {}, ENOENT},
        // Dropped with "..", the missing folder would not be noticed.
        {"missing/../still_3_4.jpg", Outcome::Refused, "", {}, ENOENT},
        {"pipe_9_9.xml", Outcome::Refused, "", {}, 0},
    };
}
