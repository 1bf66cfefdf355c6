/*
 * Counts the windows of the calling thread and the GDI objects of the process for the host's leak
 * checks. Windows are counted through the system's enumeration calls. GDI objects come from
 * GetGuiResources, or else from scanning the process's shared GDI handle table, which is found
 * through the process block.
 */
#include "process_objects.h"

#include <windows.h>
#include <cstdint>
#include <winternl.h>

namespace {

// Counts every window it is given. EnumChildWindows already reaches all descendants, so it never
// needs to go deeper itself.
BOOL CALLBACK CountOne(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// Counts one top-level window of the thread, then all windows below it, through the same counter.
BOOL CALLBACK CountWithChildren(HWND window, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    EnumChildWindows(window, CountOne, count);
    return TRUE;
}

}  // namespace

// EnumThreadWindows passes only the thread's non-child windows, so children are reached through
// CountWithChildren.
int CountThreadWindows() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWithChildren, reinterpret_cast<LPARAM>(&count));
    return count;
}

int CountGdiObjects() {
    const DWORD reported = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    // A count of 0 is taken as no answer, so the table scan below runs.
    if (reported > 0) return static_cast<int>(reported);
#ifdef _WIN64
    constexpr size_t kTableOffset = 0xF8;   // PEB.GdiSharedHandleTable
#else
    constexpr size_t kTableOffset = 0x94;
#endif
    constexpr int kEntries = 65536;
    constexpr size_t kEntrySize = 24;
    constexpr size_t kTypeOffset = 14;
    using QueryFn = LONG(WINAPI*)(HANDLE, PROCESSINFOCLASS, void*, ULONG, ULONG*);
    // Looked up at run time from ntdll. A missing export, a failed query or a null process block
    // gives -1.
    auto query = reinterpret_cast<QueryFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationProcess")));
    PROCESS_BASIC_INFORMATION basic = {};
    if (!query || query(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof(basic), nullptr) != 0 ||
        !basic.PebBaseAddress)
        return -1;
    const BYTE* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
    const BYTE* table = *reinterpret_cast<const BYTE* const*>(peb + kTableOffset);
#ifndef _WIN64
    // A 32-bit process on a 64-bit system: the table is named in the 64-bit process block,
    // found through the thread's 64-bit block (kept in the 32-bit block's GdiBatchCount).
    if (!table) {
        constexpr size_t kBatchCountOffset = 0xF70, kTeb64PebOffset = 0x60, kPeb64TableOffset = 0xF8;
        const BYTE* teb = reinterpret_cast<const BYTE*>(NtCurrentTeb());
        const BYTE* teb64 = reinterpret_cast<const BYTE*>(
            static_cast<uintptr_t>(*reinterpret_cast<const uint32_t*>(teb + kBatchCountOffset)));
        // A zero at any step leaves table null, which ends in -1 below.
        if (teb64) {
            const BYTE* peb64 = reinterpret_cast<const BYTE*>(
                static_cast<uintptr_t>(*reinterpret_cast<const uint32_t*>(teb64 + kTeb64PebOffset)));
            if (peb64)
                table = reinterpret_cast<const BYTE*>(
                    static_cast<uintptr_t>(*reinterpret_cast<const uint32_t*>(peb64 + kPeb64TableOffset)));
        }
    }
#endif
    if (!table) return -1;
    int count = 0;
    // An entry counts where its type byte is nonzero. For example, entry 2's type byte sits at 2 *
    // 24 + 14 = 62.
    for (int i = 0; i < kEntries; ++i) count += table[i * kEntrySize + kTypeOffset] != 0;
    return count;
}
