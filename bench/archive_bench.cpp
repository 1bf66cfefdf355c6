// Helper of the configuration-archive benchmark (scripts/bench-archive):
//   archive_bench make FOLDER        fills FOLDER with 2,000 records, 50 MB in all, mixed sizes
//   archive_bench backup FOLDER ZIP  writes the configuration archive of FOLDER as a backup does
//   archive_bench apply FOLDER       applies FOLDER's pending archive, timing its parts
// The restore side is timed on the program itself: a start that applies a pending archive.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../framework/backup/config_archive.h"
#include "../framework/core/application.h"

namespace {

constexpr int kRecords = 2000;
constexpr long long kTotalBytes = 50LL * 1000 * 1000;

uint32_t g_seed = 12345;
uint32_t Next() {
    g_seed = g_seed * 1103515245u + 12345u;
    return g_seed >> 8;
}

// Text a record might hold: words from a small vocabulary and numbers, so that deflate has
// work to do and reaches a ratio like real settings.
std::string Content(size_t size) {
    static const char* const kWords[] = {"Options", "Favorite", "Menu", "Delay", "Folder", "Color", "Window",
                                         "=", ";", "\r\n", "true", "false", "C:\\Users", "Documents", "0x"};
    std::string out;
    out.reserve(size + 32);
    while (out.size() < size) {
        if (Next() % 4 == 0) out += std::to_string(Next() % 100000);
        else out += kWords[Next() % (sizeof(kWords) / sizeof(kWords[0]))];
        out += ' ';
    }
    out.resize(size);
    return out;
}

int Make(const std::string& folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    for (int f = 0; f < 4; ++f) CreateDirectoryA((folder + "\\sub" + std::to_string(f)).c_str(), nullptr);
    // Mostly small records, some medium, a few large: weights picked, then scaled to 50 MB.
    double weights[kRecords];
    double sum = 0;
    for (int i = 0; i < kRecords; ++i) {
        const uint32_t kind = Next() % 100;
        weights[i] = kind < 80 ? 1 + Next() % 8 : kind < 97 ? 20 + Next() % 60 : 300 + Next() % 400;
        sum += weights[i];
    }
    long long written = 0;
    for (int i = 0; i < kRecords; ++i) {
        size_t size = (size_t)(weights[i] / sum * kTotalBytes);
        if (i == kRecords - 1) size = (size_t)(kTotalBytes - written);
        const std::string name = (i % 5 == 4 ? "\\sub" + std::to_string(i % 4) : std::string()) + "\\Rec" +
                                 std::to_string(i) + ".dcf";
        FILE* file = fopen((folder + name).c_str(), "wb");
        if (!file) return 1;
        const std::string data = Content(size);
        fwrite(data.data(), 1, data.size(), file);
        fclose(file);
        written += (long long)size;
    }
    printf("%d records, %lld bytes\n", kRecords, written);
    return 0;
}

void UseFolder(const std::string& folder) {
    CApplication& app = App();
    char full[MAX_PATH];
    if (!GetFullPathNameA(folder.c_str(), sizeof(full), full, nullptr)) return;
    strcpy(app.perUserDataFolder, full);
    strcpy(app.productName, "Plexaro");
    app.versionMajor = 1;
}

double Seconds() {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (double)now.QuadPart / (double)frequency.QuadPart;
}

// The parts of applying the folder's pending archive, timed: the check alone, then all.
int Apply(const std::string& folder) {
    UseFolder(folder);
    char pending[MAX_PATH];
    if (!PendingArchivePath(pending, sizeof(pending))) return 1;
    double t0 = Seconds();
    const int check = CheckConfigurationFile(pending);
    double t1 = Seconds();
    ApplyPendingArchive();
    double t2 = Seconds();
    printf("check %d: %.0f ms; apply (check, clear, write): %.0f ms\n", check, (t1 - t0) * 1000, (t2 - t1) * 1000);
    return 0;
}

int Backup(const std::string& folder, const std::string& zip) {
    CApplication& app = App();
    char full[MAX_PATH];
    if (!GetFullPathNameA(folder.c_str(), sizeof(full), full, nullptr)) return 1;
    strcpy(app.perUserDataFolder, full);
    strcpy(app.productName, "Plexaro");
    app.versionMajor = 1;
    const int code = WriteConfigurationArchive(zip.c_str(), true);
    if (code != 0) fprintf(stderr, "backup failed with %d\n", code);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && strcmp(argv[1], "make") == 0) return Make(argv[2]);
    if (argc == 4 && strcmp(argv[1], "backup") == 0) return Backup(argv[2], argv[3]);
    if (argc == 3 && strcmp(argv[1], "apply") == 0) return Apply(argv[2]);
    fprintf(stderr, "usage: archive_bench make FOLDER | backup FOLDER ZIP\n");
    return 2;
}
