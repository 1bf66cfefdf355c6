// Builds zip files for tests with minizip, including the faults a hostile or damaged
// archive carries, and lists what a zip file holds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct ZipEntrySpec {
    std::string name;
    std::string data;
    bool stored = false;             // method 0 instead of deflate
    // With inflatedSize set, data is written as it stands (already deflated, raw) and the
    // directory claims that uncompressed size and the given checksum.
    uint64_t inflatedSize = 0;
    uint32_t crc = 0;
    bool raw = false;
};

// Writes the entries in order; false when minizip failed.
bool BuildZip(const std::string& path, const std::vector<ZipEntrySpec>& entries);

// Raw deflate of data (no header), for raw entries.
std::string Deflate(const std::string& data);
uint32_t Crc32Of(const std::string& data);

struct ZipListedEntry {
    std::string name;
    std::string data;
    bool ok = false;   // read whole, checksum matched
};
// The entries of a zip file in order; false when it cannot be opened.
bool ReadZip(const std::string& path, std::vector<ZipListedEntry>* entries);
