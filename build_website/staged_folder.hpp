#pragma once
// A folder of many files written as a whole: the files go into a new folder beside it, which then
// takes the old folder's place in one step. Readers see the old folder or the new one, never a
// mixture and never a file half written. The files are not flushed one by one (a flush each made
// 10,000 pages take 40 s, a flush of the whole file system depends on what else the machine
// writes): after a power failure the folder may need the next build, which writes it anew.
#include <filesystem>
#include <string_view>

namespace orvanta {

class StagedFolder {
public:
    // Starts an empty new folder beside `target` (".{name}.neu.{pid}"), after removing such folders
    // that builds no longer running left behind.
    explicit StagedFolder(std::filesystem::path target);
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;
    // A folder that was not committed is removed with what it holds.
    ~StagedFolder();

    // Writes a file of the new folder; `name` is a plain file name. Failures throw
    // std::filesystem::filesystem_error.
    void write(std::string_view name, std::string_view content);

    // Puts the new folder in the target's place (exchanging the two where the file system can, else moving the old one aside first),
    // then removes the old one.
    void commit();

private:
    std::filesystem::path target_;
    std::filesystem::path staging_;
    bool committed_ = false;
};

}  // namespace orvanta
