#include "tree_item.h"

#include <commctrl.h>

#include "../core/application.h"

namespace {
constexpr int32_t kTreeSize = 64;
HINSTANCE Module() { return App().instance ? App().instance : GetModuleHandleA(nullptr); }
}  // namespace

CTree::~CTree() {
    // The base destructor can no longer reach this class's OnDestroy.
    Destroy();
}

int CTree::Create(uint16_t id, HWND parent, HWND owner, CMenu* menu) {
    if (hostWindow) return kErrorWindowNotCreated;
    CApplication& app = App();
    CommandRecord record;
    if (app.commands.GetCommand(id, &record) != 0) return kErrorUnknownCommand;
    // Without a procedure of the program the tree would get a null window procedure.
    WNDPROC procedure = reinterpret_cast<WNDPROC>(record.data);
    if (!procedure) return kErrorUnknownCommand;
    app.commands.SetFlags(id, record.flags & ~(uint32_t)CMD_OPTIONAL);
    flags = (record.flags & ~(uint32_t)CMD_OPTIONAL) | CMD_FILL;

    DWORD style = WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_SHOWSELALWAYS;
    if (record.flags & CMD_SPLIT) style |= WS_TABSTOP;
    HWND tree = CreateWindowExA(WS_EX_STATICEDGE, WC_TREEVIEWA, "", style, 0, 0, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), Module(), nullptr);
    if (!tree) return kErrorWindowNotCreated;
    hostWindow = tree;
    SetWindowLongPtrA(tree, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(tree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
    commandId = id;
    ownerWindow = owner;
    parentMenu = menu;
    width = height = kTreeSize;
    // The program's procedure fills the tree now; it missed the real creation.
    SendMessageA(tree, WM_CREATE, 0, 0);
    return 0;
}

void CTree::OnDestroy() {
    // The tree view's own procedure takes it down: the program's would find no item to
    // pass its messages on to once the window forgets it.
    if (hostWindow && previousProc) SetWindowLongPtrA(hostWindow, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previousProc));
    previousProc = nullptr;
}

LRESULT CTree::CallPrevious(HWND tree, UINT message, WPARAM wParam, LPARAM lParam) {
    CTree* item = static_cast<CTree*>(CUIItem::FromHandle(tree));
    if (item && item->previousProc) return CallWindowProcA(item->previousProc, tree, message, wParam, lParam);
    return DefWindowProcA(tree, message, wParam, lParam);
}
