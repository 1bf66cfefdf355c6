// Relayout benchmark: a framework window with four bars of twenty items each, one on every
// side, laid out again as a WM_SIZE makes it do, against the floor of that work: moving the
// same 80 item windows to the same places with plain DeferWindowPos (one batch per bar, as
// windows of one batch must share their parent), measured in the same run.
//   bar_relayout.exe [RUNS]      (default 300 of each)
// The window's client size alternates between two sizes, so that every relayout moves the
// items; the floor alternates its windows between the two sets of places the relayout gave.
// Prints the medians and the ratio; it never fails on the ratio. Needs the installation
// record (scripts/bench-bars installs it) and stores nothing.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "framework/controls/bar.h"
#include "framework/controls/ui_item.h"
#include "framework/core/application.h"
#include "framework/core/startup.h"
#include "framework/window/frame_window.h"

namespace {

constexpr uint16_t kProductText = 1;
constexpr uint16_t kWindowId = 7;
constexpr int kBars = 4;
constexpr int kItemsPerBar = 20;
constexpr uint16_t kFirstBar = 2001;
constexpr uint16_t kFirstItem = 400;

// The two client sizes the relayout alternates between.
constexpr int kSizes[2][2] = {{1000, 700}, {1120, 780}};

char g_itemTexts[kBars * kItemsPerBar][8];
TextRecord g_texts[1 + kBars + kBars * kItemsPerBar + 1];

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcA(App().chainedWindowProc, hwnd, message, wParam, lParam);
}

void MakeTexts() {
    int n = 0;
    g_texts[n++] = TextRecord{kProductText, {"Plexaro"}};
    static const char* barNames[kBars] = {"Top", "Bottom", "Left", "Right"};
    for (int b = 0; b < kBars; ++b) g_texts[n++] = TextRecord{(uint16_t)(kFirstBar + b), {barNames[b]}};
    for (int i = 0; i < kBars * kItemsPerBar; ++i) {
        snprintf(g_itemTexts[i], sizeof(g_itemTexts[i]), "I%d", i % kItemsPerBar);
        g_texts[n++] = TextRecord{(uint16_t)(kFirstItem + i), {g_itemTexts[i]}};
    }
    g_texts[n] = TextRecord{kTextTableEnd, {}};
}

