// The link control on a dialog of this process: its place, its texts, its tool tip and
// what opens it.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "../../framework/core/dialog_helpers.h"
#include "../../framework/net/hyperlink.h"
#include "../support/temp_folder.h"

namespace {

// The dialog resource the fixture loads. The tests expect it to hold statics 201 to 205 and an
// IDOK button, and they add static 206 at run time.
constexpr int kLinkDialog = 59002;

// Returns TRUE only for WM_INITDIALOG, so the system gives the first tab-stop control the focus.
// Returning FALSE for every other message leaves them to the default dialog handling.
INT_PTR CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class HyperlinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Creates a modeless dialog with no owner. If creation fails, the ASSERT ends the test
        // before any test body runs, and TearDown then has nothing to destroy.
        dialog_ = CreateDialogParamA(ResourceModule(), MAKEINTRESOURCEA(kLinkDialog), nullptr, PlainDialog, 0);
        ASSERT_NE(nullptr, dialog_);
    }
    void TearDown() override {
        if (dialog_) DestroyWindow(dialog_);
    }
    // The static's rectangle in dialog coordinates, before the link replaces it.
    RECT StaticRect(int id) const { return ChildRectInClient(dialog_, GetDlgItem(dialog_, id)); }
    // Uses the same client coordinates as StaticRect, so the rectangles before and after Attach
    // can be compared directly.
    RECT LinkRect(const CHyperlinkWnd& link) const { return ChildRectInClient(dialog_, link.Window()); }
    // The text's width in the link's own font, as the link measures it.
    static int TextWidth(const CHyperlinkWnd& link, HFONT font) {
        HDC dc = GetDC(link.Window());
        // SelectObject hands back the font the DC had. It is put back before the DC is released,
        // so the window's DC is not left holding the caller's font.
        HGDIOBJ old = SelectObject(dc, font);
        RECT r = {0, 0, 0, 0};
        // DT_CALCRECT makes DrawTextA only measure. It widens r from 0 to the text's extent and
        // paints nothing.
        DrawTextA(dc, link.DisplayText(), -1, &r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE | DT_CENTER);
        SelectObject(dc, old);
        ReleaseDC(link.Window(), dc);
        return r.right - r.left;
    }

    HWND dialog_ = nullptr;
};

// A 16-pixel underlined font (the TRUE argument), which the tests take as the one the link draws
// with. The caller owns it and must free it with DeleteObject.
HFONT LinkFont() {
    return CreateFontA(16, 0, 0, 0, FW_NORMAL, FALSE, TRUE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                       DEFAULT_QUALITY, DEFAULT_PITCH, "Times New Roman");
}

// The static comes in as left, top, width and height, and the result uses the same layout.
// Alignment 0 is left, 1 is centred and 2 is right. With text 60 wide, the window is 60 + 4 = 64.
// Centred, it starts at 20 + (150 - 60) / 2 - 2 = 63. The height 14 gains 2, giving 16. A 400-wide
// text is capped at the static's 150, so it becomes 154.
TEST(HyperlinkWindowRect, FollowsTheStaticsAlignment) {
    const RECT staticRect = {20, 30, 150, 12};   // left, top, width, height
    RECT centred = HyperlinkWindowRect(staticRect, 1, 60, 14);
    EXPECT_EQ(20 + 43, centred.left) << "43 pixels right of the static's left edge";
    EXPECT_EQ(64, centred.right) << "64 pixels wide";
    EXPECT_EQ(16, centred.bottom);
    EXPECT_EQ(30, centred.top);
    RECT left = HyperlinkWindowRect(staticRect, 0, 60, 14);
    EXPECT_EQ(20, left.left);
    EXPECT_EQ(64, left.right);
    RECT right = HyperlinkWindowRect(staticRect, 2, 60, 14);
    EXPECT_TRUE(EqualRect(&staticRect, &right)) << "right-aligned keeps the static's rectangle";
    RECT wide = HyperlinkWindowRect(staticRect, 0, 400, 14);
    EXPECT_EQ(154, wide.right) << "a text wider than the static keeps the static's width";
}

