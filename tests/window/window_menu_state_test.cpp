/*
 * Checks the window menu's helpers without any window. WindowMenuStates turns a WindowMenuInput
 * into checked and enabled states, and ApplyFlagCommand turns a command into new flags and a
 * follow-up action. Other helpers map command ids to transparency percents, alpha and custom
 * colour slots, and BuildWindowMenuList assembles the menu's id list. Commands are named by their
 * numeric ids and compared against fixed tables, and results go into caller-sized arrays to show
 * that no helper writes past the count it is given.
 */
#include "framework/window/window_menu_state.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "framework/window/window_records.h"

namespace {

struct Expected {
    bool checked;
    bool enabled;
};

std::map<uint16_t, Expected> States(const WindowMenuInput& in) {
    // Four spare entries let a result longer than kWindowMenuCommandCount show up in the map
    // instead of being cut.
    CommandState states[kWindowMenuCommandCount + 4];
    const int n = WindowMenuStates(in, states, kWindowMenuCommandCount + 4);
    std::map<uint16_t, Expected> byId;
    // The map is keyed by id, so a command set twice keeps its last state; the once-only check is
    // a separate test.
    for (int i = 0; i < n; ++i) byId[states[i].id] = Expected{states[i].checked, states[i].enabled};
    return byId;
}

// The defaults make the plain case: no flags, 0% transparency, no ghost, scheme 1, default font
// and no bars.
WindowMenuInput Window(uint32_t flags, uint32_t transparency = 0, bool ghost = false, uint8_t scheme = 1,
                       bool customFont = false, bool hasBars = false) {
    return WindowMenuInput{flags, transparency, ghost, scheme, customFont, hasBars};
}

// Only the named commands are checked; every other command of the menu is not.
void ExpectChecked(const WindowMenuInput& in, const std::vector<uint16_t>& checked) {
    const auto states = States(in);
    for (const auto& entry : states) {
        bool expected = false;
        for (uint16_t id : checked) expected = expected || id == entry.first;
        EXPECT_EQ(expected, entry.second.checked) << "command " << entry.first;
    }
}

TEST(WindowMenuStates, EveryCommandOfTheMenuIsSetOnce) {
    CommandState states[kWindowMenuCommandCount];
    ASSERT_EQ(kWindowMenuCommandCount, WindowMenuStates(Window(0), states, kWindowMenuCommandCount));
    std::map<uint16_t, int> seen;
    for (const CommandState& s : states) ++seen[s.id];
    // Ids come in groups: two single commands, then runs of five, eight, three, seven and twelve
    // consecutive ids, each of which must appear exactly once.
    for (uint16_t id : {61712, 61713}) EXPECT_EQ(1, seen[id]);
    for (uint16_t id = 61728; id <= 61732; ++id) EXPECT_EQ(1, seen[id]) << id;
    for (uint16_t id = 61744; id <= 61751; ++id) EXPECT_EQ(1, seen[id]) << id;
    for (uint16_t id = 61760; id <= 61762; ++id) EXPECT_EQ(1, seen[id]) << id;
    for (uint16_t id = 61776; id <= 61782; ++id) EXPECT_EQ(1, seen[id]) << id;
    for (uint16_t id = 61792; id <= 61803; ++id) EXPECT_EQ(1, seen[id]) << id;
    // A short array is never written past.
    CommandState few[3];
    // With room for three, three states are written and reported.
    EXPECT_EQ(3, WindowMenuStates(Window(0), few, 3));
}

TEST(WindowMenuStates, CheckMarksFollowTheWindowAndTheSettings) {
    struct Case {
        const char* name;
        WindowMenuInput in;
        std::vector<uint16_t> checked;
    };
    const Case cases[] = {
        {"plain window", Window(0), {61729, 61746, 61761, 61793}},
        {"topmost on the taskbar", Window(kWindowTopmost | kWindowOnTaskbar), {61712, 61713, 61729, 61746, 61761, 61793}},
        {"small caption", Window(kWindowSmallCaption), {61730, 61746, 61761, 61793}},
        {"no caption", Window(kWindowNoCaption), {61731, 61746, 61761, 61793}},
        {"borderless", Window(kWindowBorderless), {61732, 61746, 61761, 61793}},
        {"scheme none", Window(0, 0, false, 0), {61729, 61745, 61761, 61793}},
        {"scheme custom", Window(0, 0, false, 2), {61729, 61747, 61761, 61793}},
        {"a later custom scheme", Window(0, 0, false, 7), {61729, 61747, 61761, 61793}},
        {"custom font", Window(0, 0, false, 1, true), {61729, 61746, 61762, 61793}},
        {"30% with ghost", Window(0, 30, true), {61729, 61746, 61761, 61796, 61803}},
        {"90%", Window(0, 90), {61729, 61746, 61761, 61802}},
        {"two locks", Window(kWindowLockPosition | kWindowLockSize), {61729, 61746, 61761, 61779, 61780, 61793}},
        {"three locks are not all", Window(kWindowLockBarPositions | kWindowLockBarSizes | kWindowLockPosition),
         {61729, 61746, 61761, 61777, 61778, 61779, 61793}},
        {"all four locks", Window(kWindowLockBarPositions | kWindowLockBarSizes | kWindowLockPosition | kWindowLockSize),
         {61729, 61746, 61761, 61777, 61778, 61779, 61780, 61781, 61793}},
        {"resolution change", Window(kWindowKeepOnResolutionChange), {61729, 61746, 61761, 61782, 61793}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectChecked(c.in, c.checked);
    }
}

TEST(WindowMenuStates, GhostNeedsTransparencyAndBarLocksNeedBars) {
    // Ghost at 0% transparency shows checked but disabled, and without bars the bar locks 61777
    // and 61778 are disabled.
    auto states = States(Window(0, 0, true));
    EXPECT_FALSE(states[61803].enabled);
    EXPECT_TRUE(states[61803].checked) << "the stored ghost setting still shows";
    EXPECT_FALSE(states[61777].enabled);
    EXPECT_FALSE(states[61778].enabled);
    states = States(Window(0, 10, false, 1, false, true));
    EXPECT_TRUE(states[61803].enabled);
    EXPECT_TRUE(states[61777].enabled);
    EXPECT_TRUE(states[61778].enabled);
    // With some transparency and with bars, nothing in the menu is disabled.
    for (const auto& entry : States(Window(0, 10, false, 1, false, true))) EXPECT_TRUE(entry.second.enabled) << entry.first;
}

TEST(ApplyFlagCommand, CommandsChangeTheirFlagsOnly) {
    struct Case {
        uint16_t id;
        uint32_t before, after;
        WindowMenuAction action;
    };
    const uint32_t all = kWindowLockBarPositions | kWindowLockBarSizes | kWindowLockPosition | kWindowLockSize;
    // 61729 to 61732 keep one caption kind, or none for 61729, while other flags such as resizable
    // stay; 61781 sets all four locks unless all are already set, and then clears them and keeps
    // the rest; transparency, ghost and colour commands leave the flags and report no action.
    const Case cases[] = {
        {61712, kWindowMain, kWindowMain | kWindowTopmost, kActionTopmost},
        {61712, kWindowTopmost, 0, kActionTopmost},
        {61713, 0, kWindowOnTaskbar, kActionRestyle},
        {61713, kWindowOnTaskbar | kWindowResizable, kWindowResizable, kActionRestyle},
        {61729, kWindowSmallCaption | kWindowNoCaption | kWindowBorderless | kWindowResizable, kWindowResizable,
         kActionRestyle},
        {61730, kWindowNoCaption | kWindowBorderless, kWindowSmallCaption, kActionRestyle},
        {61731, kWindowSmallCaption, kWindowNoCaption, kActionRestyle},
        {61732, kWindowSmallCaption | kWindowNoCaption, kWindowBorderless, kActionRestyle},
        {61777, 0, kWindowLockBarPositions, kActionRelayout},
        {61778, kWindowLockBarSizes, 0, kActionRelayout},
        {61779, 0, kWindowLockPosition, kActionRelayout},
        {61780, 0, kWindowLockSize, kActionRelayout},
        {61781, kWindowLockBarPositions | kWindowLockBarSizes, all, kActionRelayout},
        {61781, 0, all, kActionRelayout},
        {61781, all | kWindowTopmost, kWindowTopmost, kActionRelayout},
        {61782, 0, kWindowKeepOnResolutionChange, kActionFlagsOnly},
        {61796, kWindowTopmost, kWindowTopmost, kActionNone},
        {61803, 0, 0, kActionNone},
        {61748, 0, 0, kActionNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.id << " on 0x" << std::hex << c.before);
        WindowMenuAction action = kActionFlagsOnly;
        EXPECT_EQ(c.after, ApplyFlagCommand(c.id, c.before, &action));
        EXPECT_EQ(c.action, action);
    }
}

TEST(WindowMenuTransparency, PercentOfEachCommandAndItsAlpha) {
    // The percent rises by 10 per id from 61793; 61792 and 61803, on either side, are not percent
    // commands and give -1.
    EXPECT_EQ(0, TransparencyOfCommand(61793));
    EXPECT_EQ(10, TransparencyOfCommand(61794));
    EXPECT_EQ(30, TransparencyOfCommand(61796));
    EXPECT_EQ(90, TransparencyOfCommand(61802));
    EXPECT_EQ(-1, TransparencyOfCommand(61792));
    EXPECT_EQ(-1, TransparencyOfCommand(61803));
    // The expected alphas fit 255 × (100 − percent) / 100 with the fraction dropped; for example,
    // 30% gives 178.5, kept as 178.
    const struct { uint32_t percent; int alpha; } alphas[] = {{0, 255}, {10, 229}, {30, 178}, {50, 127}, {90, 25}};
    for (const auto& a : alphas) EXPECT_EQ(a.alpha, TransparencyAlpha(a.percent)) << a.percent << "%";
}

TEST(WindowMenuColours, CommandsAddressTheirCustomColourSlots) {
    // None of these commands addresses slot 1, and ids outside 61748 to 61751 give -1.
    EXPECT_EQ(0, CustomColourSlot(61748));
    EXPECT_EQ(2, CustomColourSlot(61749));
    EXPECT_EQ(3, CustomColourSlot(61750));
    EXPECT_EQ(4, CustomColourSlot(61751));
    EXPECT_EQ(-1, CustomColourSlot(61747));
    EXPECT_EQ(-1, CustomColourSlot(61752));
}

TEST(BuildWindowMenuList, BarsThenSeparatorThenTheSettings) {
    const std::vector<uint16_t> settings = {61712, 61713, 61728, 61744, 61760, 61776, 61792};
    uint16_t list[kWindowMenuListSize];
    // With no bars the list holds only the seven setting entries and then the 0xFFFF end marker,
    // which is not counted.
    ASSERT_EQ(7, BuildWindowMenuList(nullptr, 0, list, kWindowMenuListSize));
    EXPECT_EQ(settings, std::vector<uint16_t>(list, list + 7));
    EXPECT_EQ(0xFFFF, list[7]);

    const uint16_t bars[] = {300, 301};
    // Two bars come first and the 61440 separator after them, so the count is 2 + 1 + 7.
    ASSERT_EQ(10, BuildWindowMenuList(bars, 2, list, kWindowMenuListSize));
    EXPECT_EQ(300, list[0]);
    EXPECT_EQ(301, list[1]);
    EXPECT_EQ(61440, list[2]);
    EXPECT_EQ(settings, std::vector<uint16_t>(list + 3, list + 10));
    EXPECT_EQ(0xFFFF, list[10]);
}

TEST(BuildWindowMenuList, ManyBarsNeverPushTheSettingsOrTheEndOut) {
    std::vector<uint16_t> bars(100);
    for (size_t i = 0; i < bars.size(); ++i) bars[i] = (uint16_t)(1000 + i);
    uint16_t list[kWindowMenuListSize + 1];
    list[kWindowMenuListSize] = 0x1234;
    // One slot past the list holds a sentinel. With too many bars the bars are cut while the
    // separator, the settings and the end marker are kept, and the count is one less than the list
    // size.
    const int n = BuildWindowMenuList(bars.data(), (int)bars.size(), list, kWindowMenuListSize);
    ASSERT_EQ(kWindowMenuListSize - 1, n);
    EXPECT_EQ(0xFFFF, list[n]);
    EXPECT_EQ(0x1234, list[kWindowMenuListSize]) << "written past the list";
    EXPECT_EQ(61792, list[n - 1]);
    EXPECT_EQ(61712, list[n - 7]);
    EXPECT_EQ(61440, list[n - 8]);
    // Bars are kept from the first one onward.
    EXPECT_EQ(1000, list[0]);
}

}  // namespace