double Now() {
    static LARGE_INTEGER frequency = {};
    if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart * 1000.0 / (double)frequency.QuadPart;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Handles what the window has been sent, so that neither side pays for the other's leftovers.
void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

struct ItemPlace {
    HWND window;
    RECT at[2];   // in its bar's client coordinates, after a relayout to each size
};

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 && atoi(argv[1]) > 0 ? atoi(argv[1]) : 300;
    InitCommonControls();
    MakeTexts();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    const int started = InitApplication(instance, kProductText, g_texts, 1, 1, "", SW_SHOWNORMAL);
    if (started != 0) {
        fprintf(stderr, "start-up failed: %d\n", started);
        return 1;
    }
    CApplication& app = App();
    app.stampChanged = 1;   // no stored places: every run starts from the same layout
    app.noSave = 1;

    // Each bar: a stretched label first (so the items behind it move when the length
    // changes), then nineteen buttons.
    for (int i = 0; i < kBars * kItemsPerBar; ++i) {
        const uint16_t id = (uint16_t)(kFirstItem + i);
        const bool label = i % kItemsPerBar == 0;
        if (app.commands.RegisterCommand(id, label ? ITEM_STATIC : ITEM_BUTTON,
                                         label ? (CMD_TEXT | CMD_STRETCH) : CMD_TEXT, 0, id, 0, 0.0f) < 0) {
            fprintf(stderr, "command %u not registered\n", id);
            return 1;
        }
    }
    const int at = app.CreateFrameWindow(kWindowId, WindowProc, "Plexaro Relayout Bench", 1,
                                         kWindowResizable | kWindowOnTaskbar, 10, 10, 1140, 840);
    if (at < 0) {
        fprintf(stderr, "no framework window\n");
        return 1;
    }
    CFrameWindow* frame = app.windows[at];
    static uint16_t ids[kBars][kItemsPerBar + 1];
    CBar* bars[kBars] = {};
    for (int b = 0; b < kBars; ++b) {
        for (int k = 0; k < kItemsPerBar; ++k) ids[b][k] = (uint16_t)(kFirstItem + b * kItemsPerBar + k);
        ids[b][kItemsPerBar] = kChildListEnd;
        BarDefinition definition = {(uint16_t)(kFirstBar + b), kWindowId, (uint16_t)(kFirstBar + b), ids[b],
                                    (uint16_t)(kBarVisible | kBarStretched), b, 0, 0, 0, 0, 0};
        const int made = CreateBar(definition, &bars[b]);
        if (made != 0) {
            fprintf(stderr, "bar %d not created: %d\n", b, made);
            return 1;
        }
    }
    frame->Show(SW_SHOWNORMAL, SW_SHOWNORMAL);
    frame->Relayout();
    Pump();
    HWND window = frame->window;

    auto relayout = [&](int size) {
        SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(kSizes[size][0], kSizes[size][1]));
    };

    // The places each size gives every item.
    std::vector<ItemPlace> places;
    for (int b = 0; b < kBars; ++b)
        for (int k = 0; k < bars[b]->items.Count() - 1; ++k)
            places.push_back(ItemPlace{bars[b]->items[k]->hostWindow, {}});
    int overflowing = 0;
    for (int size = 0; size < 2; ++size) {
        relayout(size);
        for (ItemPlace& p : places) {
            GetWindowRect(p.window, &p.at[size]);
            MapWindowPoints(nullptr, GetParent(p.window), reinterpret_cast<POINT*>(&p.at[size]), 2);
        }
        for (int b = 0; b < kBars; ++b)
            if (bars[b]->overflow && bars[b]->overflow[0] != kChildListEnd) ++overflowing;
    }
    int moving = 0;
    for (const ItemPlace& p : places) moving += !EqualRect(&p.at[0], &p.at[1]);
    Pump();

    auto floor = [&](int size) {
        for (int b = 0; b < kBars; ++b) {
            HDWP batch = BeginDeferWindowPos(kItemsPerBar);
            for (int k = 0; k < kItemsPerBar; ++k) {
                const ItemPlace& p = places[(size_t)(b * kItemsPerBar + k)];
                const RECT& r = p.at[size];
                if (batch)
                    batch = DeferWindowPos(batch, p.window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            }
            if (batch) EndDeferWindowPos(batch);
        }
    };
    // Each measured step: the work itself, then (second figure) the painting it caused.
    struct Sample {
        std::vector<double> work, painted;
    } layoutTimes, floorTimes;
    auto measure = [&](Sample& sample, const auto& step, int size) {
        const double start = Now();
        step(size);
        const double worked = Now();
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        const double painted = Now();
        sample.work.push_back(worked - start);
        sample.painted.push_back(painted - start);
        Pump();
    };
    // Warm-up, then the two sides alternate in both orders.
    for (int i = 0; i < 10; ++i) {
        relayout(i & 1);
        floor(i & 1);
        Pump();
    }
    for (int i = 0; i < runs; ++i) {
        const int size = i & 1;
        if ((i / 2) & 1) {
            measure(floorTimes, floor, size);
            measure(layoutTimes, relayout, size);
        } else {
            measure(layoutTimes, relayout, size);
            measure(floorTimes, floor, size);
        }
    }
    const double layoutWork = Median(layoutTimes.work), floorWork = Median(floorTimes.work);
    const double layoutPainted = Median(layoutTimes.painted), floorPainted = Median(floorTimes.painted);
    printf("items %d, moving between the two sizes %d, bars with overflow %d, runs %d\n", (int)places.size(), moving,
           overflowing, runs);
    printf("relayout median %.3f ms, DeferWindowPos floor median %.3f ms, ratio %.2f\n", layoutWork, floorWork,
           floorWork > 0 ? layoutWork / floorWork : 0.0);
    printf("with painting: relayout median %.3f ms, floor median %.3f ms, ratio %.2f\n", layoutPainted, floorPainted,
           floorPainted > 0 ? layoutPainted / floorPainted : 0.0);
    fflush(stdout);
    PostMessageA(window, WM_CLOSE, 0, 0);
    return 0;
}