TEST_F(HyperlinkTest, ReplacesTheStaticInItsPlaceWithItsIdAndText) {
    HFONT font = LinkFont();
    // The alignment values are the test's expectation for each static in the dialog resource.
    // Static 205 has no text, so the link shows its target instead.
    struct Case { int id; const char* text; int alignment; } cases[] = {
        {201, "Left link", 0}, {202, "Centred link", 1}, {203, "Right link", 2}, {205, "", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const RECT before = StaticRect(c.id);
        CHyperlinkWnd link;
        // Attach replaces the static with a link window under the same control id.
        ASSERT_TRUE(link.Attach(dialog_, c.id, "http://www.ombrix.invalid/"));
        EXPECT_EQ(link.Window(), GetDlgItem(dialog_, c.id)) << "the link answers to the static's id";
        char className[32] = "";
        GetClassNameA(link.Window(), className, sizeof(className));
        EXPECT_STREQ("CHyperlinkWnd", className);
        EXPECT_STREQ(c.text[0] ? c.text : "http://www.ombrix.invalid/", link.DisplayText());
        const RECT after = LinkRect(link);
        const int staticWidth = before.right - before.left;
        // Applies the same rule the first test checks with numbers: the text width, capped at the
        // static's width.
        const int w = std::min(TextWidth(link, font), staticWidth);
        EXPECT_EQ(before.top, after.top);
        if (c.alignment == 2) {
            EXPECT_TRUE(EqualRect(&before, &after));
        } else {
            EXPECT_EQ(w + 4, after.right - after.left);
            // A centred link starts half the spare room in, less 2. This matches 20 + 45 - 2 in
            // the first test.
            EXPECT_EQ(c.alignment == 1 ? before.left + (staticWidth - w) / 2 - 2 : before.left, after.left);
        }
    }
    // One font serves every case, so it is freed once, after the loop.
    DeleteObject(font);
}

TEST_F(HyperlinkTest, AnEmptyPathStaticShowsTheTargetAndKeepsItsWidth) {
    const std::string target = "C:\\a folder with a long name\\and another one below it\\and yet another\\Data";
    // Static 204 is an empty static, so the link shows the whole target. The target is longer than
    // the static, so the width is capped at the static's width + 4.
    const RECT before = StaticRect(204);
    CHyperlinkWnd link;
    ASSERT_TRUE(link.Attach(dialog_, 204, target.c_str()));
    EXPECT_EQ(target, link.DisplayText());
    const RECT after = LinkRect(link);
    EXPECT_EQ(before.right - before.left + 4, after.right - after.left) << "a path too long keeps the static's width";
    // The tool tip holds the whole target.
    HWND tip = nullptr;
    // With no parent given, FindWindowExA walks the top-level tool-tip windows of the desktop. The
    // loop stops at the first one whose single tool is keyed by the link's window handle.
    for (HWND w = FindWindowExA(nullptr, nullptr, TOOLTIPS_CLASSA, nullptr); w && !tip;
         w = FindWindowExA(nullptr, w, TOOLTIPS_CLASSA, nullptr)) {
        TOOLINFOA tool = {};
        tool.cbSize = sizeof(tool);
        // TTM_ENUMTOOLSA copies tool 0's text into this buffer. At 300 bytes it is longer than the
        // target.
        char text[300] = "";
        tool.lpszText = text;
        if (SendMessageA(w, TTM_GETTOOLCOUNT, 0, 0) == 1 && SendMessageA(w, TTM_ENUMTOOLSA, 0, (LPARAM)&tool) &&
            tool.uId == (UINT_PTR)link.Window()) {
            tip = w;
            EXPECT_EQ(target, std::string(text));
        }
    }
    EXPECT_NE(nullptr, tip);
}

// Closes the folder windows the shell opened for a folder (Wine shows each in a window of
// its own explorer process) and waits for them to end.
void CloseFolderWindows(const std::string& title) {
    // The loop runs for the full 3 s rather than stopping at the first window, so windows that
    // appear late are closed too. Each one found gets WM_CLOSE. If its process can be opened, it
    // gets 5 s to end before it is terminated with code 255.
    const DWORD start = GetTickCount();
    // An opening still on its way shows its window a little later.
    while (GetTickCount() - start < 3000) {
        HWND window = FindWindowA("ExplorerWClass", title.c_str());
        if (!window) {
            Sleep(100);
            continue;
        }
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
        PostMessageA(window, WM_CLOSE, 0, 0);
        if (process && WaitForSingleObject(process, 5000) == WAIT_TIMEOUT) TerminateProcess(process, 255);
        if (process) CloseHandle(process);
    }
}

TEST_F(HyperlinkTest, OpensOnAPressAndReleaseOnItOrTheSpaceBarOnly) {
    TempFolder folder;
    // The folder window is found by its title, which the test takes to be the last path component.
    const std::string title = folder.Path().substr(folder.Path().rfind('\\') + 1);
    struct Closer {
        std::string title;
        // Closer is declared after folder, so it is destroyed first. The folder windows therefore
        // close before TempFolder removes the folder, even when an ASSERT ends the test early.
        ~Closer() { CloseFolderWindows(title); }
    } closer{title};
    CHyperlinkWnd link;
    ASSERT_TRUE(link.Attach(dialog_, 201, folder.Path().c_str()));
    HWND window = link.Window();
    // This space bar arrives before any press, while the link lacks the focus.
    SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(0, link.ClickCount()) << "without the focus nothing opens";
    // (2, 2) is a point inside the link's client area. The press sets the state that the following
    // release needs.
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    EXPECT_EQ(window, GetFocus()) << "a press takes the focus";
    EXPECT_EQ(0, link.ClickCount()) << "a press alone opens nothing";
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(1, link.ClickCount());
    const DWORD start = GetTickCount();
    while (!FindWindowA("ExplorerWClass", title.c_str()) && GetTickCount() - start < 15000) Sleep(50);
    EXPECT_NE(nullptr, FindWindowA("ExplorerWClass", title.c_str())) << "the folder is shown";
    SendMessageA(window, WM_KEYDOWN, 'A', 0);
    SendMessageA(window, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(1, link.ClickCount()) << "other keys do nothing";
    SendMessageA(window, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(2, link.ClickCount());
    // Moving the focus away makes the next release one with no press on the link before it.
    SetFocus(GetDlgItem(dialog_, IDOK));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(2, link.ClickCount()) << "a release that did not start on the link opens nothing";

    // Attached again, the link keeps its count (it stays "visited").
    CreateWindowExA(0, "Static", "again", WS_CHILD | WS_VISIBLE, 10, 90, 80, 12, dialog_, (HMENU)206, nullptr, nullptr);
    // Attaching an already attached object to another static destroys the old link window first.
    // The click count carries over to the new window.
    ASSERT_TRUE(link.Attach(dialog_, 206, ""));
    EXPECT_FALSE(IsWindow(window)) << "the old link window is gone";
    EXPECT_EQ(2, link.ClickCount());
    link.Detach();
    EXPECT_EQ(nullptr, link.Window());
    link.Detach();   // nothing happens when not attached
}

TEST_F(HyperlinkTest, AMissingStaticIsNoLink) {
    CHyperlinkWnd link;
    // No control has id 999, so Attach reports failure and leaves the object unattached.
    EXPECT_FALSE(link.Attach(dialog_, 999, "x"));
    EXPECT_EQ(nullptr, link.Window());
}

}  // namespace
