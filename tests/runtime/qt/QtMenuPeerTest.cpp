/*
 * Drives a ContextMenu through the Qt toolkit: the right button, the Menu key and Shift+F10 on a
 * label must each open the form's menu, and the chosen item's action must run. The onPopup handler
 * rebuilds the items at every opening, so the test sees items computed at popup time: the check
 * mark follows the popup count, and the third entry turns from a disabled, empty submenu into one
 * holding an item. The last part picks an item that unloads the form while its menu is still open.
 */
#include "runtime/forms/ContextMenu.h"
#include "runtime/forms/Form.h"
#include "runtime/forms/FormRuntime.h"
#include "runtime/qt/QtFormPeer.h"
#include "runtime/qt/QtToolkit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace lw::qt {
namespace {

using namespace lw::forms;

class MenuForm : public Form {
public:
    explicit MenuForm(FormRuntime& runtime) : Form(runtime, "frmMenuProbe") {
        setClientSize(1440, 720);
        fraInfo.setGeometry({0, 0, 1440, 720});
        lblTotal.setGeometry({100, 100, 900, 195});
        lblTotal.setCaption("1,234");
    }
    Frame fraInfo{*this, "fraInfo"};
    Label lblTotal{*this, "lblTotal", &fraInfo};
    ContextMenu mnuContext{*this, "mnuContext"};
};

QMenu* openMenu() {
    // The open menu is found as the active popup widget; null when no menu is open.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

QStringList texts(const QMenu& menu) {
    QStringList all;
    for (const QAction* action : menu.actions()) {
        // Marks the check state and disabled items in each text, so one list comparison covers
        // caption, check and enabled state.
        all << action->text() +
                   (action->isCheckable() ? (action->isChecked() ? " [x]" : " [ ]") : QString()) +
                   (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
    }
    return all;
}

TEST(QtMenuPeer, OpensOnTheRightButtonMenuKeyAndShiftF10AndRunsTheChosenItem) {
    QtToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<MenuForm>(runtime);
    std::vector<std::string> ran;
    int popups = 0;
    form->mnuContext.onPopup([&] {
        ++popups;
        MenuItem compact{.caption = "Compact", .action = [&ran] { ran.push_back("Compact"); }};
        compact.checkable = true;
        // popups counts openings, so Compact is checked on the first and third openings and
        // unchecked on the second.
        compact.checked = popups % 2 == 1;
        MenuItem hidden{.caption = "Show hidden adapters"};
        hidden.isSubmenu = true;
        hidden.enabled = false;
        MenuItem shown{.caption = "Show hidden adapters"};
        shown.submenu = {
            MenuItem{.caption = "eth1 192.0.2.7", .action = [&ran] { ran.push_back("eth1"); }}};
        form->mnuContext.setItems(
            {MenuItem{.caption = "Clear", .action = [&ran] { ran.push_back("Clear"); }}, compact,
             popups < 3 ? hidden : shown});
    });
    form->show();
    // The label's widget is reached through the form's Qt peer, which exists once show has
    // realized the form.
    auto& label = *dynamic_cast<const QtFormPeer&>(*form->peer()).widgetOf(form->lblTotal);

    // The right button on a label: the request travels up to the window.
    QContextMenuEvent byMouse(QContextMenuEvent::Mouse, QPoint(5, 5),
                              label.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&label, &byMouse);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(*menu), (QStringList{"Clear", "Compact [x]", "Show hidden adapters (off)"}));
    // Even while disabled and empty, the entry is built as a submenu.
    EXPECT_NE(menu->actions().at(2)->menu(), nullptr);
    // Triggering the action runs Clear's action without a mouse click.
    menu->actions().at(0)->trigger();
    menu->close();

    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {{Qt::Key_Menu, Qt::NoModifier},
                                                              {Qt::Key_F10, Qt::ShiftModifier}};
    for (const auto& [key, modifiers] : keys) {
        QTest::keyClick(&label, key, modifiers);
        menu = openMenu();
        ASSERT_NE(menu, nullptr) << key;
        menu->close();
    }
    EXPECT_EQ(popups, 3);
    // The menu of the third opening, read after it closed: Compact is checked again because popups
    // is 3.
    EXPECT_EQ(texts(*menu).at(1), "Compact [x]");
    ASSERT_NE(menu->actions().at(2)->menu(), nullptr);
    // Runs eth1's action from inside the submenu that the third opening built.
    menu->actions().at(2)->menu()->actions().at(0)->trigger();
    // F10 alone is no request.
    QTest::keyClick(&label, Qt::Key_F10);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(ran, (std::vector<std::string>{"Clear", "eth1"}));

    // A choice that unloads the form, made while the menu is open.
    form->mnuContext.onPopup({});
    form->mnuContext.setItems({MenuItem{.caption = "Close", .action = [&] { form->unload(); }}});
    QApplication::sendEvent(&label, &byMouse);
    ASSERT_NE(openMenu(), nullptr);
    openMenu()->actions().at(0)->trigger();
    EXPECT_FALSE(form->isLoaded());
    // Unloading leaves the window for deferred deletion; flushing it here finishes the work within
    // this test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace lw::qt
