/*
 * Tests how a form's ContextMenu chooses and opens items. `choose(path)` follows item indices down
 * through submenus and runs an action only when the path ends on an enabled leaf and the form is
 * loaded. `aboutToShow` first runs the `onPopup` handler so the items can be rebuilt, then reports
 * whether a loaded form has anything to show. Both tests also check that an action or popup
 * handler may unload the form while the menu is still working.
 */
#include "runtime/forms/ContextMenu.h"

#include "RecordingToolkit.h"
#include "runtime/forms/Form.h"
#include "runtime/forms/FormRuntime.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lw::forms {
namespace {

// A form whose only member is one ContextMenu, registered under the name "mnuContext".
class MenuForm : public Form {
public:
    explicit MenuForm(FormRuntime& runtime) : Form(runtime, "frmMenuForm") {}
    ContextMenu mnuContext{*this, "mnuContext"};
};

TEST(ContextMenu, ChoosingRunsOnlyAnEnabledCommandOfALoadedForm) {
    testing::RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<MenuForm>(runtime);
    std::vector<std::string> ran;
    // Builds an enabled leaf item whose action appends its caption to `ran`. `name` is captured by
    // value, so each action keeps its own caption.
    auto command = [&ran](std::string name) {
        return MenuItem{.caption = name, .action = [&ran, name] { ran.push_back(name); }};
    };
    MenuItem disabled = command("Grey");
    disabled.enabled = false;
    MenuItem submenu{.caption = "More", .action = [&ran] { ran.push_back("More itself"); }};
    submenu.submenu = {command("Inner")};
    MenuItem emptySubmenu{.caption = "None", .action = [&ran] { ran.push_back("None itself"); }};
    emptySubmenu.isSubmenu = true;
    form->mnuContext.setItems({command("First"), disabled, submenu, emptySubmenu});

    // Choosing before `load()` must run nothing, so `ran` is still empty when the loop below
    // starts.
    form->mnuContext.choose({0}); // not loaded: nothing
    form->load();
    EXPECT_FALSE(form->mnuContext.Visible());
    // Traced: {0} runs First. {1} is disabled. {2} has children, so its own action is skipped.
    // {2,0} runs Inner. {3} is flagged as a submenu with no children. {4}, {-1} and {2,1} are out
    // of range. {0,0} tries to descend into a leaf. {} names no item. Only First and Inner reach
    // `ran`.
    for (const std::vector<int>& path :
         std::vector<std::vector<int>>{{0}, {1}, {2}, {2, 0}, {3}, {4}, {-1}, {2, 1}, {0, 0}, {}}) {
        form->mnuContext.choose(path);
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"First", "Inner"}));
}

TEST(ContextMenu, ItemsAreRefreshedBeforeItOpensAndAnUnloadThenKeepsItShut) {
    testing::RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<MenuForm>(runtime);
    EXPECT_FALSE(form->mnuContext.aboutToShow()); // not loaded
    form->load();
    // A loaded form with no items and no popup handler has nothing to open.
    EXPECT_FALSE(form->mnuContext.aboutToShow()); // nothing to show
    int refreshed = 0;
    form->mnuContext.onPopup([&] {
        ++refreshed;
        form->mnuContext.setItems({MenuItem{.caption = "Now " + std::to_string(refreshed)}});
    });
    // The handler runs once before the answer is given, replacing the empty list, so the first
    // caption is "Now 1" and the result is true.
    EXPECT_TRUE(form->mnuContext.aboutToShow());
    EXPECT_EQ(form->mnuContext.items().at(0).caption, "Now 1");
    // An action that unloads the form, and a popup handler that does.
    form->mnuContext.setItems({MenuItem{.caption = "Close", .action = [&] { form->unload(); }}});
    form->mnuContext.onPopup({});
    // The chosen action unloads the form while `choose` is still on the stack; `choose` must
    // survive that.
    form->mnuContext.choose({0});
    EXPECT_FALSE(form->isLoaded());
    form->load();
    // Items exist, but the popup handler unloads the form before the check, so `aboutToShow` must
    // refuse.
    form->mnuContext.onPopup([&] { form->unload(); });
    EXPECT_FALSE(form->mnuContext.aboutToShow());
}

} // namespace
} // namespace lw::forms
