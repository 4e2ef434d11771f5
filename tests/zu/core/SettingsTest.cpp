/*
 * Checks the settings tree in memory: how parsed XML becomes groups with sorted values, how
 * lookups answer hits and misses, and how groups are added, removed, copied and walked. Most tests
 * load a short document into the fixture's root and then search it; the others build groups by
 * hand through shared pointers. Two rules run through them: loading appends to what is there, even
 * when the parse fails halfway, and a lookup that returns a reference answers a miss with one
 * shared empty object, while its Ref twin returns null.
 */
#include "zu/core/Settings.h"

#include "SettingsTestSupport.h"
#include "support/LogCapture.h"

#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using zu::core::CSettings;
using zu::core::CSettingsGroup;
using zu::core::g_EmptyGroup;

namespace {

using zu::test::ChildNames;

const std::string& kHead = zu::test::kXmlHead;

class SettingsTest : public testing::Test
{
protected:
    // A fatal assertion in a helper leaves only the helper: after a failed load the test body
    // still runs, on whatever was read.
    void Load(const std::string& body)
    {
        ASSERT_TRUE(m_Settings.LoadXmlString(kHead + body));
    }

    CSettings m_Settings;
};

TEST_F(SettingsTest, ElementsBecomeGroupsAndAttributesValues)
{
    Load("<game title='Quest' debug='0'>text is ignored<window id='main'><button/></window></game>");
    const CSettingsGroup& game = m_Settings.GetChild("game");
    EXPECT_STREQ(game.GetId().c_str(), "game");
    EXPECT_EQ(game.GetValue("title"), "Quest");
    EXPECT_EQ(game.GetValue("debug"), "0");
    EXPECT_TRUE(game.IsValue("title"));
    EXPECT_FALSE(game.IsValue("text"));
    EXPECT_EQ(ChildNames(game), std::vector<std::string>{"window"});
    EXPECT_EQ(game.GetChild("window").GetValue("id"), "main");
    EXPECT_EQ(ChildNames(game.GetChild("window")), std::vector<std::string>{"button"});
    // The settings object is itself the unnamed group above the document's elements, which is why
    // loaded elements are looked up as its children.
    EXPECT_TRUE(m_Settings.GetId().empty());
}

TEST_F(SettingsTest, ValuesAreStoredAsTheReaderDeliversThem)
{
    // Nothing is trimmed or normalised: one blank before and two after the word stay, entities
    // arrive decoded, and the two UTF-8 bytes pass through unchanged.
    Load("<a v=' spaced  ' e='a&lt;b&amp;c' u='\xC3\xA9' />");
    const CSettingsGroup& a = m_Settings.GetChild("a");
    EXPECT_EQ(a.GetValue("v"), " spaced  ");
    EXPECT_EQ(a.GetValue("e"), "a<b&c");
    EXPECT_EQ(a.GetValue("u"), "\xC3\xA9");
}

TEST_F(SettingsTest, NamedObjectFilesItsChildrenUnderItsName)
{
    // The wrapper makes no group of its own. Its child b becomes a direct child of a, listed in
    // document order before c, and can also be reached by the key k.
    Load("<a><named_object name='k'><b x='1'/></named_object><c/></a>");
    const CSettingsGroup& a = m_Settings.GetChild("a");
    EXPECT_EQ(ChildNames(a), (std::vector<std::string>{"b", "c"}));
    const CSettingsGroup* b = a.GetChildRef("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetValue("x"), "1");
    // Both routes must lead to the same object; the key is a second way in, not a copy.
    EXPECT_EQ(a.GetNamedChildRef("k"), b);
    EXPECT_EQ(a.GetChildRef("named_object", true), nullptr);
    // A group's own name is not a key: c was filed without one, so only the lookup by name finds
    // it.
    EXPECT_EQ(a.GetNamedChildRef("c"), nullptr);
}

TEST_F(SettingsTest, NamedObjectEdgeCases)
{
    // Any letter case; its other attributes are dropped; a missing name files
    // the children as ordinary children only; at the top and nested inside
    // another named_object the children go to the nearest enclosing group.
    Load("<root>"
         "<NAMED_OBJECT NAME='upper' other='x'><u/></NAMED_OBJECT>"
         "<named_object><plain/></named_object>"
         "<named_object name='outer'><named_object name='inner'><deep/></named_object></named_object>"
         "</root>");
    // Appended after root, so the top level ends up holding root and then t, the child of a
    // wrapper that has no element around it.
    ASSERT_TRUE(m_Settings.LoadXmlString(kHead + "<named_object name='top'><t/></named_object>"));
    const CSettingsGroup& root = m_Settings.GetChild("root");
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"u", "plain", "deep"}));
    EXPECT_STREQ(root.GetNamedChild("upper").GetId().c_str(), "u");
    // Had the wrapper's extra attribute been kept, u would be the group to carry it.
    EXPECT_FALSE(root.GetNamedChild("upper").IsValue("other"));
    EXPECT_STREQ(root.GetNamedChild("inner").GetId().c_str(), "deep");
    // The only thing inside outer is another wrapper, whose child is filed under inner, so nothing
    // is left for the key outer.
    EXPECT_EQ(root.GetNamedChildRef("outer"), nullptr);
    // The wrapper without a name must not register plain under an empty key.
    EXPECT_EQ(root.GetNamedChildRef(""), nullptr);
    EXPECT_STREQ(m_Settings.GetNamedChild("top").GetId().c_str(), "t");
    EXPECT_EQ(ChildNames(m_Settings), (std::vector<std::string>{"root", "t"}));
}

