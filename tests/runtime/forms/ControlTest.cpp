/*
 * Tests form controls without a real window. ListBox accessors reject indices outside
 * 0..ListCount()-1. Each setter tells an attached ControlPeer what changed and which item it
 * concerns. `load()` gets peers from the toolkit and `unload()` gives them back. A control may
 * only be placed in a container that belongs to its own form.
 */
#include "RecordingToolkit.h"
#include "runtime/Failure.h"
#include "runtime/forms/Form.h"
#include "runtime/forms/FormRuntime.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace lw::forms {
namespace {

// Nests a list box and a label inside a frame; the third constructor argument names the container.
class ListForm : public Form {
public:
    explicit ListForm(FormRuntime& runtime) : Form(runtime, "frmList") {}
    Frame fraInfo{*this, "fraInfo"};
    ListBox List1{*this, "List1", &fraInfo};
    Label Label1{*this, "Label1", &fraInfo};
};

// Records what a control peer is told.
struct ChangeLog : ControlPeer {
    // Keeps each notification in order as (change, item). The expected log below shows -1 for
    // changes that concern no single item, such as Clear and SetFocus.
    std::vector<std::pair<Change, int>> changes;
    void changed(Change what, int item) override { changes.emplace_back(what, item); }
};

TEST(ListBoxItems, IndexOutsideTheListThrows) {
    FormRuntime runtime{nullptr};
    ListForm form{runtime};
    form.List1.AddItem("1,024");
    form.List1.AddItem("2,048");
    // With two items the valid indices are 0 and 1. -1, 2 (equal to the count) and 100 must each
    // throw RangeError for read, write and remove alike.
    for (int bad : {-1, 2, 100}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW((void)form.List1.List(bad), RangeError);
        EXPECT_THROW(form.List1.setList(bad, "x"), RangeError);
        EXPECT_THROW(form.List1.RemoveItem(bad), RangeError);
    }
    form.List1.setList(1, "4,096");
    EXPECT_EQ(form.List1.List(1), "4,096");
    form.List1.Clear();
    EXPECT_EQ(form.List1.ListCount(), 0);
    // After `Clear` the count is 0, so even index 0 is out of range.
    EXPECT_THROW((void)form.List1.List(0), RangeError);
}

TEST(ControlPeers, SettersTellThePeerWhatChanged) {
    FormRuntime runtime{nullptr};
    ListForm form{runtime};
    ChangeLog log;
    form.List1.attachPeer(&log);
    form.List1.AddItem("a");
    form.List1.AddItem("b");
    form.List1.setList(0, "c");
    form.List1.setList(0, "c"); // unchanged: the peer has nothing to redraw
    form.List1.RemoveItem(0);
    EXPECT_EQ(form.List1.List(0), "b");
    form.List1.Clear();
    form.List1.SetFocus();
    using C = ControlPeer::Change;
    // Traced: the two AddItems give Items 0 and Items 1. The first setList gives Items 0, and the
    // repeated identical setList adds nothing. RemoveItem(0) gives ItemRemoved 0, after which "b"
    // sits at index 0. Clear gives Items -1 and SetFocus gives Focus -1.
    EXPECT_EQ(log.changes, (std::vector<std::pair<C, int>>{{C::Items, 0},
                                                           {C::Items, 1},
                                                           {C::Items, 0},
                                                           {C::ItemRemoved, 0},
                                                           {C::Items, -1},
                                                           {C::Focus, -1}}));
    // SetFocus also makes the list box the form's active control.
    EXPECT_EQ(form.ActiveControl(), &form.List1);
    // `log` is declared after `form`, so it is destroyed first. Detaching keeps the form from
    // holding a pointer to it.
    form.List1.attachPeer(nullptr);
}

TEST(ControlPeers, LoadAttachesAndUnloadDetachesThemThroughTheToolkit) {
    testing::RecordingToolkit toolkit;
    FormRuntime runtime{&toolkit};
    auto form = std::make_shared<ListForm>(runtime);
    EXPECT_EQ(form->Label1.container(), &form->fraInfo);
    form->load();
    ASSERT_NE(form->peer(), nullptr);
    // While loaded, a caption change reaches the form's peer, and the toolkit records it as
    // "changed 0".
    form->setCaption("10.0.0.1");
    form->unload();
    EXPECT_EQ(form->peer(), nullptr);
    EXPECT_EQ(toolkit.log, (std::vector<std::string>{"frmList: realized", "frmList: changed 0",
                                                     "frmList: released"}));
    // After unload the setter only stores the value, so the toolkit log gains no entry.
    form->setCaption("kept"); // nothing to tell any more
    EXPECT_EQ(form->Caption(), "kept");
}

TEST(ControlPeers, FrameOfAnotherFormIsRefused) {
    FormRuntime runtime{nullptr};
    ListForm one{runtime};
    ListForm two{runtime};
    // `one.fraInfo` belongs to another form, so constructing a Label on `two` inside it throws
    // invalid_argument.
    EXPECT_THROW(Label(two, "lblStray", &one.fraInfo), std::invalid_argument);
}

} // namespace
} // namespace lw::forms
