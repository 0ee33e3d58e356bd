#include "findorb/findorb_interface.hpp"

#include "core/file_io.hpp"

namespace orvanta {

std::vector<std::string> findorb_command_line(const std::filesystem::path& executable_copy,
                                              const std::filesystem::path& work_dir) {
#ifdef _WIN32
    (void)work_dir;
    return {executable_copy.string(), std::string(FINDORB_INPUT_FILE), "-c"};
#else
    std::string folder = work_dir.string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return {executable_copy.string(), std::string(FINDORB_INPUT_FILE), "-x", folder, "-O", work_dir.string(), "-c"};
#endif
}

std::string findorb_environment_text() {
    std::string text;
    for (std::string_view line : FINDORB_ENVIRONMENT_LINES) {
        text += line;
        text += '\n';
    }
    return text;
}

void write_findorb_environment(const std::filesystem::path& work_dir) {
    write_file_atomic(work_dir / FINDORB_ENVIRONMENT_FILE, findorb_environment_text());
}

}  // namespace orvanta