TEST_F(SettingsTest, NamedObjectKeyWithEntitiesIsKept)
{
    // A decoded value lives in the reader's scratch buffer only for a moment.
    Load("<a><named_object name='k&amp;1' filler='&lt;&lt;&lt;&lt;&lt;&lt;&lt;&lt;'><b/></named_object></a>");
    // The key is decoded before the filler attribute. If only a pointer to it were kept, the eight
    // entities of the filler could overwrite it before b is filed.
    EXPECT_STREQ(m_Settings.GetChild("a").GetNamedChild("k&1").GetId().c_str(), "b");
}

TEST_F(SettingsTest, ChildLookups)
{
    Load("<r>"
         "<item id='1'><item id='deep'/><other id='2'/></item>"
         "<item id='2'/>"
         "<other id='2'/>"
         "</r>");
    const CSettingsGroup& r = m_Settings.GetChild("r");
    EXPECT_EQ(r.EnumChildren("item"), 2u);
    EXPECT_EQ(r.EnumChildren("other"), 1u);
    // An empty name counts every direct child, whatever it is called: three here, without the two
    // nested inside the first item.
    EXPECT_EQ(r.EnumChildren(""), 3u);
    EXPECT_EQ(r.EnumChildren("none"), 0u);
    EXPECT_EQ(r.GetChild("item").GetValue("id"), "1");
    EXPECT_EQ(r.GetChildByAttribute("item", "id", "2").GetValue("id"), "2");
    // Without the last argument only direct children are searched, so the nested item stays out of
    // reach.
    EXPECT_EQ(r.GetChildByAttributeRef("item", "id", "deep"), nullptr);
    EXPECT_EQ(r.GetChildByAttribute("item", "id", "deep", true).GetValue("id"), "deep");
    // Depth first: a match in the first child's subtree wins over a later sibling.
    const CSettingsGroup* other = r.GetChildRef("other", true);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other, r.GetChild("item").GetChildRef("other"));
    EXPECT_EQ(r.GetChildRef("other"), &r.GetChild("other"));
    EXPECT_NE(r.GetChildRef("other"), other);
    // Both groups named other have id 2, so the attribute cannot decide; the depth-first order
    // does, and the nested one comes first.
    EXPECT_EQ(r.GetChildByAttributeRef("other", "id", "2", true), other);
    // An attribute that is absent does not match an empty value, although GetValue would return an
    // empty string for it.
    EXPECT_EQ(r.GetChildByAttributeRef("item", "missing", "", true), nullptr);
}

TEST_F(SettingsTest, RecursiveNamedLookupFollowsNamedChildrenOnly)
{
    // The key inner is reached through the keyed child ga. The key hidden lies below plain, which
    // has no key, so the recursive search never enters there.
    Load("<r>"
         "<named_object name='a'><ga><named_object name='inner'><gi/></named_object></ga></named_object>"
         "<plain><named_object name='hidden'><gh/></named_object></plain>"
         "</r>");
    const CSettingsGroup& r = m_Settings.GetChild("r");
    EXPECT_EQ(r.GetNamedChildRef("inner"), nullptr);
    EXPECT_STREQ(r.GetNamedChild("inner", true).GetId().c_str(), "gi");
    EXPECT_EQ(r.GetNamedChildRef("hidden", true), nullptr);
    // Asked directly at plain, the same key is found.
    EXPECT_STREQ(r.GetChild("plain").GetNamedChild("hidden").GetId().c_str(), "gh");
}

