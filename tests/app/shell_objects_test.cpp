// Item ID list helpers over byte-built lists and Wine's real shell folders, and the object
// picker opened for real: the test thread runs it while a second thread works its tree.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/item_id_list.h"
#include "app/options_store.h"
#include "app/program_texts.h"
#include "app/shell_objects.h"
#include "framework/core/application.h"
#include "tests/support/dialog_driver.h"
#include "tests/support/temp_folder.h"

namespace {

// Tests the item ID list helpers (size, clone, concatenation, naming) and the object picker
// dialog. MakeList builds list bytes by hand, and GuardedBytes places them against a no-access
// page so any read past the terminator faults. FakeFolder and NoParsingNames take the place of
// shell folders to steer GetItemName and the picker. Each picker test runs the modal dialog on the
// test thread while a driver thread waits for the "Select Object" window, works its tree with TVM_
// messages and ends it with OK or Cancel; the tests expect 1 after an accepted OK and 2 after
// Cancel. PoisoningMalloc and RefusingTrees let one test catch reads of a freed record after the
// tree refuses an item.
std::string Bytes(LPCITEMIDLIST list, size_t size) { return std::string(reinterpret_cast<const char*>(list), size); }

// Item ID list bytes: items of the given payloads, then the terminator.
std::string MakeList(const std::vector<std::string>& payloads) {
    std::string out;
    for (const std::string& p : payloads) {
        // Each count covers its payload plus the two count bytes and is written little-endian:
        // {"ab"} gives 04 00 'a' 'b', then 00 00, six bytes in all.
        const size_t count = p.size() + 2;
        // Only 16 bits are written, so a payload of 65534 bytes or more would get a wrong count;
        // the largest payload built here is 65532, with a count of 65534.
        out += static_cast<char>(count & 0xFF);
        out += static_cast<char>(count >> 8);
        out += p;
    }
    // The terminator is a zero count, so an empty payload vector yields just these two bytes, the
    // desktop's list.
    out += std::string("\0\0", 2);
    return out;
}

// Bytes placed so that they end exactly where a no-access page begins: a walk that reads
// one byte too far faults at once.
class GuardedBytes {
public:
    explicit GuardedBytes(const std::string& bytes) {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        page_ = info.dwPageSize;
        // One guard page is added to the pages the bytes need, rounded up: 6 bytes on 4096-byte
        // pages gives (6 + 4095) / 4096 + 1 = 2 pages, and the second becomes the guard.
        const size_t pages = (bytes.size() + page_ - 1) / page_ + 1;
        base_ = static_cast<BYTE*>(VirtualAlloc(nullptr, pages * page_, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
        // If allocation fails, data_ stays null, so List() returns null and the test sees the
        // null-list result rather than the bytes.
        if (!base_) return;
        DWORD old;
        VirtualProtect(base_ + (pages - 1) * page_, page_, PAGE_NOACCESS, &old);
        // The data is right-aligned against the guard: 6 bytes start at base + 4096 - 6, so the
        // byte after the last one is already inaccessible.
        data_ = base_ + (pages - 1) * page_ - bytes.size();
        memcpy(data_, bytes.data(), bytes.size());
    }
    // MEM_RELEASE with size 0 frees the whole reservation, guard page included.
    ~GuardedBytes() { if (base_) VirtualFree(base_, 0, MEM_RELEASE); }
    // A copy would release the same region a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    LPCITEMIDLIST List() const { return reinterpret_cast<LPCITEMIDLIST>(data_); }

private:
    size_t page_ = 0;
    BYTE* base_ = nullptr;
    BYTE* data_ = nullptr;
};

// Holds a list from the COM task allocator and frees it at scope exit. Tests either pass a list in
// or write into list through an out-parameter. A null list is fine, because CoTaskMemFree ignores
// null.
struct ListOwner {
    explicit ListOwner(LPITEMIDLIST l = nullptr) : list(l) {}
    ~ListOwner() { CoTaskMemFree(list); }
    ListOwner(const ListOwner&) = delete;
    ListOwner& operator=(const ListOwner&) = delete;
    LPITEMIDLIST list;
};

TEST(ItemIdListSize, MeasuresWellFormedListsAndRefusesBrokenOrHugeOnes) {
    struct Case { const char* what; std::string bytes; UINT size; };
    // Each 39998-byte payload makes a 40000-byte item, which is valid on its own; together they
    // reach 80002 bytes.
    const std::string item40k(40000 - 2, 'x');
    // Each expected size counts every item plus the terminator. Payloads of 3 and 300 give (3 + 2)
    // + (300 + 2) + 2 = 309. "largest" gives 65533 + 2 = 65535, the most 16 bits hold. One byte
    // more reaches 65536, and zero marks a refused list.
    const Case cases[] = {
        {"desktop", std::string("\0\0", 2), 2},
        {"one item", MakeList({"ab"}), 6},
        {"two items", MakeList({"abc", std::string(300, 'y')}), 5 + 302 + 2},
        {"largest", MakeList({std::string(65533 - 2, 'z')}), 65535},
        {"one past largest", MakeList({std::string(65534 - 2, 'z')}), 0},
        // 16-bit sums would wrap to 14466 and hand out a truncated copy.
        {"sum over 64 KiB", MakeList({item40k, item40k}), 0},
        {"count of one first", std::string("\x01\0\0\0", 4), 0},
        {"count of one later", std::string("\x03\0a\x01\0\0\0", 7), 0},
    };
    for (const Case& c : cases) {
        // Every case gets its own guarded memory, so a walk past that case's terminator faults at
        // once.
        GuardedBytes guarded(c.bytes);
        EXPECT_EQ(c.size, ItemIdListSize(guarded.List())) << c.what;
    }
    // A null list measures as zero, the same result as a broken one.
    EXPECT_EQ(0u, ItemIdListSize(nullptr));
}

TEST(ItemIdListSize, StopsAtACountOfOneRightAtTheEndOfTheMemory) {
    // Nothing follows the broken count: the walk must stop without reading on.
    GuardedBytes guarded(std::string("\x04\0ab\x01\0", 6));
    EXPECT_EQ(0u, ItemIdListSize(guarded.List()));
    EXPECT_EQ(nullptr, CloneItemIdList(guarded.List()));
}

TEST(CloneItemIdList, CopiesTheWholeListIntoAFreshBlock) {
    EXPECT_EQ(nullptr, CloneItemIdList(nullptr));
    // The cases are desktop-only, one item and three items; each copy must be a separate block
    // holding identical bytes.
    for (const std::string& bytes : {std::string("\0\0", 2), MakeList({"a"}), MakeList({"abc", "defgh", "i"})}) {
        GuardedBytes guarded(bytes);
        ListOwner copy(CloneItemIdList(guarded.List()));
        ASSERT_NE(nullptr, copy.list);
        EXPECT_NE(static_cast<const void*>(guarded.List()), static_cast<const void*>(copy.list));
        EXPECT_EQ(bytes, Bytes(copy.list, bytes.size()));
    }
    // Two 40002-byte items total 80006 with the terminator, past the 16-bit limit, so no copy is
    // made.
    GuardedBytes huge(MakeList({std::string(40000, 'a'), std::string(40000, 'b')}));
    EXPECT_EQ(nullptr, CloneItemIdList(huge.List()));
}

TEST(ConcatItemIdLists, JoinsItemsAndTreatsNullAsNothing) {
    // Joining drops the first list's terminator: a1, a22 then b333 gives 4 + 5 + 6 + 2 = 17 bytes.
    // A desktop part adds no items, and a null part behaves like the desktop.
    const std::string a = MakeList({"a1", "a22"}), b = MakeList({"b333"}), desktop("\0\0", 2);
    GuardedBytes ga(a), gb(b), gd(desktop);
    struct Case { const char* what; LPCITEMIDLIST first, second; std::string expected; };
    const Case cases[] = {
        {"both", ga.List(), gb.List(), MakeList({"a1", "a22", "b333"})},
        {"desktop and child", gd.List(), gb.List(), b},
        {"child and desktop", gb.List(), gd.List(), b},
        {"list and null", ga.List(), nullptr, a},
        {"null and list", nullptr, gb.List(), b},
    };
    for (const Case& c : cases) {
        ListOwner joined(ConcatItemIdLists(c.first, c.second));
        ASSERT_NE(nullptr, joined.list) << c.what;
        // The size is checked before the bytes, so Bytes never reads past the end of a shorter
        // result.
        ASSERT_EQ(c.expected.size(), ItemIdListSize(joined.list)) << c.what;
        EXPECT_EQ(c.expected, Bytes(joined.list, c.expected.size())) << c.what;
    }
    // With both parts null there is nothing to join, and the result is null rather than an empty
    // list.
    EXPECT_EQ(nullptr, ConcatItemIdLists(nullptr, nullptr));
}

TEST(ConcatItemIdLists, RefusesAJoinLargerThanAListMayBeAndBrokenParts) {
    // Each part is fine alone; together they pass 65535 bytes, where 16-bit sizes wrap.
    GuardedBytes first(MakeList({std::string(40000, 'a')})), second(MakeList({std::string(30000, 'b')}));
    EXPECT_EQ(nullptr, ConcatItemIdLists(first.List(), second.List()));
    // Exactly at the limit it works.
    GuardedBytes third(MakeList({std::string(65535 - 40004 - 2, 'c')}));
    ListOwner joined(ConcatItemIdLists(first.List(), third.List()));
    ASSERT_NE(nullptr, joined.list);
    EXPECT_EQ(65535u, ItemIdListSize(joined.list));
    // A count of one is broken wherever it appears, so a broken part on either side refuses the
    // join.
    GuardedBytes broken(std::string("\x01\0\0\0", 4));
    EXPECT_EQ(nullptr, ConcatItemIdLists(broken.List(), second.List()));
    EXPECT_EQ(nullptr, ConcatItemIdLists(first.List(), broken.List()));
}

// A shell folder that answers GetDisplayNameOf as told and nothing else.
class FakeFolder : public IShellFolder {
public:
    // Decides the reply to each GetDisplayNameOf call; it must be set before the folder is used.
    std::function<HRESULT(DWORD kind, STRRET* name)> answer;
    // Each kind requested, in order, so a test can check the sequence of fallbacks.
    std::vector<DWORD> asked;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override { *out = nullptr; return E_NOINTERFACE; }
    // The counts are fixed because each folder lives on the test's stack and is never deleted
    // through Release.
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND, IBindCtx*, LPWSTR, ULONG*, LPITEMIDLIST*, ULONG*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND, SHCONTF, IEnumIDList**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST, IBindCtx*, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM, LPCITEMIDLIST, LPCITEMIDLIST) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND, REFIID, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT, LPCITEMIDLIST*, SFGAOF*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND, UINT, LPCITEMIDLIST*, REFIID, UINT*, void**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST, SHGDNF kind, STRRET* name) override {
        asked.push_back(kind);
        return answer(kind, name);
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND, LPCITEMIDLIST, LPCWSTR, SHGDNF, LPITEMIDLIST*) override { return E_NOTIMPL; }
};

// Answers with a wide string from the COM task allocator, as STRRET_WSTR requires, so the receiver
// can free it with CoTaskMemFree.
HRESULT WideAnswer(const std::wstring& text, STRRET* name) {
    name->uType = STRRET_WSTR;
    name->pOleStr = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    memcpy(name->pOleStr, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    return S_OK;
}

TEST(GetItemName, ConvertsEachKindOfAnswerAndCutsItToTheBuffer) {
    // The item bytes are 0F 00 'x' 'x' 'O'...; offset 4 from the item's start skips the count and
    // the two x's and lands on "OffsetName".
    const std::string item = MakeList({std::string("xxOffsetName\0", 13)});
    struct Case { const char* what; std::function<HRESULT(DWORD, STRRET*)> answer; int size; const char* text; };
    const Case cases[] = {
        {"wide", [](DWORD, STRRET* n) { return WideAnswer(L"Wide Name", n); }, 260, "Wide Name"},
        {"wide cut", [](DWORD, STRRET* n) { return WideAnswer(std::wstring(300, L'w'), n); }, 260, nullptr},
        {"wide small buffer", [](DWORD, STRRET* n) { return WideAnswer(L"abcdef", n); }, 4, "abc"},
        {"narrow", [](DWORD, STRRET* n) { n->uType = STRRET_CSTR; strcpy(n->cStr, "Narrow"); return S_OK; }, 260, "Narrow"},
        {"offset", [](DWORD, STRRET* n) { n->uType = STRRET_OFFSET; n->uOffset = 4; return S_OK; }, 260, "OffsetName"},
        {"offset cut", [](DWORD, STRRET* n) { n->uType = STRRET_OFFSET; n->uOffset = 4; return S_OK; }, 7, "Offset"},
    };
    for (const Case& c : cases) {
        FakeFolder folder;
        folder.answer = c.answer;
        // The '#' fill shows up as extra characters if a result is left without a terminator.
        char text[300];
        memset(text, '#', sizeof(text));
        EXPECT_EQ(0, GetItemName(&folder, reinterpret_cast<LPCITEMIDLIST>(item.data()), text, c.size, SHGDN_INFOLDER))
            << c.what;
        // With no expected text, the 300-character answer cut to 260 bytes must leave 259 w's and
        // the terminator. In the same way, buffer 4 gives "abc" and buffer 7 gives "Offset".
        if (c.text)
            EXPECT_STREQ(c.text, text) << c.what;
        else
            EXPECT_EQ(std::string(259, 'w'), std::string(text)) << c.what;
    }
}

TEST(GetItemName, FallsBackToTheInFolderNameThenToTheFallbackText) {
    const std::string item = MakeList({"q"});
    LPCITEMIDLIST list = reinterpret_cast<LPCITEMIDLIST>(item.data());
    FakeFolder onlyInFolder;
    onlyInFolder.answer = [](DWORD kind, STRRET* n) {
        // Only SHGDN_INFOLDER is answered, so a parsing request can succeed only through the
        // in-folder retry.
        return kind == SHGDN_INFOLDER ? WideAnswer(L"Shown", n) : E_FAIL;
    };
    char text[260];
    EXPECT_EQ(0, GetItemName(&onlyInFolder, list, text, sizeof(text), SHGDN_FORPARSING));
    EXPECT_STREQ("Shown", text);

    FakeFolder nothing;
    nothing.answer = [](DWORD, STRRET*) { return E_FAIL; };
    // When both kinds fail, the return is 1 and the fallback text is written. This call records
    // FORPARSING and then INFOLDER in asked.
    EXPECT_EQ(1, GetItemName(&nothing, list, text, sizeof(text), SHGDN_FORPARSING));
    EXPECT_STREQ("(Name unavailable)", text);
    // The fallback text is cut to the buffer as well: 5 bytes hold "(Nam" and its terminator.
    EXPECT_EQ(1, GetItemName(&nothing, list, text, 5, SHGDN_INFOLDER));
    EXPECT_STREQ("(Nam", text);
    // An in-folder request has no second try.
    EXPECT_EQ((std::vector<DWORD>{SHGDN_FORPARSING, SHGDN_INFOLDER, SHGDN_INFOLDER}), nothing.asked);
}

TEST(GetItemName, AClassIdentifierAsParsingNameGivesWayToTheShownName) {
    const std::string item = MakeList({"v"});
    FakeFolder folder;
    folder.answer = [](DWORD kind, STRRET* n) {
        // The parsing answer begins with "::{", which GetItemName does not return; it asks for the
        // in-folder name and returns that instead.
        return WideAnswer(kind == SHGDN_FORPARSING ? L"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}" : L"My Computer", n);
    };
    char text[260];
    EXPECT_EQ(0, GetItemName(&folder, reinterpret_cast<LPCITEMIDLIST>(item.data()), text, sizeof(text), SHGDN_FORPARSING));
    EXPECT_STREQ("My Computer", text);
}

// Gives each test the real desktop folder, so real paths can be parsed into lists and named.
class ShellFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // COM must be initialised on this thread before SHGetDesktopFolder and the parse calls.
        CoInitialize(nullptr);
        ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&desktop_)));
    }
    void TearDown() override {
        if (desktop_) desktop_->Release();
    }
    // Turns an ANSI path into an absolute list through the desktop's parser. It returns null when
    // parsing fails, and the caller owns the result.
    LPITEMIDLIST Parse(const char* path) {
        wchar_t wide[260];
        MultiByteToWideChar(CP_ACP, 0, path, -1, wide, 260);
        LPITEMIDLIST list = nullptr;
        if (FAILED(desktop_->ParseDisplayName(nullptr, nullptr, wide, nullptr, &list, nullptr))) return nullptr;
        return list;
    }
    IShellFolder* desktop_ = nullptr;
};

