/*
 * Writes and reads zip archives for tests with minizip over Win32 file functions. BuildZip adds
 * each ZipEntrySpec in order, either deflating it, storing it, or in raw mode writing bytes that
 * are already deflated. Raw entries carry the caller's size and CRC, which Deflate and Crc32Of can
 * produce. ReadZip lists each entry with its decompressed data and whether it read back in full.
 */
#include "zip_builder.h"

#include <windows.h>
#include <zlib.h>

// iowin32.h relies on the OF macro that the other two headers bring.
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <minizip/iowin32.h>

bool BuildZip(const std::string& path, const std::vector<ZipEntrySpec>& entries) {
    zlib_filefunc64_def io;
    fill_win32_filefunc64A(&io);
    // APPEND_STATUS_CREATE makes a new archive at the path.
    zipFile zip = zipOpen2_64(path.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
    if (!zip) return false;
    bool ok = true;
    for (const ZipEntrySpec& e : entries) {
        zip_fileinfo info = {};
        // A fixed timestamp makes archives built from the same entries identical byte for byte.
        info.dosDate = 0x5A210000;   // 2025-01-01 00:00
        // Method 0 means stored, with no compression.
        const int method = e.stored ? 0 : Z_DEFLATED;
        // If an entry cannot be opened, no further entries are added; the archive is still closed
        // and false is returned.
        if (zipOpenNewFileInZip2(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                 Z_DEFAULT_COMPRESSION, e.raw ? 1 : 0) != ZIP_OK) {
            ok = false;
            break;
        }
        if (!e.data.empty() && zipWriteInFileInZip(zip, e.data.data(), (unsigned)e.data.size()) != ZIP_OK) ok = false;
        // In raw mode minizip never saw the uncompressed data, so the size and CRC come from the
        // spec. The "&& ok" keeps an earlier write failure.
        if (e.raw) ok = zipCloseFileInZipRaw64(zip, e.inflatedSize, e.crc) == ZIP_OK && ok;
        else ok = zipCloseFileInZip(zip) == ZIP_OK && ok;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Makes a raw deflate stream at level 9; the negative window bits leave out the zlib header and
// trailer. deflateBound sizes the output so that one Z_FINISH call finishes the stream.
std::string Deflate(const std::string& data) {
    z_stream stream = {};
    deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, (uLong)data.size()), '\0');
    stream.next_in = (Bytef*)data.data();
    stream.avail_in = (uInt)data.size();
    stream.next_out = (Bytef*)&out[0];
    stream.avail_out = (uInt)out.size();
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

uint32_t Crc32Of(const std::string& data) {
    // Starts from 0, so an empty string gives 0.
    return (uint32_t)crc32(0, (const Bytef*)data.data(), (uInt)data.size());
}

// Returns false only when the archive cannot be opened. A header that cannot be read ends the
// listing early and still returns true, and an entry that cannot be opened is listed without data.
bool ReadZip(const std::string& path, std::vector<ZipListedEntry>* entries) {
    entries->clear();
    zlib_filefunc64_def io;
    fill_win32_filefunc64A(&io);
    unzFile zip = unzOpen2_64(path.c_str(), &io);
    if (!zip) return false;
    for (int step = unzGoToFirstFile(zip); step == UNZ_OK; step = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[1024] = {};
        ZipListedEntry entry;
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof(name) - 1, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        entry.name = name;
        if (unzOpenCurrentFile(zip) == UNZ_OK) {
            // The buffer is sized from the header's uncompressed size. ok needs exactly that many
            // bytes and a clean close, at which minizip reports a CRC mismatch.
            std::string data((size_t)info.uncompressed_size, '\0');
            int got = data.empty() ? 0 : unzReadCurrentFile(zip, &data[0], (unsigned)data.size());
            entry.ok = unzCloseCurrentFile(zip) == UNZ_OK && got == (int)data.size();
            entry.data = data;
        }
        entries->push_back(entry);
    }
    unzClose(zip);
    return true;
}