TEST_F(SettingsTest, MissesReturnTheSharedEmptyObjects)
{
    Load("<a x='1'><b/><c/></a>");
    const CSettingsGroup& a = m_Settings.GetChild("a");
    // Addresses are compared, not contents: callers may hold on to the returned reference because
    // a miss creates no temporary string.
    EXPECT_EQ(&a.GetValue("missing"), &a.GetValue("other"));
    EXPECT_EQ(&a.GetValue("missing"), &zu::EmptyStdString);
    EXPECT_EQ(a.FindAttribute("missing"), nullptr);
    EXPECT_EQ(&m_Settings.GetChild("none"), &g_EmptyGroup);
    // A miss can be searched further without a check at each step, since the empty group answers
    // with itself.
    EXPECT_EQ(&m_Settings.GetChild("none").GetChild("deeper").GetNamedChild("k"), &g_EmptyGroup);
    EXPECT_EQ(m_Settings.GetChildRef("none"), nullptr);
    EXPECT_EQ(&m_Settings.GetNamedChild("none"), &g_EmptyGroup);
    EXPECT_EQ(&a.GetChild("b").GetFirstChild(), &g_EmptyGroup);
    EXPECT_EQ(a.GetChild("b").GetFirstChildRef(), nullptr);
    // The last child, the root and the empty group have no next sibling.
    EXPECT_EQ(&a.GetChild("b").GetNextSibling(), &a.GetChild("c"));
    EXPECT_EQ(&a.GetChild("c").GetNextSibling(), &g_EmptyGroup);
    EXPECT_EQ(&a.GetNextSibling(), &g_EmptyGroup);
    EXPECT_EQ(&m_Settings.GetNextSibling(), &g_EmptyGroup);
    EXPECT_EQ(&g_EmptyGroup.GetNextSibling(), &g_EmptyGroup);
    // The empty group is shared by all misses, so it has to stay without children and values.
    EXPECT_EQ(g_EmptyGroup.EnumChildren(""), 0u);
    EXPECT_EQ(g_EmptyGroup.EnumAttributes(), 0u);
}

TEST_F(SettingsTest, AttributesAreSortedByName)
{
    // The order is by byte value, so the capital B of Beta comes before alpha. Names that differ
    // only in case are separate values.
    Load("<a zeta='3' Beta='2' alpha='1' beta='4'/>");
    const CSettingsGroup& a = m_Settings.GetChild("a");
    ASSERT_EQ(a.EnumAttributes(), 4u);
    const std::vector<std::string> expected = {"Beta", "alpha", "beta", "zeta"};
    for (unsigned int i = 0; i < 4; ++i)
        EXPECT_STREQ(a.GetAttribute(i).c_str(), expected[i].c_str());
    // One past the last index gives an empty name instead of reading beyond the values.
    EXPECT_TRUE(a.GetAttribute(4).empty());
    EXPECT_EQ(a.GetValue("Beta"), "2");
    EXPECT_EQ(a.GetValue("beta"), "4");
    const CSettingsGroup::KeyVal* found = a.FindAttribute("zeta");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(static_cast<const std::string&>(found->value), "3");
}

TEST_F(SettingsTest, AddValueKeepsDuplicates)
{
    CSettingsGroup group("g");
    group.AddValue("b", "1");
    group.AddValue("a", std::string("2"));
    group.AddValue("b", "3");
    // Null for name and value is stored as an entry with an empty name, which sorts to the front
    // as index 0.
    group.AddValue(nullptr, nullptr);
    EXPECT_EQ(group.EnumAttributes(), 4u);
    EXPECT_STREQ(group.GetAttribute(0).c_str(), "");
    EXPECT_STREQ(group.GetAttribute(1).c_str(), "a");
    EXPECT_STREQ(group.GetAttribute(2).c_str(), "b");
    EXPECT_STREQ(group.GetAttribute(3).c_str(), "b");
    const std::string& b = group.GetValue("b");
    // Which of two equal names a lookup meets is left open, so callers must not count on the first
    // or the last one added.
    EXPECT_TRUE(b == "1" || b == "3") << b;
}