TEST_F(ShellFolderTest, RealListsFromTheShellAreMeasuredCopiedAndNamed) {
    ListOwner desktop;
    ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &desktop.list)));
    // The desktop's own list is only the terminator.
    EXPECT_EQ(2u, ItemIdListSize(desktop.list));

    ListOwner windows(Parse("C:\\windows"));
    ASSERT_NE(nullptr, windows.list);
    const UINT size = ItemIdListSize(windows.list);
    ASSERT_GT(size, 4u);
    // A limit equal to the exact size must still accept the list.
    EXPECT_EQ(size, ItemIdListSizeBounded(windows.list, size));
    ListOwner copy(CloneItemIdList(windows.list));
    ASSERT_NE(nullptr, copy.list);
    EXPECT_EQ(Bytes(windows.list, size), Bytes(copy.list, size));
    char text[260];
    EXPECT_EQ(0, GetItemName(desktop_, copy.list, text, sizeof(text), SHGDN_FORPARSING));
    EXPECT_STREQ("C:\\windows", text);
    // Four bytes hold three characters and a terminator, so the path is cut to "C:\".
    EXPECT_EQ(0, GetItemName(desktop_, copy.list, text, 4, SHGDN_FORPARSING));
    EXPECT_STREQ("C:\\", text);

    ListOwner computer;
    ASSERT_TRUE(SUCCEEDED(SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer.list)));
    EXPECT_EQ(0, GetItemName(desktop_, computer.list, text, sizeof(text), SHGDN_FORPARSING));
    // Whatever the shell gives as the computer's parsing name, the result must not be a "::{"
    // identifier. It must equal the in-folder name and must not be empty.
    EXPECT_NE(0, strncmp(text, "::{", 3)) << text;
    char shown[260];
    GetItemName(desktop_, computer.list, shown, sizeof(shown), SHGDN_INFOLDER);
    EXPECT_STREQ(shown, text);
    EXPECT_GT(strlen(text), 0u);
}

