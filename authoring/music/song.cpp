/*
 * Picks the song compiler by the path's extension, reads the whole file up to a size limit, and
 * hands the bytes to the notation compiler or the MIDI import. A bad extension or a failed read
 * stops it with one message that starts with the path.
 */
#include "music/song.h"

#include <fstream>
#include <iterator>

#include "lumps/file_io.h"

namespace qx {

namespace {

std::string extensionOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::size_t dot = path.find_last_of('.');
    // A dot before the last slash belongs to a directory, so "music.v2/town" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

}  // namespace

bool compileSong(const std::string& path, std::vector<std::uint8_t>& out, std::vector<std::string>& errors) {
    std::string ext = extensionOf(path);
    // ext is already lower case, so "TOWN.MID" passes too.
    if (ext != ".song" && ext != ".mid" && ext != ".midi") {
        errors.push_back(path + ": a song is a .song or a .mid file");
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::string why;
    bool missing = false;
    if (!authoring::readRegularFile(path, authoring::kMaxSongFileBytes, bytes, why, &missing)) {
        errors.push_back(path + (missing ? ": cannot be opened" : ": cannot be read: " + why));
        return false;
    }
    if (ext == ".song") return compileSongText(std::string(bytes.begin(), bytes.end()), path, out, errors);
    return importMidi(bytes, path, out, errors);
}

}  // namespace qx
