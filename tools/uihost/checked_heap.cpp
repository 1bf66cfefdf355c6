/*
 * Replaces the global new and delete so that freed memory cannot be touched without notice. Each
 * block gets whole pages of its own in one region that is reserved on the first allocation. Delete
 * decommits those pages, and an offset that only ever grows means their addresses are never handed
 * out again. A vectored handler turns any later access violation inside the region into a report
 * and ends the process with kFreedMemoryTouched. Once the region is full, or a commit fails,
 * blocks come from the process heap and are not checked.
 */
#include "checked_heap.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace {

constexpr size_t kPage = 4096;
// The header in front of each block stores the requested size, which Release needs in order to
// decommit the same span.
constexpr size_t kHeader = 16;   // the block's size; keeps blocks 16-byte aligned
#if UINTPTR_MAX == 0xFFFFFFFFu
constexpr size_t kRoom = 256u << 20;
#else
constexpr size_t kRoom = size_t(1) << 30;
#endif

// Zero-initialised static storage: usable before any constructor runs.
char* g_room;
size_t g_used;
LONG g_freed;
SRWLOCK g_lock = SRWLOCK_INIT;

bool InRoom(const void* p) {
    return g_room && static_cast<const char*>(p) >= g_room && static_cast<const char*>(p) < g_room + kRoom;
}

// Only faults whose address lies inside the region are handled here; every other fault goes on to
// the next handler.
LONG CALLBACK OnFault(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* record = info->ExceptionRecord;
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2 &&
        InRoom(reinterpret_cast<const void*>(record->ExceptionInformation[1]))) {
        // Where it happened, for addr2line on the host's executable.
        char note[128];
        wsprintfA(note, "plexaro_uihost: freed memory %p touched by the code at %p\n",
                  reinterpret_cast<void*>(record->ExceptionInformation[1]), record->ExceptionAddress);
        OutputDebugStringA(note);
        DWORD written;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), note, lstrlenA(note), &written, nullptr);
        TerminateProcess(GetCurrentProcess(), kFreedMemoryTouched);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// Rounds the size plus its header up to whole pages: 100 bytes takes 4096, 4080 bytes takes 4096,
// and 4081 bytes takes 8192.
size_t Pages(size_t size) { return (size + kHeader + kPage - 1) / kPage * kPage; }

void* Allocate(size_t size) {
    const size_t span = Pages(size);
    char* block = nullptr;
    AcquireSRWLockExclusive(&g_lock);
    if (!g_room) {
        g_room = static_cast<char*>(VirtualAlloc(nullptr, kRoom, MEM_RESERVE, PAGE_NOACCESS));
        if (g_room) AddVectoredExceptionHandler(1, OnFault);
    }
    // Comparing against the room that is left, rather than g_used plus span, cannot overflow.
    if (g_room && span <= kRoom - g_used) {
        block = g_room + g_used;
        g_used += span;
    }
    ReleaseSRWLockExclusive(&g_lock);
    // The range is reserved only, so its pages must be committed before use; a failed commit falls
    // back to the heap.
    if (block && !VirtualAlloc(block, span, MEM_COMMIT, PAGE_READWRITE)) block = nullptr;
    if (!block) block = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    return block + kHeader;
}

void Release(void* pointer) {
    if (!pointer) return;
    char* block = static_cast<char*>(pointer) - kHeader;
    if (InRoom(block)) {
        // A second delete of the same block reads this header from a page that is already
        // decommitted, so the fault handler reports it.
        VirtualFree(block, Pages(*reinterpret_cast<size_t*>(block)), MEM_DECOMMIT);
        InterlockedIncrement(&g_freed);
    } else {
        HeapFree(GetProcessHeap(), 0, block);
    }
}

}  // namespace

int CheckedHeapFreedBlocks() { return static_cast<int>(g_freed); }

void* operator new(size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