// ---- The picker ----

HTREEITEM Next(HWND tree, HTREEITEM item, UINT how) {
    // TVGN_ROOT with a null item gives the first root, TVGN_CHILD the first child and TVGN_NEXT
    // the next sibling; each gives null when there is none.
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
}

std::string ItemText(HWND tree, HTREEITEM item) {
    // Starts empty, so a failed query gives an empty string that matches no real name.
    char text[260] = "";
    TVITEMA query = {};
    query.mask = TVIF_HANDLE | TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof(text);
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return text;
}

// Returns the cChildren value stored for the item, which decides whether the tree shows an expand
// button.
int ChildCountFlag(HWND tree, HTREEITEM item) {
    TVITEMA query = {};
    query.mask = TVIF_HANDLE | TVIF_CHILDREN;
    query.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return query.cChildren;
}

std::vector<HTREEITEM> Children(HWND tree, HTREEITEM parent) {
    std::vector<HTREEITEM> out;
    // Lists only items already in the tree; children the picker has not added yet are not seen.
    for (HTREEITEM c = Next(tree, parent, TVGN_CHILD); c; c = Next(tree, c, TVGN_NEXT)) out.push_back(c);
    return out;
}

// Expands parent and returns its child whose text satisfies match.
HTREEITEM ExpandAndFind(HWND tree, HTREEITEM parent, const std::function<bool(const std::string&)>& match) {
    // Expanding first makes the picker fill in children it adds only on expansion; the first child
    // whose text matches is returned.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(parent));
    for (HTREEITEM c : Children(tree, parent))
        if (match(ItemText(tree, c))) return c;
    return nullptr;
}