TEST_F(SettingsTest, LongNamesAreCutToIdentifierLength)
{
    const std::string longName(100, 'n');
    Load("<" + longName + " " + longName + "='v'/>");
    // Of 100 characters 87 stay, for the element name and the attribute name alike. The value is
    // not shortened by this.
    const std::string cut(87, 'n');
    const CSettingsGroup& group = m_Settings.GetChild(cut.c_str());
    EXPECT_STREQ(group.GetId().c_str(), cut.c_str());
    EXPECT_EQ(group.GetValue(cut.c_str()), "v");
}

TEST_F(SettingsTest, LoadingTwiceAppends)
{
    const std::string document = kHead + "<a/><b/>";
    ASSERT_TRUE(m_Settings.LoadXmlString(document));
    // The buffer is described by its length alone; size() leaves out the terminating zero. Both
    // ways of loading must append equally.
    ASSERT_TRUE(m_Settings.LoadFromBuffer(document.data(), static_cast<uint32_t>(document.size())));
    EXPECT_EQ(ChildNames(m_Settings), (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(SettingsTest, FailedParseKeepsWhatWasRead)
{
    // The text ends inside the tag of c, after b is complete. The result is false, yet a and b are
    // already in the tree.
    EXPECT_FALSE(m_Settings.LoadXmlString(kHead + "<a><b x='1'/><c"));
    EXPECT_FALSE(m_Settings.LoadXmlString("no declaration"));
    EXPECT_FALSE(m_Settings.LoadFromBuffer(nullptr, 10));
    // Neither of the two later failures may clear what the first one left behind.
    EXPECT_EQ(m_Settings.GetChild("a").GetChild("b").GetValue("x"), "1");
}

TEST_F(SettingsTest, AddAndRemoveChildren)
{
    boost::shared_ptr<CSettingsGroup> first(new CSettingsGroup("first"));
    boost::shared_ptr<CSettingsGroup> second(new CSettingsGroup("second"));
    m_Settings.AddChild(first, "key1");
    // An empty key files the child without one, so it can be found by name only.
    m_Settings.AddChild(second, CSettingsGroup::IdString());
    EXPECT_EQ(m_Settings.GetNamedChildRef("key1"), first.get());
    EXPECT_EQ(&first->GetNextSibling(), second.get());

    // Removal has to undo everything AddChild set up: the key, the place in the list, the link to
    // the next sibling and the parent's share of ownership. A count of 1 leaves just the test's
    // own pointer.
    m_Settings.RemoveChild(*first);
    EXPECT_EQ(m_Settings.GetNamedChildRef("key1"), nullptr);
    EXPECT_EQ(ChildNames(m_Settings), std::vector<std::string>{"second"});
    EXPECT_EQ(&first->GetNextSibling(), &g_EmptyGroup);
    EXPECT_EQ(first.use_count(), 1);

    CSettingsGroup stranger("first");
    // A group that is not a child, here one on the stack that no shared pointer owns, leaves the
    // list as it was.
    m_Settings.RemoveChild(stranger);
    EXPECT_EQ(ChildNames(m_Settings), std::vector<std::string>{"second"});

    // Removing the last reference destroys the child and its subtree.
    boost::weak_ptr<CSettingsGroup> watch(second);
    second->AddChild(boost::shared_ptr<CSettingsGroup>(new CSettingsGroup("leaf")), "leafkey");
    // The reference stays valid after the reset because the parent still owns the group.
    // RemoveChild drops that last owner, so held must not be touched afterwards; the weak pointer
    // tells the outcome.
    CSettingsGroup& held = *second;
    second.reset();
    m_Settings.RemoveChild(held);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(m_Settings.EnumChildren(""), 0u);
}

// Every search of a tree that held itself would go round for ever, so a
// group that is the parent or holds it is refused, whoever adds it.
TEST_F(SettingsTest, AGroupThatHoldsTheParentIsRefused)
{
    zu::test::LogCapture log;
    using GroupPtr = boost::shared_ptr<CSettingsGroup>;
    const GroupPtr root(new CSettingsGroup("root"));
    const GroupPtr middle(new CSettingsGroup("middle"));
    const GroupPtr bottom(new CSettingsGroup("bottom"));
    root->AddChild(middle, CSettingsGroup::IdString());
    middle->AddChild(bottom, CSettingsGroup::IdString());
    // Offered in turn are the group itself, its parent and its grandparent, so three refusals are
    // logged.
    for (const GroupPtr& offered : {bottom, middle, root})
        bottom->AddChild(offered, "key");
    EXPECT_EQ(bottom->EnumChildren(""), 0u);
    // A refused child must not leave its key behind either.
    EXPECT_EQ(bottom->GetNamedChildRef("key"), nullptr);
    EXPECT_EQ(log.Count("cannot be added inside itself"), 3u);

    // Listed by a second parent, the bottom group's parent link names only
    // that one: the links up would not show the loop.
    const GroupPtr other(new CSettingsGroup("other"));
    other->AddChild(bottom, CSettingsGroup::IdString());
    // The root still holds bottom by way of middle. To notice that, the check has to search down
    // from the group offered, not up from the parent.
    bottom->AddChild(root, CSettingsGroup::IdString());
    EXPECT_EQ(bottom->EnumChildren(""), 0u);
    // A recursive search that finds nothing visits the whole tree, so it would not return if the
    // loop had been closed.
    EXPECT_EQ(root->GetChildRef("none", true), nullptr);
}

TEST_F(SettingsTest, CopyToCopiesDeeplyWithKeys)
{
    Load("<src a='1' b='2'><named_object name='k'><x v='x1'><y/></x></named_object><z/></src>");
    const CSettingsGroup& source = m_Settings.GetChild("src");

    // The target starts with contents of its own to show what a copy replaces, namely the name and
    // the values, and what it only adds to, the children.
    CSettingsGroup target("old");
    target.AddValue("gone", "yes");
    target.AddChild(boost::shared_ptr<CSettingsGroup>(new CSettingsGroup("kept")), CSettingsGroup::IdString());
    source.CopyTo(target);

    EXPECT_STREQ(target.GetId().c_str(), "src");
    EXPECT_FALSE(target.IsValue("gone"));
    EXPECT_EQ(target.GetValue("a"), "1");
    EXPECT_EQ(target.GetValue("b"), "2");
    EXPECT_EQ(ChildNames(target), (std::vector<std::string>{"kept", "x", "z"}));
    // The key moves along with the copy: k in the target leads to the new x, not to the one in the
    // source.
    const CSettingsGroup* copied = target.GetNamedChildRef("k");
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, source.GetChildRef("x"));
    EXPECT_EQ(copied->GetValue("v"), "x1");
    EXPECT_EQ(ChildNames(*copied), std::vector<std::string>{"y"});

    // The copy is independent of the source.
    m_Settings.GetChildRef("src")->GetChildRef("x")->AddValue("late", "1");
    EXPECT_FALSE(copied->IsValue("late"));
}

TEST_F(SettingsTest, CopyToItselfDoublesTheChildren)
{
    Load("<g a='1'><c/></g>");
    CSettingsGroup& group = *m_Settings.GetChildRef("g");
    // The group is source and target at once, so the list being copied grows during the copy. It
    // must end after the children present at the start, giving two instead of an endless run, and
    // the values must survive being replaced by themselves.
    group.CopyTo(group);
    EXPECT_EQ(ChildNames(group), (std::vector<std::string>{"c", "c"}));
    EXPECT_EQ(group.GetValue("a"), "1");
    EXPECT_EQ(group.EnumAttributes(), 1u);
}

// A group that nothing counts (a root) can end while its children are
// walked: the walk stops there and reaches no freed memory.
TEST(SettingsWalkTest, AWalkOverARootThatEndsStopsThere)
{
    // Held by a unique pointer, so no shared count exists that the walk could raise to keep the
    // root alive.
    std::unique_ptr<CSettings> root(new CSettings());
    for (const char* name : {"a", "b", "c"})
        root->AddChild(boost::shared_ptr<CSettingsGroup>(new CSettingsGroup(name)), CSettingsGroup::IdString());
    std::vector<std::string> visited;
    root->ForEachChild([&](const CSettingsGroup& child) {
        // The name is copied before the reset, because the child may be gone with its root and the
        // reference must not be used after it.
        visited.push_back(child.GetId().c_str());
        root.reset();
    });
    EXPECT_EQ(visited, std::vector<std::string>{"a"});
}

} // namespace
