#include "ui/version.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The record: tag, key and value, each closed by a 0x01 byte. The tag is
// assembled at run time in RecordKey, so the only place where the whole
// sequence occurs in a program file is this record.
#define ZARBIX_RECORD_TAG "Zarbix-version-record"
[[gnu::used]] const char VersionRecord[] =
    ZARBIX_RECORD_TAG "\x01"
                      "FileVersion\x01" ZARBIX_VERSION "\x01";

std::string RecordKey() {
    std::string key = "Zarbix-version-";
    key += "record";
    key += '\x01';
    key += "FileVersion";
    key += '\x01';
    return key;
}

} // namespace

std::string GetFileVersionText(const std::string& FileName) {
    if (FileName.empty()) return {};
    std::ifstream in(FileName, std::ios::binary);
    if (!in) return {};
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    const std::string key = RecordKey();
    const auto found = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    if (found == bytes.end()) return {};
    const auto value = found + std::ptrdiff_t(key.size());
    const auto end = std::find(value, bytes.end(), '\x01');
    if (end == bytes.end()) return {};
    return std::string(value, end);
}

std::string OwnVersionText() {
    const std::string record = VersionRecord;
    const std::string key = RecordKey();
    return record.substr(key.size(), record.size() - key.size() - 1);
}