// Case-insensitive, so paths and names compare regardless of letter case.
bool SameName(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

// Walks from the desktop through the computer folder and drive C: to the folder path
// ("C:\a\b"), expanding on the way; null when a step is missing.
HTREEITEM FindPath(HWND tree, const std::string& path) {
    HTREEITEM root = Next(tree, nullptr, TVGN_ROOT);
    char computerName[260] = "";
    {
        IShellFolder* desktop = nullptr;
        SHGetDesktopFolder(&desktop);
        LPITEMIDLIST computer = nullptr;
        SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computer);
        GetItemName(desktop, computer, computerName, sizeof(computerName), SHGDN_INFOLDER);
        CoTaskMemFree(computer);
        desktop->Release();
    }
    HTREEITEM item = ExpandAndFind(tree, root, [&](const std::string& t) { return t == computerName; });
    if (!item) return nullptr;
    // Drives are matched by the "(C:)" part of their text; for "C:\a\b" the search string is
    // "(C:)".
    const std::string drive = "(" + path.substr(0, 2) + ")";
    item = ExpandAndFind(tree, item, [&](const std::string& t) { return t.find(drive) != std::string::npos; });
    // Starting at 3 skips "C:\". Each pass takes one component: for "C:\a\b" it takes "a" (3 to
    // 4), then "b" up to the end, where start reaches the size.
    size_t start = 3;
    // A missing step leaves item null, which ends the walk and is returned.
    while (item && start < path.size()) {
        size_t end = path.find('\\', start);
        const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        item = ExpandAndFind(tree, item, [&](const std::string& t) { return SameName(t, part); });
        start = end == std::string::npos ? path.size() : end + 1;
    }
    return item;
}

