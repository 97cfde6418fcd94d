/*
 * Exercises three Windows pieces against the live system: settings kept under a per-user registry
 * key, the per-user Run value that starts the program at login, and the popup menu a form shows on
 * WM_CONTEXTMENU. The registry tests work under a throwaway key below HKEY_CURRENT_USER. They
 * delete it before and after, and read values back through the plain registry API to check what
 * another tool would see. The menu test drives a real modal popup. A thread timer fires inside the
 * menu's own message loop, reads the items through the global reading pointer and posts keys to
 * choose one.
 */
#include "runtime/forms/ContextMenu.h"
#include "runtime/forms/Form.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/win32/FormWindow.h"
#include "runtime/win32/RegistrySettings.h"
#include "runtime/win32/RunValueLogin.h"
#include "runtime/win32/Win32FormPeer.h"
#include "runtime/win32/Win32Toolkit.h"
#include "runtime/win32/WinText.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include <windows.h>

namespace lw::win32 {
namespace {

using namespace lw::forms;

// Deleted at the start of each registry test, so values left by an earlier failed run cannot make
// the checks pass.
constexpr const wchar_t* kTestRoot = L"Software\\lineWarden-test";

TEST(RegistrySettings, ValuesLiveInTheRegistryAndReadBackInTheNextRun) {
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
    std::vector<std::string> said;
    // Collects whatever the settings object reports. The test expects nothing to be reported.
    const auto report = [&said](const std::string& m) { said.push_back(m); };
    {
        RegistrySettings settings(kTestRoot, report);
        settings.setValue("adapters/hw-02-00-5e-10-00-01/hidden", "true");
        settings.setValue("adapters/hw-02-00-5e-10-00-01/name", "Ethernet 2");
        settings.setValue("adapters/name-Wi-Fi/compactLeft", "25935");
        // Removing a group path drops its whole subtree, which is why childGroups later lists only
        // the hw group.
        settings.remove("adapters/name-Wi-Fi");
    }
    // As a user (or reg.exe) sees it.
    wchar_t data[64]{};
    DWORD size = sizeof data;
    // Slash-separated names become nested subkeys, the last part being the value name, stored as
    // REG_SZ.
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER,
                           L"Software\\lineWarden-test\\adapters\\hw-02-00-5e-10-00-01", L"name",
                           RRF_RT_REG_SZ, nullptr, data, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(data), L"Ethernet 2");
    // A value of another type is not ours to read.
    const DWORD number = 7;
    // A REG_DWORD value is planted next to the string values. value() must answer nullopt for it
    // rather than convert it.
    RegSetKeyValueW(HKEY_CURRENT_USER, L"Software\\lineWarden-test\\adapters\\hw-02-00-5e-10-00-01",
                    L"compactTop", REG_DWORD, &number, sizeof number);

    // A fresh object on the same root reads what the first one wrote, as the next run of the
    // program would.
    RegistrySettings again(kTestRoot, report);
    EXPECT_EQ(again.value("adapters/hw-02-00-5e-10-00-01/hidden"), "true");
    EXPECT_EQ(again.value("adapters/hw-02-00-5e-10-00-01/compactTop"), std::nullopt);
    EXPECT_EQ(again.childGroups("adapters"), std::vector<std::string>{"hw-02-00-5e-10-00-01"});
    EXPECT_TRUE(said.empty());
    RegDeleteTreeW(HKEY_CURRENT_USER, kTestRoot);
}

TEST(RunValueLogin, TheValueHoldsTheQuotedExeAndAnotherCopysValueIsReplaced) {
    const std::wstring key = L"Software\\lineWarden-test\\Run";
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\lineWarden-test");
    // The path contains a space, and the test key stands in for the real Run key.
    RunValueLogin login(L"C:\\Users\\Ann\\My Programs\\lineWarden\\linewarden.exe", key);
    EXPECT_FALSE(login.read().present);
    // Disabling when no value exists must not throw.
    EXPECT_NO_THROW(login.disable());
    login.enable();
    wchar_t data[200]{};
    DWORD size = sizeof data;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, key.c_str(), L"lineWarden", RRF_RT_REG_SZ, nullptr,
                           data, &size),
              ERROR_SUCCESS);
    // The path is stored in quotes so the space inside it cannot split the command.
    EXPECT_EQ(std::wstring(data), L"\"C:\\Users\\Ann\\My Programs\\lineWarden\\linewarden.exe\"");
    EXPECT_TRUE(login.read().ours);

    // This imitates another copy's entry. read() reports it as present but not ours, with the
    // stored target, and enable() then overwrites it.
    const std::wstring other = L"C:\\Program Files\\lineWarden\\linewarden.exe";
    RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"lineWarden", REG_SZ, other.c_str(),
                    static_cast<DWORD>((other.size() + 1) * sizeof(wchar_t)));
    const auto entry = login.read();
    EXPECT_TRUE(entry.present);
    EXPECT_FALSE(entry.ours);
    EXPECT_EQ(entry.target, "C:\\Program Files\\lineWarden\\linewarden.exe");
    login.enable();
    EXPECT_TRUE(login.read().ours);
    login.disable();
    // disable() deletes the value, so nothing is present afterwards.
    EXPECT_FALSE(login.read().present);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\lineWarden-test");
}

