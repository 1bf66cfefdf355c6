#include "checked_heap.h"

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <new>

namespace {

constexpr unsigned char kFreedByte = 0xDD;
constexpr size_t kHeader = 16;          // keeps the blocks 16-byte aligned
constexpr size_t kQuarantine = 1 << 16;

struct Quarantine {
    void* blocks[kQuarantine];
    size_t next;
    size_t held;
    int damaged;   // blocks found overwritten when they left the quarantine
};

// Zero-initialised static storage: usable before any constructor runs.
Quarantine g_quarantine;
CRITICAL_SECTION* Lock() {
    static CRITICAL_SECTION lock;
    static LONG state = 0;
    if (InterlockedCompareExchange(&state, 1, 0) == 0) {
        InitializeCriticalSection(&lock);
        InterlockedExchange(&state, 2);
    }
    while (state != 2) Sleep(0);
    return &lock;
}

size_t SizeOf(void* block) { return *static_cast<size_t*>(block); }

bool Intact(void* block) {
    const unsigned char* bytes = static_cast<unsigned char*>(block) + kHeader;
    const size_t size = SizeOf(block);
    for (size_t i = 0; i < size; ++i)
        if (bytes[i] != kFreedByte) return false;
    return true;
}

void* Allocate(size_t size) {
    void* block = HeapAlloc(GetProcessHeap(), 0, size + kHeader);
    if (!block) return nullptr;
    *static_cast<size_t*>(block) = size;
    return static_cast<char*>(block) + kHeader;
}

void Release(void* pointer) {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    std::memset(pointer, kFreedByte, SizeOf(block));
    EnterCriticalSection(Lock());
    void* evicted = g_quarantine.blocks[g_quarantine.next];
    g_quarantine.blocks[g_quarantine.next] = block;
    g_quarantine.next = (g_quarantine.next + 1) % kQuarantine;
    if (evicted) {
        if (!Intact(evicted)) ++g_quarantine.damaged;
    } else {
        ++g_quarantine.held;
    }
    LeaveCriticalSection(Lock());
    if (evicted) HeapFree(GetProcessHeap(), 0, evicted);
}

}  // namespace

int CheckedHeapDamage() {
    EnterCriticalSection(Lock());
    int damaged = g_quarantine.damaged;
    for (size_t i = 0; i < kQuarantine; ++i)
        if (g_quarantine.blocks[i] && !Intact(g_quarantine.blocks[i])) ++damaged;
    LeaveCriticalSection(Lock());
    return damaged;
}

int CheckedHeapQuarantined() { return static_cast<int>(g_quarantine.held); }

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
