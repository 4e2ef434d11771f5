/*
 * Checks when an object held by boost::intrusive_ptr is deleted, and through which destructor.
 * Node and Widget each count their destructor runs in a Deletions that the test owns, so the
 * counts can still be read once the object is gone. That Deletions has to outlive every holder.
 */
#include "zu/misc/RefCountedObj.h"

#include <gtest/gtest.h>

#include <boost/intrusive_ptr.hpp>
#include <vector>

namespace {

struct Deletions
{
    int base = 0;
    int derived = 0;
};

class Node : public zu::misc::CRefCountedObj
{
public:
    explicit Node(Deletions& deletions) : m_Deletions(deletions) {}
    ~Node() override { ++m_Deletions.base; }

protected:
    Deletions& m_Deletions;
};

class Widget : public Node
{
public:
    using Node::Node;
    ~Widget() override { ++m_Deletions.derived; }
};

TEST(RefCountedObj, LastReleaseDeletesThroughTheMostDerivedDestructor)
{
    Deletions deletions;
    {
        // Neither holder is typed as Widget, so the derived count can rise only if deletion goes
        // through a virtual destructor.
        boost::intrusive_ptr<zu::misc::CRefCountedObj> holder(new Widget(deletions));
        boost::intrusive_ptr<Node> second(static_cast<Node*>(holder.get()));
        holder.reset();
        EXPECT_EQ(0, deletions.base);
    }
    EXPECT_EQ(1, deletions.derived);
    EXPECT_EQ(1, deletions.base);
}

TEST(RefCountedObj, ThreeHundredHoldersKeepTheObjectAlive)
{
    Deletions deletions;
    std::vector<boost::intrusive_ptr<Widget>> holders;
    holders.emplace_back(new Widget(deletions));
    // 300 holders are more than an 8-bit count can hold: it would wrap to 44 and free the object
    // early.
    for (int i = 1; i < 300; ++i)
        holders.push_back(holders.front());
    while (holders.size() > 1) {
        holders.pop_back();
        ASSERT_EQ(0, deletions.derived) << holders.size() << " holders left";
    }
    holders.clear();
    EXPECT_EQ(1, deletions.derived);
    EXPECT_EQ(1, deletions.base);
}

TEST(RefCountedObj, ConstHoldersShareTheCount)
{
    Deletions deletions;
    boost::intrusive_ptr<Widget> holder(new Widget(deletions));
    {
        // Taking a const holder has to raise the count through a const object.
        boost::intrusive_ptr<const Widget> reader(holder);
        holder.reset();
        EXPECT_EQ(0, deletions.derived);
    }
    EXPECT_EQ(1, deletions.derived);
}

TEST(RefCountedObj, ACopyHasNoHoldersOfItsOwn)
{
    Deletions deletions;
    boost::intrusive_ptr<Widget> original(new Widget(deletions));
    {
        // Were the count copied, this holder would never free the copy (the leak checker would see it).
        boost::intrusive_ptr<Widget> copy(new Widget(*original));
    }
    // The copy took over the reference to the same Deletions, so the copy's end and later the
    // original's are added up in one place.
    EXPECT_EQ(1, deletions.derived);
    original.reset();
    EXPECT_EQ(2, deletions.derived);
}

} // namespace
