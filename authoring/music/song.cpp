#include "music/song.h"

#include <fstream>
#include <iterator>

namespace qx {

namespace {

std::string extensionOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

bool compileSong(const std::string& path, std::vector<std::uint8_t>& out, std::vector<std::string>& errors) {
    std::string ext = extensionOf(path);
    if (ext != ".song" && ext != ".mid" && ext != ".midi") {
        errors.push_back(path + ": a song is a .song or a .mid file");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be opened");
        return false;
    }
    std::vector<std::uint8_t> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {  // a directory opens, and its first read throws
        errors.push_back(path + ": cannot be read");
        return false;
    }
    if (ext == ".song") return compileSongText(std::string(bytes.begin(), bytes.end()), path, out, errors);
    return importMidi(bytes, path, out, errors);
}

}  // namespace qx