// A form with one label and a context menu. The menu has no items until its onPopup handler fills
// them.
class MenuForm : public Form {
public:
    explicit MenuForm(FormRuntime& runtime) : Form(runtime, "frmMenuProbe") {
        setClientSize(1440, 720);
        lblTotal.setGeometry({100, 100, 900, 195});
        lblTotal.setCaption("1,234");
    }
    Label lblTotal{*this, "lblTotal"};
    ContextMenu mnuContext{*this, "mnuContext"};
};

// What the open popup menu shows, read while it is open, and the keys then pressed in it.
struct MenuReading {
    std::vector<std::wstring> items;
    std::vector<bool> greyed;
    std::vector<bool> checked;
    std::vector<WPARAM> keys;
};
// This is global because a TIMERPROC gets no user data. It is set only while the popup is open, so
// a stray tick does nothing.
MenuReading* reading = nullptr;

// Runs from a thread timer inside the popup's modal loop. It keeps firing until a popup-menu
// window exists, then kills itself so the reading happens once.
void CALLBACK readOpenMenu(HWND, UINT, UINT_PTR timer, DWORD) {
    const HWND popup = FindWindowW(L"#32768", nullptr);
    if (popup == nullptr || reading == nullptr) {
        return;
    }
    KillTimer(nullptr, timer);
    // MN_GETHMENU turns the popup window into its menu handle, from which each item's text and
    // state are read by position.
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    for (int k = 0; menu != nullptr && k < GetMenuItemCount(menu); ++k) {
        wchar_t text[128]{};
        GetMenuStringW(menu, static_cast<UINT>(k), text, 128, MF_BYPOSITION);
        const UINT state = GetMenuState(menu, static_cast<UINT>(k), MF_BYPOSITION);
        reading->items.push_back(text);
        reading->greyed.push_back((state & MF_GRAYED) != 0);
        reading->checked.push_back((state & MF_CHECKED) != 0);
    }
    // From no selection, the first Down selects the first item and the second selects Compact;
    // Return chooses it, so only Compact's action should run.
    for (const WPARAM key : reading->keys) {
        PostMessageW(popup, WM_KEYDOWN, key, 0);
    }
}

TEST(Win32MenuPeer, OpensOnContextMenuShowsTheItemsAndRunsTheChosenOne) {
    Win32Toolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<MenuForm>(runtime);
    std::vector<std::string> ran;
    // The items are built each time the menu opens. Compact is checkable and checked, and the last
    // item is a submenu that is disabled.
    form->mnuContext.onPopup([&] {
        MenuItem compact{.caption = "Compact", .action = [&ran] { ran.push_back("Compact"); }};
        compact.checkable = true;
        compact.checked = true;
        MenuItem hidden{.caption = "Show hidden adapters"};
        hidden.isSubmenu = true;
        hidden.enabled = false;
        form->mnuContext.setItems(
            {MenuItem{.caption = "Hide this adapter", .action = [&ran] { ran.push_back("Hide"); }},
             compact, hidden});
    });
    form->show();
    const HWND hwnd = dynamic_cast<const Win32FormPeer&>(*form->peer()).window().hwnd();

    MenuReading read;
    read.keys = {VK_DOWN, VK_DOWN, VK_RETURN};
    reading = &read;
    // With a null window this is a thread timer. The menu's loop dispatches it, because the
    // SendMessageW below does not return until the menu closes.
    SetTimer(nullptr, 0, 200, readOpenMenu);
    // From the keyboard (Shift+F10, the Menu key): no point given.
    SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(-1, -1));
    // Cleared once the popup has closed, so later ticks find nothing to fill.
    reading = nullptr;

    EXPECT_EQ(read.items, (std::vector<std::wstring>{L"Hide this adapter", L"Compact",
                                                     L"Show hidden adapters"}));
    // Greyed comes from enabled being false, and checked comes only from Compact.
    EXPECT_EQ(read.greyed, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(read.checked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(ran, std::vector<std::string>{"Compact"});
    form->unload();
}

} // namespace
} // namespace lw::win32