// What the shell shows as the object's name inside its folder, asked without the picker.
std::string InFolderName(const std::string& path) {
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    wchar_t wide[260];
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, 260);
    LPITEMIDLIST list = nullptr;
    std::string out;
    if (SUCCEEDED(desktop->ParseDisplayName(nullptr, nullptr, wide, nullptr, &list, nullptr))) {
        IShellFolder* parent = nullptr;
        LPCITEMIDLIST child = nullptr;
        // SHBindToParent yields the parent folder and the last item of the full list, the pair
        // GetDisplayNameOf needs.
        if (SUCCEEDED(SHBindToParent(list, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) {
            STRRET name = {};
            if (SUCCEEDED(parent->GetDisplayNameOf(child, SHGDN_INFOLDER, &name))) {
                if (name.uType == STRRET_WSTR) {
                    char text[260] = "";
                    // The wide answer is converted to the ANSI code page and then freed, because
                    // this branch owns it.
                    WideCharToMultiByte(CP_ACP, 0, name.pOleStr, -1, text, sizeof(text), nullptr, nullptr);
                    CoTaskMemFree(name.pOleStr);
                    out = text;
                } else if (name.uType == STRRET_CSTR) {
                    out = name.cStr;
                } else {
                    // A STRRET_OFFSET value counts from the start of the child item, not the full
                    // list.
                    out = reinterpret_cast<const char*>(child) + name.uOffset;
                }
            }
            parent->Release();
        }
        CoTaskMemFree(list);
    }
    desktop->Release();
    // Returns an empty string if parsing, binding or naming fails.
    return out;
}

class PickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitialize(nullptr);
        // Each test gets a fresh temporary folder holding exactly note.txt and an empty subfolder
        // named empty.
        ASSERT_FALSE(temp_.Path().empty());
        // The picker lists what Wine's shell enumerates; an object of our own proves depth.
        ASSERT_TRUE(WriteBytes(temp_.File("note.txt"), "n"));
        ASSERT_TRUE(MakeFolders(temp_.File("empty")));
        char full[MAX_PATH];
        // The long form is used because short 8.3 components would not match the names the tree
        // shows.
        ASSERT_NE(0u, GetLongPathNameA(temp_.Path().c_str(), full, sizeof(full)));
        folder_ = full;
        // FindPath only walks paths that begin with a drive letter.
        ASSERT_EQ(':', folder_[1]);
    }

    // Runs the picker on this thread while drive() works it from another; drive must end
    // the dialog. Returns the picker's result.
    int Run(int mode, const std::function<void(HWND dialog, HWND tree)>& drive) {
        // The driver writes this flag and the test reads it after join; it tells whether the
        // dialog ever appeared.
        std::atomic<bool> found(false);
        std::thread driver([&] {
            // Runs alongside the modal loop. It waits for a process window titled "Select Object"
            // and returns early if none is found.
            HWND dialog = WaitForProcessDialog("Select Object");
            if (!dialog) return;
            found = true;
            // Messages sent from this thread are handled by the test thread's modal loop, so each
            // SendMessage in drive waits for the picker's answer.
            drive(dialog, GetDlgItem(dialog, kPickerTreeId));
            // Whatever drive did, the dialog must not outlive the test.
            if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        // Blocks in the dialog's modal loop on this thread until the driver ends it.
        const int result = SelectShellObject(GetModuleHandleA(nullptr), nullptr, mode, text_, &list_);
        driver.join();
        EXPECT_TRUE(found) << "the picker did not appear";
        return result;
    }

    // Frees whatever list the picker stored.
    void TearDown() override { CoTaskMemFree(list_); }

    TempFolder temp_;
    std::string folder_;
    // A known text that the cancel tests expect to find unchanged.
    char text_[260] = "untouched";
    LPITEMIDLIST list_ = reinterpret_cast<LPITEMIDLIST>(static_cast<intptr_t>(1));   // must be cleared
};

TEST_F(PickerTest, OpensWithTheDesktopExpandedAndOkDisabledUntilASelection) {
    bool okAtFirst = true, okAfter = false, rootExpanded = false;
    size_t firstLevel = 0;
    std::string rootText;
    const int result = Run(kPickerParsingName, [&](HWND dialog, HWND tree) {
        // Read before anything is selected, right after the picker opened.
        okAtFirst = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        HTREEITEM root = Next(tree, nullptr, TVGN_ROOT);
        rootText = ItemText(tree, root);
        // TVM_GETITEMSTATE returns only the state bits asked for in the mask, here the expanded
        // bit.
        rootExpanded = (SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(root), TVIS_EXPANDED) &
                        TVIS_EXPANDED) != 0;
        firstLevel = Children(tree, root).size();
        // Enter before any selection chooses nothing.
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
        // If that OK had closed the picker, the window is gone and okAfter keeps its false
        // default, which fails below.
        if (!IsWindow(dialog)) return;
        // Selecting the first desktop child is what must enable OK.
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(Children(tree, root).front()));
        okAfter = IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // 2 is the result after Cancel.
    EXPECT_EQ(2, result);
    EXPECT_FALSE(okAtFirst);
    EXPECT_TRUE(okAfter);
    EXPECT_TRUE(rootExpanded);
    EXPECT_FALSE(rootText.empty());
    // Wine's desktop holds the computer, documents, trash and the Unix root at least.
    EXPECT_GE(firstLevel, 3u);
    // Cancel leaves the text alone and the list result cleared.
    EXPECT_STREQ("untouched", text_);
    EXPECT_EQ(nullptr, list_);
}

TEST_F(PickerTest, ParsingModeReturnsTheFullPathAndACopyOfTheList) {
    const std::string file = folder_ + "\\note.txt";
    // The note is found by the name the shell shows in its folder, not by its file name.
    const std::string shown = InFolderName(file);
    std::string itemText;
    const int result = Run(kPickerParsingName, [&](HWND dialog, HWND tree) {
        HTREEITEM folder = FindPath(tree, folder_);
        ASSERT_NE(nullptr, folder) << folder_;
        HTREEITEM note = ExpandAndFind(tree, folder, [&](const std::string& t) { return t == shown; });
        ASSERT_NE(nullptr, note) << shown;
        itemText = ItemText(tree, note);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(note));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    ASSERT_EQ(1, result);
    // The text is the note's full path, compared without regard to case.
    EXPECT_TRUE(SameName(file, text_)) << text_;
    ASSERT_NE(nullptr, list_);
    IShellFolder* desktop = nullptr;
    SHGetDesktopFolder(&desktop);
    char name[260];
    // The returned list is absolute: naming it through the desktop gives the full path again.
    GetItemName(desktop, list_, name, sizeof(name), SHGDN_FORPARSING);
    desktop->Release();
    EXPECT_TRUE(SameName(file, name)) << name;
}

TEST_F(PickerTest, InFolderModeReturnsTheNameAsTheShellShowsIt) {
    const std::string shown = InFolderName(folder_ + "\\note.txt");
    ASSERT_FALSE(shown.empty());
    const int result = Run(kPickerInFolderName, [&](HWND dialog, HWND tree) {
        HTREEITEM folder = FindPath(tree, folder_);
        ASSERT_NE(nullptr, folder);
        HTREEITEM note = ExpandAndFind(tree, folder, [&](const std::string& t) { return t == shown; });
        ASSERT_NE(nullptr, note);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(note));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(1, result);
    // In this mode the text is exactly the shown name, not a path.
    EXPECT_EQ(shown, std::string(text_));
    EXPECT_NE(nullptr, list_);
}

TEST_F(PickerTest, AFolderWithoutChildrenLosesItsExpandButtonWhenOpened) {
    int before = -1, after = -1;
    size_t children = 99;
    Run(kPickerParsingName, [&](HWND dialog, HWND tree) {
        HTREEITEM folder = FindPath(tree, folder_);
        ASSERT_NE(nullptr, folder);
        HTREEITEM empty = ExpandAndFind(tree, folder, [](const std::string& t) { return SameName(t, "empty"); });
        ASSERT_NE(nullptr, empty);
        // Before it has been expanded, the empty folder still reports 1, so its expand button
        // shows.
        before = ChildCountFlag(tree, empty);
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(empty));
        // Once expansion finds nothing, the flag drops to 0 and no children are added.
        after = ChildCountFlag(tree, empty);
        children = Children(tree, empty).size();
        // A second expansion does not enumerate again: the folder's items appear once.
        const size_t once = Children(tree, folder).size();
        SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(folder));
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(folder));
        EXPECT_EQ(once, Children(tree, folder).size());
        // note.txt and empty are the only objects in the temporary folder.
        EXPECT_EQ(2u, once);
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(1, before);
    EXPECT_EQ(0, after);
    EXPECT_EQ(0u, children);
}

// An allocator that never hands freed memory back: a freed block is filled with 0xFE and
// kept until the allocator goes, so whatever reads it after its free sees the poison.
class PoisoningMalloc : public IMalloc {
public:
    // Only at destruction are the poisoned blocks returned to the task allocator.
    ~PoisoningMalloc() {
        for (void* block : freed_) CoTaskMemFree(block);
    }
    int FreedBlocks() const { return static_cast<int>(freed_.size()); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override { *out = nullptr; return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // The size of each block is recorded so Free knows how many bytes to poison.
    void* STDMETHODCALLTYPE Alloc(SIZE_T size) override {
        void* block = CoTaskMemAlloc(size);
        if (block) sizes_.push_back({block, size});
        return block;
    }
    // Realloc is not supported; null reports failure to the caller.
    void* STDMETHODCALLTYPE Realloc(void*, SIZE_T) override { return nullptr; }
    void STDMETHODCALLTYPE Free(void* block) override {
        for (auto it = sizes_.begin(); it != sizes_.end(); ++it) {
            if (it->first != block) continue;
            memset(block, 0xFE, it->second);
            freed_.push_back(block);
            // Returning right after erase keeps the loop from touching the invalidated iterator.
            sizes_.erase(it);
            return;
        }
        CoTaskMemFree(block);   // the shell's own blocks
    }
    SIZE_T STDMETHODCALLTYPE GetSize(void*) override { return static_cast<SIZE_T>(-1); }
    // -1 from DidAlloc means the allocator cannot tell whether it made the block.
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}

private:
    // Live blocks with their sizes; on Free a block moves from here to freed_.
    std::vector<std::pair<void*, SIZE_T>> sizes_;
    std::vector<void*> freed_;
};

// Makes every tree view this thread creates refuse new items, and notes each item it is
// asked to expand.
class RefusingTrees {
public:
    // A thread-specific CBT hook sees only windows created on the constructing thread, so the
    // object must live on the thread that opens the picker.
    RefusingTrees() { hook_ = SetWindowsHookExA(WH_CBT, Created, nullptr, GetCurrentThreadId()); }
    ~RefusingTrees() {
        if (hook_) UnhookWindowsHookEx(hook_);
    }
    // Static because hook and window procedures are plain functions with no object; the test
    // clears the vector before use.
    static std::vector<LPARAM>& Expanded() {
        static std::vector<LPARAM> expanded;
        return expanded;
    }

private:
    // The tree's procedure from before subclassing; a second tree created under the same hook
    // would overwrite it.
    static WNDPROC& Original() {
        static WNDPROC original = nullptr;
        return original;
    }
    static LRESULT CALLBACK Tree(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // Returning 0, a null item handle, is how the tree reports a failed insertion.
        if (message == TVM_INSERTITEMA || message == TVM_INSERTITEMW) return 0;
        // The lParam of TVM_EXPAND is the item handle, recorded before the message goes on, so the
        // test can see any expansion and its handle.
        if (message == TVM_EXPAND) Expanded().push_back(lParam);
        return CallWindowProcA(Original(), window, message, wParam, lParam);
    }
    static LRESULT CALLBACK Created(int code, WPARAM wParam, LPARAM lParam) {
        // HCBT_CREATEWND arrives before creation finishes, so subclassing here also catches the
        // picker's first inserts.
        if (code == HCBT_CREATEWND) {
            HWND window = reinterpret_cast<HWND>(wParam);
            char name[64] = "";
            GetClassNameA(window, name, sizeof(name));
            if (strcmp(name, "SysTreeView32") == 0)
                Original() = reinterpret_cast<WNDPROC>(
                    SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Tree)));
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    HHOOK hook_ = nullptr;
};

// Runs the picker over the given folder and allocator on this thread while drive() works
// it from another; the picker is cancelled when drive leaves it open.
int RunPickerIn(IShellFolder* desktop, IMalloc* allocator, int mode, char* text, LPITEMIDLIST* list,
                const std::function<void(HWND dialog, HWND tree)>& drive) {
    std::atomic<bool> found(false);
    std::thread driver([&] {
        HWND dialog = WaitForProcessDialog("Select Object");
        if (!dialog) return;
        found = true;
        drive(dialog, GetDlgItem(dialog, kPickerTreeId));
        if (IsWindow(dialog)) PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // The same driving scheme as PickerTest::Run, except the picker gets its desktop folder and
    // allocator from the caller through SelectShellObjectIn.
    const int result = SelectShellObjectIn(desktop, allocator, nullptr, mode, text, list);
    driver.join();
    EXPECT_TRUE(found) << "the picker did not appear";
    return result;
}

// When the tree refuses the desktop's item, the record made for it is freed: nothing may
// be read from it afterwards (its poisoned item handle would be expanded).
TEST_F(PickerTest, ARootItemTheTreeRefusesIsNotUsedAfterItsRecordIsFreed) {
    IShellFolder* desktop = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&desktop)));
    // Lives through the whole run, so every block the picker frees from it stays mapped and filled
    // with poison.
    PoisoningMalloc allocator;
    RefusingTrees::Expanded().clear();
    int result = 0;
    {
        // The hook is installed on this thread, where the picker creates its tree, and removed
        // once the picker has returned.
        RefusingTrees refusing;
        result = RunPickerIn(desktop, &allocator, kPickerParsingName, text_, &list_, [](HWND dialog, HWND tree) {
            // With every insert refused, the tree has no root item.
            EXPECT_EQ(nullptr, Next(tree, nullptr, TVGN_ROOT));
            SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
    }
    desktop->Release();
    EXPECT_EQ(2, result);
    // At least one block from this allocator must have been freed: the record for the refused
    // item.
    EXPECT_GE(allocator.FreedBlocks(), 1) << "the refused item's record is freed";
    // Any expansion at all fails the test, and the first recorded handle is printed.
    EXPECT_TRUE(RefusingTrees::Expanded().empty()) << "an item was expanded: " << RefusingTrees::Expanded().front();
}

// The real desktop, except that it gives no parsing name for anything inside it.
class NoParsingNames : public IShellFolder {
public:
    // Borrows real without taking a reference; the caller keeps it alive for the wrapper's
    // lifetime and releases it afterwards.
    explicit NoParsingNames(IShellFolder* real) : real_(real) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IShellFolder)) {
            *out = static_cast<IShellFolder*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE ParseDisplayName(HWND w, IBindCtx* b, LPWSTR n, ULONG* e, LPITEMIDLIST* l,
                                               ULONG* a) override {
        return real_->ParseDisplayName(w, b, n, e, l, a);
    }
    HRESULT STDMETHODCALLTYPE EnumObjects(HWND w, SHCONTF f, IEnumIDList** e) override { return real_->EnumObjects(w, f, e); }
    // Inside folders are the real ones; only the desktop's own children lack the name.
    HRESULT STDMETHODCALLTYPE BindToObject(LPCITEMIDLIST, IBindCtx*, REFIID, void** out) override {
        *out = nullptr;
        return E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE BindToStorage(LPCITEMIDLIST l, IBindCtx* b, REFIID i, void** o) override {
        return real_->BindToStorage(l, b, i, o);
    }
    HRESULT STDMETHODCALLTYPE CompareIDs(LPARAM p, LPCITEMIDLIST a, LPCITEMIDLIST b) override {
        return real_->CompareIDs(p, a, b);
    }
    HRESULT STDMETHODCALLTYPE CreateViewObject(HWND w, REFIID i, void** o) override { return real_->CreateViewObject(w, i, o); }
    HRESULT STDMETHODCALLTYPE GetAttributesOf(UINT n, LPCITEMIDLIST* l, SFGAOF* a) override {
        // The desktop itself stays a folder; what lies inside it is not opened.
        HRESULT result = real_->GetAttributesOf(n, l, a);
        // n == 1 with a non-zero first count is a single real item. The empty list that names the
        // desktop itself keeps its folder bits.
        if (SUCCEEDED(result) && n == 1 && l[0]->mkid.cb != 0)
            *a &= ~static_cast<SFGAOF>(SFGAO_FOLDER | SFGAO_HASSUBFOLDER);
        return result;
    }
    HRESULT STDMETHODCALLTYPE GetUIObjectOf(HWND w, UINT n, LPCITEMIDLIST* l, REFIID i, UINT* r, void** o) override {
        return real_->GetUIObjectOf(w, n, l, i, r, o);
    }
    HRESULT STDMETHODCALLTYPE GetDisplayNameOf(LPCITEMIDLIST list, SHGDNF kind, STRRET* name) override {
        // Any request carrying the parsing flag fails, including one where the parsing flag is
        // combined with the in-folder flag.
        if (kind & SHGDN_FORPARSING) return E_FAIL;
        return real_->GetDisplayNameOf(list, kind, name);
    }
    HRESULT STDMETHODCALLTYPE SetNameOf(HWND w, LPCITEMIDLIST l, LPCWSTR n, SHGDNF f, LPITEMIDLIST* o) override {
        return real_->SetNameOf(w, l, n, f, o);
    }

private:
    IShellFolder* real_;
};

// An object the shell gives no parsing name for cannot be chosen where a path is wanted
// (the fallback text would be stored as one); its shown name can still be chosen.
TEST_F(PickerTest, AnObjectWithoutAParsingNameIsNoPath) {
    // The refusal text compared below comes from the program's text table, which must be installed
    // before the picker runs.
    App().texts.SetTextTable(0, g_programTexts);
    IShellFolder* real = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHGetDesktopFolder(&real)));
    NoParsingNames desktop(real);
    IMalloc* allocator = nullptr;
    // The shell's allocator is passed to the picker and released at the end.
    ASSERT_TRUE(SUCCEEDED(SHGetMalloc(&allocator)));
    std::string refusal, shown;
    bool stayedOpen = false;
    const int parsing = RunPickerIn(&desktop, allocator, kPickerParsingName, text_, &list_, [&](HWND dialog, HWND tree) {
        // The first child of the root is a desktop object whose parsing name the wrapper refuses.
        HTREEITEM first = Next(tree, Next(tree, nullptr, TVGN_ROOT), TVGN_CHILD);
        ASSERT_NE(nullptr, first) << "the desktop shows no objects";
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
        Press ok(dialog, IDOK);
        ASSERT_NE(nullptr, ok.Opened()) << "the object was taken";
        // Control 51002 of the window opened by OK holds the message compared below.
        refusal = ControlText(ok.Opened(), 51002);
        ok.Close(IDOK);
        // After the refusal, the picker stays open for another choice.
        stayedOpen = IsWindowVisible(dialog) != FALSE;
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(2, parsing);
    EXPECT_EQ("Invalid path!", refusal);
    EXPECT_TRUE(stayedOpen);
    // A refused choice writes nothing: the text keeps its value and the list is null.
    EXPECT_STREQ("untouched", text_);
    EXPECT_EQ(nullptr, list_);

    // The same object in in-folder mode is accepted, with the text shown in the tree as its
    // result.
    const int inFolder = RunPickerIn(&desktop, allocator, kPickerInFolderName, text_, &list_, [&](HWND dialog, HWND tree) {
        HTREEITEM first = Next(tree, Next(tree, nullptr, TVGN_ROOT), TVGN_CHILD);
        ASSERT_NE(nullptr, first);
        shown = ItemText(tree, first);
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    allocator->Release();
    real->Release();
    EXPECT_EQ(1, inFolder);
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(shown, std::string(text_));
}

// Handles no message, so the created dialog shows only what its template defines.
INT_PTR CALLBACK TemplateOnly(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

TEST(PickerResource, MatchesItsTemplate) {
    // Opened without a context: only the template is looked at.
    struct Control { int id; const char* className; const char* text; RECT units; };
    // Rects are in dialog units as left, top, right, bottom: OK spans 100 to 150 across and 170 to
    // 184 down, which is 50 by 14 units.
    const Control controls[] = {
        {IDOK, "Button", "OK", {100, 170, 150, 184}},
        {IDCANCEL, "Button", "Cancel", {155, 170, 205, 184}},
        {kPickerTreeId, "SysTreeView32", "", {5, 5, 205, 165}},
    };
    // Nothing but the template's resource id and this module are given; no picker code runs.
    HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPickerDialogId), nullptr,
                                     TemplateOnly, 0);
    ASSERT_NE(nullptr, dialog);
    char text[64];
    GetWindowTextA(dialog, text, sizeof(text));
    EXPECT_STREQ("Select Object", text);
    for (const Control& c : controls) {
        HWND child = GetDlgItem(dialog, c.id);
        ASSERT_NE(nullptr, child) << c.id;
        GetClassNameA(child, text, sizeof(text));
        EXPECT_STREQ(c.className, text) << c.id;
        GetWindowTextA(child, text, sizeof(text));
        EXPECT_STREQ(c.text, text) << c.id;
        RECT expected = c.units, actual;
        // Converts units to pixels with this dialog's font, the same conversion the dialog manager
        // used when it placed the controls.
        MapDialogRect(dialog, &expected);
        GetWindowRect(child, &actual);
        // Screen coordinates are mapped into the dialog's client area, where the template places
        // controls.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&actual), 2);
        EXPECT_EQ(expected.left, actual.left) << c.id;
        EXPECT_EQ(expected.top, actual.top) << c.id;
        EXPECT_EQ(expected.right, actual.right) << c.id;
        EXPECT_EQ(expected.bottom, actual.bottom) << c.id;
    }
    // OK is already disabled in the template itself, before any picker code could disable it.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
    // OK is the default button, so Enter goes to it.
    EXPECT_TRUE(GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & BS_DEFPUSHBUTTON);
    const LONG tree = GetWindowLongA(GetDlgItem(dialog, kPickerTreeId), GWL_STYLE);
    const LONG wanted = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP;
    EXPECT_EQ(wanted, tree & wanted);
    // The dialog manager may turn a control's plain border into the sunken edge.
    const LONG treeEx = GetWindowLongA(GetDlgItem(dialog, kPickerTreeId), GWL_EXSTYLE);
    EXPECT_TRUE((tree & WS_BORDER) || (treeEx & WS_EX_CLIENTEDGE)) << "the tree has a border";
    const LONG style = GetWindowLongA(dialog, GWL_STYLE);
    // Only these three style bits are compared; other dialog styles may vary.
    EXPECT_EQ(WS_CAPTION | WS_SYSMENU | WS_POPUP, style & (WS_CAPTION | WS_SYSMENU | WS_POPUP));
    // A dialog made with CreateDialogParamA is modeless and must be destroyed explicitly.
    DestroyWindow(dialog);
}

}  // namespace
